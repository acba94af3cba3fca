/*
 * Records draw calls as commands in a DrawList and measures text; no pixels are drawn here. The
 * drawing methods take a command from push(), directly or through a sibling, and fill in the
 * fields its kind uses, narrowed from double to float. Strings and particle quads lie in side
 * arrays that a command refers to by index, so a command has meaning only beside its own list,
 * until that is cleared. Text copies font, alignment, colour and alpha from the current state,
 * while sprites and shapes receive colour and alpha as arguments.
 */
#include "runtime/draw.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

// Stamps the blend mode in force now, so a later set_blend() leaves recorded commands alone. The
// reference lasts only until the next push, which may reallocate the vector.
DrawCmd& Draw::push(CmdKind k) {
    list_.cmds.emplace_back();
    DrawCmd& c = list_.cmds.back();
    c.kind = k;
    c.blend = blend_;
    return c;
}

void Draw::text(double x, double y, std::string_view s) { text_ext(x, y, s, -1, -1); }

void Draw::text_ext(double x, double y, std::string_view s, double sep, double wrap_w) {
    DrawCmd& c = push(CmdKind::text);
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    // The index is read before the string is appended, so it is the slot that string is about to
    // take.
    c.text = static_cast<std::uint32_t>(list_.texts.size());
    list_.texts.emplace_back(s);
    c.font = font_;
    c.halign = halign_;
    c.valign = valign_;
    c.colour = colour_;
    c.alpha = static_cast<float>(alpha_);
    c.sep = static_cast<float>(sep);
    c.wrap = static_cast<float>(wrap_w);
}

void Draw::text_transformed(double x, double y, std::string_view s, double xs, double ys, double angle) {
    text_ext(x, y, s, -1, -1);
    // text_ext() pushes exactly one command whatever the text, so back() is the one just recorded.
    DrawCmd& c = list_.cmds.back();
    c.xscale = static_cast<float>(xs);
    c.yscale = static_cast<float>(ys);
    c.angle = static_cast<float>(angle);
}

void Draw::sprite(SpriteId s, double frame, double x, double y) { sprite_ext(s, frame, x, y, 1, 1, 0, c_white, 1); }

void Draw::sprite_ext(SpriteId s, double frame, double x, double y, double xs, double ys, double angle, Colour col,
                      double alpha) {
    // kNoSprite records nothing at all, so the command count cannot be assumed to grow by one per
    // call.
    if (s == kNoSprite) return;
    DrawCmd& c = push(CmdKind::sprite);
    c.sprite = s;
    c.frame = static_cast<float>(frame);
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    c.xscale = static_cast<float>(xs);
    c.yscale = static_cast<float>(ys);
    c.angle = static_cast<float>(angle);
    c.colour = col;
    c.alpha = static_cast<float>(alpha);
}

void Draw::sprite_stretched(SpriteId s, double frame, double x, double y, double w, double h) {
    sprite_stretched_ext(s, frame, x, y, w, h, c_white, 1);
}

void Draw::sprite_stretched_ext(SpriteId s, double frame, double x, double y, double w, double h, Colour col,
                                double alpha) {
    if (s == kNoSprite) return;
    DrawCmd& c = push(CmdKind::sprite_stretched);
    c.sprite = s;
    c.frame = static_cast<float>(frame);
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    c.w = static_cast<float>(w);
    c.h = static_cast<float>(h);
    c.colour = col;
    c.alpha = static_cast<float>(alpha);
}

void Draw::sprite_part_ext(SpriteId s, double frame, double left, double top, double w, double h, double x, double y,
                           double xs, double ys, Colour col, double alpha) {
    if (s == kNoSprite) return;
    DrawCmd& c = push(CmdKind::sprite_part);
    c.sprite = s;
    c.frame = static_cast<float>(frame);
    c.sx = static_cast<float>(left);
    c.sy = static_cast<float>(top);
    c.sw = static_cast<float>(w);
    c.sh = static_cast<float>(h);
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    c.xscale = static_cast<float>(xs);
    c.yscale = static_cast<float>(ys);
    c.colour = col;
    c.alpha = static_cast<float>(alpha);
}

void Draw::rect(double x1, double y1, double x2, double y2, Colour col, double alpha, bool outline) {
    DrawCmd& c = push(CmdKind::rect);
    c.x = static_cast<float>(x1);
    c.y = static_cast<float>(y1);
    c.x2 = static_cast<float>(x2);
    c.y2 = static_cast<float>(y2);
    c.colour = col;
    c.alpha = static_cast<float>(alpha);
    c.outline = outline;
}

