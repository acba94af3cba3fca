// Draw handlers append commands to a DrawList; a backend renders it, tests read it.
// All coordinates are screen units (the same space as Instance::x/y).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/assets.hpp"
#include "runtime/core.hpp"

namespace rt {

enum class Shape : std::uint8_t { flare, star, disc, ring, spark };

enum class CmdKind : std::uint8_t { sprite, sprite_part, sprite_stretched, rect, line, circle, text, particles };

struct DrawCmd {
    CmdKind kind = CmdKind::sprite;
    Blend blend = Blend::normal;
    bool outline = false;       // rect, circle
    Colour colour{};
    float alpha = 1;
    SpriteId sprite = kNoSprite;
    float frame = 0;
    // sprite: position, scale, angle. stretched: (x, y) top-left, (w, h) size.
    // sprite_part: source (sx, sy, sw, sh), drawn with its top-left at (x, y), scaled.
    // rect: (x, y)-(x2, y2). line: (x, y)-(x2, y2), width w. circle: centre (x, y), radius w.
    float x = 0, y = 0, x2 = 0, y2 = 0, w = 0, h = 0;
    float xscale = 1, yscale = 1, angle = 0;
    float sx = 0, sy = 0, sw = 0, sh = 0;
    // text
    std::uint32_t text = 0;  // index into DrawList::texts
    FontId font = 0;
    HAlign halign = HAlign::left;
    VAlign valign = VAlign::top;
    float sep = -1;          // line spacing; < 0: the font's own
    float wrap = -1;         // wrap width; < 0: no wrapping
    // particles: quads [first, first + count) of DrawList::quads; sprite or shape
    std::uint32_t first = 0, count = 0;
    Shape shape = Shape::flare;
};

struct ParticleQuad {
    float x, y, xscale, yscale, angle, frame, alpha;
    Colour colour;
};

struct DrawList {
    std::vector<DrawCmd> cmds;
    std::vector<std::string> texts;
    std::vector<ParticleQuad> quads;
    void clear() {
        cmds.clear();
        texts.clear();
        quads.clear();
    }
};

// Measures text for layout; the platform installs the real one (SDL_ttf).
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual double width(FontId font, std::string_view line) const = 0;
    virtual double line_height(FontId font) const = 0;
};

// A text's lines as drawn: '#' breaks a line, and a paragraph wider than `wrap` (when > 0) is
// broken greedily between words. `width` measures one line.
std::vector<std::string> layout_lines(std::string_view text, double wrap, const std::function<double(std::string_view)>& width);

// The drawing context handed to draw handlers. Holds the global text state (font,
// alignments, colour, alpha) and the blend mode, which persist across objects and frames.
class Draw {
public:
    DrawList& list() { return list_; }
    const DrawList& list() const { return list_; }

    void set_font(FontId f) { font_ = f; }
    void set_halign(HAlign a) { halign_ = a; }
    void set_valign(VAlign a) { valign_ = a; }
    void set_colour(Colour c) { colour_ = c; }
    void set_alpha(double a) { alpha_ = a; }
    void set_blend(Blend b) { blend_ = b; }
    FontId font() const { return font_; }
    HAlign halign() const { return halign_; }
    VAlign valign() const { return valign_; }
    Colour colour() const { return colour_; }
    double alpha() const { return alpha_; }
    Blend blend() const { return blend_; }

    // '#' in a text is a line break.
    void text(double x, double y, std::string_view s);
    void text_ext(double x, double y, std::string_view s, double sep, double wrap_w);
    void text_transformed(double x, double y, std::string_view s, double xs, double ys, double angle);
    void text_number(double x, double y, double v) { text(x, y, num_text(v)); }

    void sprite(SpriteId s, double frame, double x, double y);
    void sprite_ext(SpriteId s, double frame, double x, double y, double xs, double ys, double angle, Colour c,
                    double alpha);
    void sprite_stretched(SpriteId s, double frame, double x, double y, double w, double h);
    void sprite_stretched_ext(SpriteId s, double frame, double x, double y, double w, double h, Colour c,
                              double alpha);
    // Source rectangle (left, top, w, h) of the sub-image, its top-left drawn at (x, y).
    void sprite_part_ext(SpriteId s, double frame, double left, double top, double w, double h, double x, double y,
                         double xs, double ys, Colour c, double alpha);

    void rect(double x1, double y1, double x2, double y2, Colour c, double alpha, bool outline = false);
    void line(double x1, double y1, double x2, double y2, double width, Colour c, double alpha);
    void circle(double x, double y, double r, Colour c, double alpha, bool outline = false);

    // Particle batch: appends quads then one command that covers them.
    ParticleQuad* begin_particles(std::size_t n);
    void end_particles(std::size_t n, SpriteId sprite, Shape shape, Blend blend);

    // Layout help (current font). Falls back to an estimate when no metrics are installed.
    double text_width(std::string_view s) const;
    double text_height(std::string_view s) const;
    // The size in screen units of a text command as it is drawn: '#' breaks and wrapping,
    // line spacing and scale included.
    struct Extent {
        double w, h;
    };
    Extent text_extent(const DrawCmd& c) const;
    void set_metrics(const TextMetrics* m) { metrics_ = m; }
    // The registry of the world being drawn: sprites and fonts by name for draw helpers, and the
    // font sizes the estimate uses when no metrics are installed.
    void set_assets(Assets* a) { assets_ = a; }
    Assets& assets() const { return *assets_; }

private:
    DrawCmd& push(CmdKind k);
    double font_size() const;
    DrawList list_;
    const TextMetrics* metrics_ = nullptr;
    Assets* assets_ = nullptr;
    FontId font_ = 0;
    HAlign halign_ = HAlign::left;
    VAlign valign_ = VAlign::top;
    Colour colour_ = c_white;
    double alpha_ = 1;
    Blend blend_ = Blend::normal;
};

}  // namespace rt
