#include "app/core/menu_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"

namespace app {

namespace {

constexpr double kNoAnchor = std::numeric_limits<double>::quiet_NaN();

struct Column {
    rt::ScreenId screen;
    double a0, b0;          // the column on the canvas, with the room its title needs above it
    double top, bottom;     // room kept free below the view's top and above the inset
    double min_scale;       // below it neighbouring buttons would overlap
    double anchor;          // a canvas point that must not move, or kNoAnchor
};

// Main menu: logo to the last button, clear of the version line. Chakra menu: seven buttons
// over the frame's hint panel. Meditation menu: title to the last button, its columns kept
// round the headphone notice, which stands at the centre of the screen.
constexpr Column kColumns[] = {
    {rm_main_menu, 38, 1114, 20, 80, 128.0 / 140, kNoAnchor},
    {rm_chakra_open_menu, 46, 1074, 60, 220, 128.0 / 150, kNoAnchor},
    {rm_med_menu, 60, 1116, 30, 40, 128.0 / 140, 720},
};

}  // namespace

PanelRoom panel_room(const rt::World& w, double bar_half) {
    constexpr double kBarRim = 4;
    const GlobalState& g = state(w);
    return {g.view_y + 64 + bar_half - kBarRim, g.view_y + g.view_h - g.h - 64 - 50};
}

Span fit_span(double y, double half, const PanelRoom& room) {
    return {std::max(y - half, room.top), std::min(y + half, room.bottom)};
}

double menu_y(const rt::World& w, rt::ScreenId s, double canvas_y) {
    const Column* c = nullptr;
    for (const Column& k : kColumns)
        if (k.screen == s) c = &k;
    if (!c) return canvas_y;
    const GlobalState& g = state(w);
    const double a = g.view_y + c->top, b = g.view_y + g.view_h - g.h - c->bottom;
    if (c->a0 >= a && c->b0 <= b) return canvas_y;
    if (!std::isnan(c->anchor)) {
        const double k = std::max(
            std::min({1.0, (c->anchor - a) / (c->anchor - c->a0), (b - c->anchor) / (c->b0 - c->anchor)}),
            c->min_scale);
        return c->anchor + (canvas_y - c->anchor) * k;
    }
    const double len = c->b0 - c->a0;
    if (len <= b - a) return canvas_y + (c->a0 < a ? a - c->a0 : b - c->b0);
    const double k = std::max((b - a) / len, c->min_scale);
    return (a + b) / 2 + (canvas_y - (c->a0 + c->b0) / 2) * k;
}

}  // namespace app
