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
#include <unordered_map>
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

using FontId = std::int32_t;
struct FontInfo {
    std::string name;  // fnt_30_cent_goth_b
    int size = 20;     // view units
    bool bold = false;
};

// The sprite and font registries of one world, and the folder of the user's art overrides.
class Assets {
public:
    // Scans a folder of SVG sprites; a later call adds to or replaces what is known. (PNG
    // overrides from override_dir() are applied by the renderer, which loads the frames.)
    void load_sprites(const std::filesystem::path& dir);
    // Looks a sprite up by name; an unknown name gets a 64x64 placeholder entry (reported once on stderr).
    SpriteId sprite(std::string_view name);
    const SpriteInfo& sprite_info(SpriteId id) const;
    int sprite_frames(SpriteId id) const;
    std::string_view sprite_name(SpriteId id) const;
    std::size_t sprite_count() const { return sprites_.size(); }

    // fnt_NN_..._b: NN is the size in view units, a trailing _b is bold.
    FontId font(std::string_view name);
    const FontInfo& font_info(FontId id) const;
    std::size_t font_count() const { return fonts_.size(); }

    // Where a PNG named after a sprite frame replaces the built-in art; empty for none.
    void set_override_dir(std::string dir) { override_dir_ = std::move(dir); }
    const std::string& override_dir() const { return override_dir_; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    SpriteId add(SpriteInfo info);

    std::vector<SpriteInfo> sprites_;
    std::unordered_map<std::string, SpriteId, Hash, std::equal_to<>> sprite_by_name_;
    std::vector<FontInfo> fonts_;
    std::unordered_map<std::string, FontId, Hash, std::equal_to<>> font_by_name_;
    std::string override_dir_;
};

}  // namespace rt