void Draw::line(double x1, double y1, double x2, double y2, double width, Colour col, double alpha) {
    DrawCmd& c = push(CmdKind::line);
    c.x = static_cast<float>(x1);
    c.y = static_cast<float>(y1);
    c.x2 = static_cast<float>(x2);
    c.y2 = static_cast<float>(y2);
    c.w = static_cast<float>(width);
    c.colour = col;
    c.alpha = static_cast<float>(alpha);
}

void Draw::circle(double x, double y, double r, Colour col, double alpha, bool outline) {
    DrawCmd& c = push(CmdKind::circle);
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    c.w = static_cast<float>(r);
    c.colour = col;
    c.alpha = static_cast<float>(alpha);
    c.outline = outline;
}

// The pointer leads into the quads vector: fill the n new quads before anything else is appended,
// as growth may move them. Until written, a quad has zero scale and alpha.
ParticleQuad* Draw::begin_particles(std::size_t n) {
    std::size_t at = list_.quads.size();
    list_.quads.resize(at + n);
    return list_.quads.data() + at;
}

void Draw::end_particles(std::size_t n, SpriteId sprite, Shape shape, Blend blend) {
    DrawCmd& c = push(CmdKind::particles);
    // Counts back from the end, so n must be the one given to begin_particles(), with no other
    // batch begun in between. With 10 quads present, a batch of 5 makes 15, and first becomes 10.
    c.first = static_cast<std::uint32_t>(list_.quads.size() - n);
    c.count = static_cast<std::uint32_t>(n);
    c.sprite = sprite;
    c.shape = shape;
    // Replaces the context's blend mode that push() stamped.
    c.blend = blend;
}

std::vector<std::string> layout_lines(std::string_view text, double wrap, const std::function<double(std::string_view)>& width) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // With <= an empty text still gives one empty line, and "a#" gives "a" and an empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('#', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        if (wrap <= 0 || width(para) <= wrap) {
            out.emplace_back(para);
        } else {
            // Greedy: extend the line word by word while it fits.
            std::string line;
            std::size_t i = 0;
            while (i < para.size()) {
                std::size_t sp = para.find(' ', i);
                if (sp == std::string_view::npos) sp = para.size();
                std::string_view word = para.substr(i, sp - i);
                std::string trial = line.empty() ? std::string(word) : line + ' ' + std::string(word);
                // A word is moved down only when the line already holds something, so a word wider
                // than wrap gets a line to itself and sticks out. At 10 units a character and wrap
                // 70, "aaa bbb ccc" becomes "aaa bbb" (exactly 70) and "ccc".
                if (!line.empty() && width(trial) > wrap) {
                    out.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(trial);
                }
                i = sp + 1;
            }
            // The loop pushes a line only when the next word overflows it, so the last one is
            // still pending here.
            out.push_back(line);
        }
        start = end + 1;
    }
    return out;
}

// Measures with the command's own font, not the current one. Wrapping is applied before scale, a
// mirrored (negative) scale still gives a positive size, and the angle is ignored. Without metrics
// or assets, five bytes on one line come to 55 by 24.
Draw::Extent Draw::text_extent(const DrawCmd& c) const {
    const double size = assets_ ? assets_->font_info(c.font).size : 20;
    auto width = [&](std::string_view line) {
        return metrics_ ? metrics_->width(c.font, line) : 0.55 * size * static_cast<double>(line.size());
    };
    const std::vector<std::string> lines = layout_lines(list_.texts[c.text], c.wrap, width);
    double w = 0;
    for (const std::string& l : lines) w = std::max(w, width(l));
    const double lh = c.sep >= 0 ? c.sep : metrics_ ? metrics_->line_height(c.font) : 1.2 * size;
    return {w * std::fabs(c.xscale), lh * static_cast<double>(lines.size()) * std::fabs(c.yscale)};
}

double Draw::font_size() const { return assets_ ? assets_->font_info(font_).size : 20; }

// Width of the widest '#' line, without wrapping or scale.
double Draw::text_width(std::string_view s) const {
    double best = 0;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find('#', start);
        if (end == std::string_view::npos) end = s.size();
        std::string_view line = s.substr(start, end - start);
        double w = metrics_ ? metrics_->width(font_, line) : 0.55 * font_size() * static_cast<double>(line.size());
        best = std::max(best, w);
        start = end + 1;
    }
    return best;
}

// One line more than there are '#', which matches layout_lines() without wrapping: an empty text
// is one line high.
double Draw::text_height(std::string_view s) const {
    double lines = 1 + static_cast<double>(std::count(s.begin(), s.end(), '#'));
    double lh = metrics_ ? metrics_->line_height(font_) : 1.2 * font_size();
    return lines * lh;
}

}  // namespace rt
