/*
 * Draws a centred message panel over a backdrop that covers the whole view at half opacity.
 */
#include "app/core/notices.hpp"

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "runtime/world.hpp"

namespace app {

// Replaces the position given at creation with the screen's centre.
void notice::place(const char* message) {
    sprite = spr("spr_msg");
    x = world().screen_width() / 2;
    y = world().screen_height() / 2;
    txt = message;
}

void notice::on_draw(rt::Draw& d) {
    const rt::SpriteId bg = spr("spr_bg_1");
    const GlobalState& g = state(world());
    draw_24(d);
    // Backdrop first, or it would dim the message.
    d.sprite_stretched_ext(bg, 0, g.view_x, g.view_y, g.view_w, g.view_h, rt::c_white, 0.5);
    d.sprite_ext(sprite, 0, x, y, 2, 2, 0, rt::c_white, 1);
    d.text(x, y, txt);
}

}  // namespace app
