#include "app/core/menu_buttons.hpp"

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/menu_layout.hpp"
#include "app/core/screens.hpp"

namespace app {

// --- menu buttons

void menu_button::on_create() {
    sprite = spr("spr_btn_mm");
    canvas_y_ = y;
    y = menu_y(world(), world().screen(), canvas_y_);
}

// The menu buttons wait while an overlay holds `pause` (the ad notice, the no-network
// notice), as the chakra menu's button must; "Clean ALL Chakra" alone does not.
void menu_button::on_release() {
    if (state(world()).pause) return;
    world().go_to(my_room);
    also();
}

void menu_button::on_draw(rt::Draw& d) {
    y = menu_y(world(), world().screen(), canvas_y_);
    d.sprite_stretched(sprite, 0, x - 288, y - 64, 576, 128);
    draw_30(d);
    if (!(caption_colour_ == rt::c_white)) d.set_colour(caption_colour_);
    d.text(x, y, txt);
}

void menu_button::also() {
    if (meditation_ > 0) state(world()).meditation = meditation_;
}

void btn_clean_all_chk::on_create() {
    menu_button::on_create();
    state(world()).med_all_chk = false;
}
void btn_clean_all_chk::also() { state(world()).med_all_chk = true; }
// The one menu button that starts a session whatever overlay is up.
void btn_clean_all_chk::on_release() {
    world().go_to(my_room);
    also();
}

// --- chakra buttons

void chakra_button::on_create() {
    sprite = spr("spr_btn_chakra");
    image_index = my_chk - 1;
    image_speed = 0;
    room_go = rm_chakra_open;
    canvas_y_ = y;
    y = menu_y(world(), world().screen(), canvas_y_);
}

void chakra_button::on_release() {
    state(world()).chakra = my_chk;
    world().go_to(room_go);
}

void chakra_button::on_draw(rt::Draw& d) {
    y = menu_y(world(), world().screen(), canvas_y_);
    draw_self(d);
    draw_40(d);
    d.set_halign(rt::HAlign::left);
    draw_text_outline(d, x + 84, y - 16, txt, rt::c_white);
    draw_24(d);
    set_font(d, "fnt_24_cent_gothic");
    d.set_halign(rt::HAlign::left);
    draw_text_outline(d, x + 84, y + 24, txt2, rt::c_white);
}

}  // namespace app
