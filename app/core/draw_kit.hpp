// The shared drawing kit: font presets, outlined text, nine-part panels, three-part bars.
#pragma once

#include <string>
#include <string_view>

#include "runtime/draw.hpp"

namespace app {

// The text state's font, by name.
void set_font(rt::Draw& d, std::string_view name);
// Text centred on its point both ways.
void centre_text(rt::Draw& d);

// Each preset sets the whole text state: its font, centred both ways, white.
void draw_20(rt::Draw& d);
void draw_22(rt::Draw& d);
void draw_24(rt::Draw& d);
void draw_30(rt::Draw& d);
void draw_40(rt::Draw& d);

// Text with a diagonal outline of width w; leaves the text colour at text_c.
void draw_text_outline(rt::Draw& d, double x, double y, std::string_view text, rt::Colour text_c,
                       rt::Colour outline_c = rt::c_black, double w = 1);
void draw_text_outline(rt::Draw& d, double x, double y, double number, rt::Colour text_c,
                       rt::Colour outline_c = rt::c_black, double w = 1);

// A panel of any size centred on (xx, yy), keeping the sprite's 20-unit border undistorted.
void draw_sprite_9part(rt::Draw& d, rt::SpriteId s, double sub, double xx, double yy, double w, double h);
// A bar of any width and the sprite's own height centred on (xx, yy), keeping 20-unit end caps.
void draw_sprite_3part_h(rt::Draw& d, rt::SpriteId s, double sub, double xx, double yy, double w);
// The vertical counterpart: thirds of the sprite, the middle stretched, left edge at x.
void draw_sprite_3part_v(rt::Draw& d, rt::SpriteId s, double sub, double x, double yy, double h);

}  // namespace app
