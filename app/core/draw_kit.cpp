/*
 * Draws text and stretched sprites for the app's objects. The text helpers change the state kept
 * in `d`, which stays as they leave it, so a caller picks a preset first and overrides its font,
 * alignment or colour afterwards. The panel and bar helpers cut a sprite into parts, draw the ends
 * at their own size and scale the middle to fill the rest.
 */
#include "app/core/draw_kit.hpp"

namespace app {

void set_font(rt::Draw& d, std::string_view name) { d.set_font(d.assets().font(name)); }

void centre_text(rt::Draw& d) {
    d.set_halign(rt::HAlign::center);
    d.set_valign(rt::VAlign::middle);
}

namespace {
void preset(rt::Draw& d, std::string_view font_name) {
    set_font(d, font_name);
    centre_text(d);
    d.set_colour(rt::c_white);
}
}  // namespace

void draw_20(rt::Draw& d) { preset(d, "fnt_20_cent_goth_b"); }
void draw_22(rt::Draw& d) { preset(d, "fnt_22_cent_goth_b"); }
void draw_24(rt::Draw& d) { preset(d, "fnt_24_cent_goth_b"); }
void draw_30(rt::Draw& d) { preset(d, "fnt_30_cent_goth_b"); }
void draw_40(rt::Draw& d) { preset(d, "fnt_40_cent_goth_b"); }

// The four shifted copies go down first and the text last, so that it covers their overlap. At
// (100, 50) with w = 1 they land at x 99 or 101 and y 49 or 51. Font and alignment are the
// caller's.
void draw_text_outline(rt::Draw& d, double x, double y, std::string_view text, rt::Colour text_c,
                       rt::Colour outline_c, double w) {
    d.set_colour(outline_c);
    d.text(x + w, y + w, text);
    d.text(x - w, y + w, text);
    d.text(x + w, y - w, text);
    d.text(x - w, y - w, text);
    d.set_colour(text_c);
    d.text(x, y, text);
}

void draw_text_outline(rt::Draw& d, double x, double y, double number, rt::Colour text_c, rt::Colour outline_c,
                       double w) {
    draw_text_outline(d, x, y, rt::num_text(number), text_c, outline_c, w);
}

void draw_sprite_9part(rt::Draw& d, rt::SpriteId s, double sub, double xx, double yy, double w, double h) {
    // Returns before the sprite's size is looked up, so an unset sprite draws nothing.
    if (s == rt::kNoSprite) return;
    const rt::SpriteInfo& si = d.assets().sprite_info(s);
    const double W = si.width, H = si.height;
    const double left = xx - w / 2, top = yy - h / 2, right = xx + w / 2, bottom = yy + h / 2;
    // A sprite 100 wide in a panel 340 wide gives 300 / 60 = 5. The sprite's sides must exceed 40
    // and the panel's must be at least 40, or the scale divides by zero or turns negative.
    const double sx = (w - 40) / (W - 40), sy = (h - 40) / (H - 40);
    auto part = [&](double l, double t, double pw, double ph, double x, double y, double xs, double ys) {
        d.sprite_part_ext(s, sub, l, t, pw, ph, x, y, xs, ys, rt::c_white, 1);
    };
    part(0, 0, 20, 20, left, top, 1, 1);
    part(W - 20, 0, 20, 20, right - 20, top, 1, 1);
    part(0, H - 20, 20, 20, left, bottom - 20, 1, 1);
    part(W - 20, H - 20, 20, 20, right - 20, bottom - 20, 1, 1);
    // The edges stretch along their length alone, the centre both ways.
    part(20, 0, W - 40, 20, left + 20, top, sx, 1);
    part(20, H - 20, W - 40, 20, left + 20, bottom - 20, sx, 1);
    part(0, 20, 20, H - 40, left, top + 20, 1, sy);
    part(W - 20, 20, 20, H - 40, right - 20, top + 20, 1, sy);
    part(20, 20, W - 40, H - 40, left + 20, top + 20, sx, sy);
}

void draw_sprite_3part_h(rt::Draw& d, rt::SpriteId s, double sub, double xx, double yy, double w) {
    if (s == rt::kNoSprite) return;
    const rt::SpriteInfo& si = d.assets().sprite_info(s);
    const double W = si.width, H = si.height;
    const double left = xx - w / 2, top = yy - H / 2, sx = (w - 40) / (W - 40);
    d.sprite_part_ext(s, sub, 0, 0, 20, H, left, top, 1, 1, rt::c_white, 1);
    d.sprite_part_ext(s, sub, 20, 0, W - 40, H, left + 20, top, sx, 1, rt::c_white, 1);
    d.sprite_part_ext(s, sub, W - 20, 0, 20, H, xx + w / 2 - 20, top, 1, 1, rt::c_white, 1);
}

void draw_sprite_3part_v(rt::Draw& d, rt::SpriteId s, double sub, double x, double yy, double h) {
    if (s == rt::kNoSprite) return;
    const rt::SpriteInfo& si = d.assets().sprite_info(s);
    const double W = si.width, H = si.height, third = H / 3;
    // With H = 90 and h = 300 the ends take 30 each and the middle is scaled by 240 / 30 = 8. h
    // must be at least two thirds of H to keep this from going negative.
    const double top = yy - h / 2, sy = (h - 2 * third) / third;
    d.sprite_part_ext(s, sub, 0, 0, W, third, x, top, 1, 1, rt::c_white, 1);
    d.sprite_part_ext(s, sub, 0, third, W, third, x, top + third, 1, sy, rt::c_white, 1);
    d.sprite_part_ext(s, sub, 0, H - third, W, third, x, yy + h / 2 - third, 1, 1, rt::c_white, 1);
}

}  // namespace app
