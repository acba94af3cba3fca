// The menus are laid out on the 960 x 1440 canvas. Where a display's view leaves their column
// too little room between the top of the view and what stands above the banner, the column
// moves into that room, and is squeezed when the room is shorter than the column.
#pragma once

#include "runtime/world.hpp"

namespace app {

// The band of the current view that a screen's main panel may fill: below a title bar of half
// height `bar_half` centred 64 below the view's top, and above the touch areas of the row of controls 64 above
// the inset (back, CONTINUE, NEXT). A panel's rim may pass under the bar's clear rim.
struct PanelRoom {
    double top, bottom;
};
PanelRoom panel_room(const rt::World& w, double bar_half);

// The span of a panel centred on y with half height `half`, cut to the room where it runs out.
struct Span {
    double top, bottom;
    double middle() const { return (top + bottom) / 2; }
    double height() const { return bottom - top; }
};
Span fit_span(double y, double half, const PanelRoom& room);

// Where a control placed at canvas_y on the canvas stands on the current view of screen s;
// canvas_y itself on screens without a menu column.
double menu_y(const rt::World& w, rt::ScreenId s, double canvas_y);

}  // namespace app
