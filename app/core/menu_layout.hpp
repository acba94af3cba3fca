// The menus are laid out on the 960 x 1440 canvas. Where a display's view leaves their column
// too little room between the top of the view and what stands above the banner, the column
// moves into that room, and is squeezed when the room is shorter than the column.
#pragma once

#include "runtime/world.hpp"

namespace app {

// Where a control placed at canvas_y on the canvas stands on the current view of screen s;
// canvas_y itself on screens without a menu column.
double menu_y(const rt::World& w, rt::ScreenId s, double canvas_y);

}  // namespace app
