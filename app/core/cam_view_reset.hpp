// Fits a view of the screen to the display: never less than the 960 x 1440 canvas, the
// display's aspect ratio, centred on the screen. Five frames later, the bottom inset.
#pragma once

#include <cmath>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "runtime/json.hpp"
#include "runtime/world.hpp"

namespace app {

class cam_view_reset : public rt::Instance {
    RT_OBJECT(cam_view_reset)
public:
    double base_w = 960, base_h = 1440;
    double disp_w = 0, disp_h = 0, aspect = 0;
    double view_width = 0, view_height = 0;
    double port_w = 0, port_h = 0;

    void on_create() override {
        rt::World& w = world();
        rt::Device& dev = w.device();
        disp_w = dev.display_w();
        disp_h = dev.display_h();
        aspect = disp_h / disp_w;
        if (disp_h >= disp_w) {
            if (aspect >= base_h / base_w) {
                view_width = base_w;
                view_height = base_w * aspect;
            } else {
                view_height = base_h;
                view_width = base_h / aspect;
            }
            port_w = disp_w;
            port_h = disp_h;
        } else {
            // Landscape keeps the portrait canvas and surface; the platform letterboxes it.
            view_width = base_w;
            view_height = base_h;
            port_w = base_w;
            port_h = base_h;
        }
        w.set_view({w.screen_width() / 2 - view_width / 2, w.screen_height() / 2 - view_height / 2,
                    std::floor(view_width), std::floor(view_height)});
        dev.set_surface_size(static_cast<int>(port_w), static_cast<int>(port_h));
        GlobalState& g = state(world());
        const rt::View& v = w.view();
        g.view_x = v.x;
        g.view_y = v.y;
        g.view_w = v.w;
        g.view_h = v.h;
        timer[0] = 5;
        g.view_ratio = g.view_h / disp_h;
    }

    void on_timer(int slot) override {
        if (slot == 0) state(world()).h = state(world()).banner_h * state(world()).view_ratio;
    }

    void on_draw(rt::Draw& d) override { draw_20(d); }

    void fields(rt::Fields& f) const override {
        f.add("base_w", base_w);
        f.add("base_h", base_h);
        f.add("disp_w", disp_w);
        f.add("disp_h", disp_h);
        f.add("aspect", aspect);
        f.add("view_width", view_width);
        f.add("view_height", view_height);
        f.add("port_w", port_w);
        f.add("port_h", port_h);
    }
};

}  // namespace app
