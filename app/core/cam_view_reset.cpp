#include "app/core/cam_view_reset.hpp"

#include <cmath>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "runtime/world.hpp"

namespace app {

void read_banner(rt::World& w) {
    GlobalState& g = state(w);
    g.banner_h = w.ads().banner_height();
    g.banner_for_w = w.device().display_w();
    g.banner_for_h = w.device().display_h();
}

void cam_view_reset::on_create() {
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
    GlobalState& g = state(w);
    // A display that followed a resized window has a banner of its own size: the inset derived
    // below must come from that, not from the banner measured on the old display.
    if (g.banner_h > 0 && g.banner_for_w > 0 && (g.banner_for_w != disp_w || g.banner_for_h != disp_h)) read_banner(w);
    const rt::View& v = w.view();
    g.view_x = v.x;
    g.view_y = v.y;
    g.view_w = v.w;
    g.view_h = v.h;
    timer[inset] = 5;
    g.view_ratio = g.view_h / disp_h;
}

void cam_view_reset::on_timer(int slot) {
    if (slot != inset) return;
    GlobalState& g = state(world());
    g.h = g.banner_h * g.view_ratio;
}

void cam_view_reset::on_draw(rt::Draw& d) { draw_20(d); }

}  // namespace app
