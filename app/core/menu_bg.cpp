/*
 * Draws the menus' background over the whole view, and the titles of the launch screen, the main
 * menu and the meditation menu. The two menu titles are placed at each draw from the view and
 * menu_y(), so they move with the buttons when the bottom inset changes; the launch screen's
 * places are fixed.
 */
#include "app/core/menu_bg.hpp"

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/menu_layout.hpp"
#include "app/core/screens.hpp"
#include "runtime/world.hpp"

namespace app {

void menu_bg::on_draw(rt::Draw& d) {
    const GlobalState& g = state(world());
    d.sprite_stretched(spr("spr_bg_menu"), 0, g.view_x, g.view_y, g.view_w, g.view_h);
}

namespace {
void title(rt::Draw& d, double x, double y, const char* text, const char* sub) {
    draw_40(d);
    draw_text_outline(d, x, y, text, rt::Colour{238, 236, 255}, rt::Colour{20, 16, 60});
    if (!sub) return;
    draw_24(d);
    // draw_24 sets font and colour too, so both overrides must come after it.
    set_font(d, "fnt_24_cent_gothic");
    d.set_colour(rt::Colour{169, 155, 255});
    d.text(x, y + 56, sub);
}
}  // namespace

void menu_title::on_draw(rt::Draw& d) {
    const rt::SpriteId logo = spr("spr_logo");
    const GlobalState& g = state(world());
    const double cx = world().screen_width() / 2;
    switch (world().screen()) {
        case rm_start:
            d.sprite_ext(logo, 0, cx, 470, 1.4, 1.4, 0, rt::c_white, 1);
            title(d, cx, 880, "Stillpoint", "breathe  ·  meditate  ·  restore");
            break;
        case rm_main_menu: {
            // Centred in the band between the top of the view and the first button.
            const double mid = (g.view_y + menu_y(world(), rm_main_menu, 286)) / 2 + 10;
            // With view_y 0 and the button at 286, mid is 153, which puts the logo at 108 and the
            // title at 223.
            d.sprite_ext(logo, 0, cx, mid - 45, 0.7, 0.7, 0, rt::c_white, 1);
            title(d, cx, mid + 70, "Stillpoint", nullptr);
            break;
        }
        case rm_med_menu:
            title(d, cx, (g.view_y + menu_y(world(), rm_med_menu, 196)) / 2, "Meditation", nullptr);
            break;
        default: break;
    }
}

}  // namespace app
