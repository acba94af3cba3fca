// Sprite and font registries. Sprites are SVG files named after the sprite:
//   assets/sprites/NAME.svg                  one frame
//   assets/sprites/NAME_0.svg, NAME_1.svg... frames, when NAME_0.svg exists
// The size in view units is the SVG root's width/height; the origin is the root's
// data-origin="X Y" attribute (centre of the image when absent).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

using SpriteId = std::int32_t;
inline constexpr SpriteId kNoSprite = -1;

struct SpriteInfo {
    std::string name;
    double width = 64, height = 64;
    double xorig = 32, yorig = 32;
    std::vector<std::filesystem::path> frames;  // one file per sub-image; empty = placeholder art
};

// Scans a folder of SVG sprites; a later call adds to or replaces what is known. (PNG
// overrides from the data folder are applied by the renderer, which loads the frames.)
void load_sprites(const std::filesystem::path& dir);
// Looks a sprite up by name; an unknown name gets a 64x64 placeholder entry (reported once on stderr).
SpriteId spr(std::string_view name);
const SpriteInfo& sprite_info(SpriteId id);
int sprite_frames(SpriteId id);
std::string_view sprite_name(SpriteId id);
std::size_t sprite_count();

using FontId = std::int32_t;
struct FontInfo {
    std::string name;  // fnt_30_cent_goth_b
    int size = 20;     // view units
    bool bold = false;
};
// fnt_NN_..._b: NN is the size in view units, a trailing _b is bold.
FontId font(std::string_view name);
const FontInfo& font_info(FontId id);
std::size_t font_count();

}  // namespace rt
