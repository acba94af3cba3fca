#include "platform/sdl/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/sdl/fonts.hpp"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kMaxTexts = 768;
constexpr double kMaxTextGrow = 8;
constexpr double kFeather = 0.5;  // half the soft edge of lines and circles, output pixels
// Art not drawn for this many frames (5 s) is released; what the last drawn frame showed is kept.
constexpr std::uint64_t kIdleFrames = 300;
// Art of the screens just left is kept up to this much, so that going back is not slowed by
// rasterising it again; beyond it, what was drawn longest ago goes at once.
constexpr std::size_t kIdleSheetBytes = 1u << 20;

SDL_Colour sdl_colour(rt::Colour c, double alpha) {
    double a = std::clamp(alpha, 0.0, 1.0);
    return {c.r, c.g, c.b, static_cast<Uint8>(std::lround(a * 255))};
}

// Nearest whole pixel. Edges that are equal but for float rounding (a stretched piece's end and
// the next piece's start, often on a half pixel) must land on the same one.
double to_pixel(double v) { return std::round(std::round(v * 1024) / 1024); }

// Draws nothing: fully transparent, or adding black.
bool invisible(const rt::DrawCmd& c) {
    const SDL_Colour col = sdl_colour(c.colour, c.alpha);
    return col.a == 0 || (c.blend == rt::Blend::add && col.r == 0 && col.g == 0 && col.b == 0);
}

bool same_cmd(const rt::DrawCmd& a, const rt::DrawCmd& b) {
    return a.kind == b.kind && a.blend == b.blend && a.outline == b.outline && a.colour == b.colour &&
           a.alpha == b.alpha && a.sprite == b.sprite && a.frame == b.frame && a.x == b.x && a.y == b.y &&
           a.x2 == b.x2 && a.y2 == b.y2 && a.w == b.w && a.h == b.h && a.xscale == b.xscale &&
           a.yscale == b.yscale && a.angle == b.angle && a.sx == b.sx && a.sy == b.sy && a.sw == b.sw &&
           a.sh == b.sh && a.text == b.text && a.font == b.font && a.halign == b.halign && a.valign == b.valign &&
           a.sep == b.sep && a.wrap == b.wrap && a.first == b.first && a.count == b.count && a.shape == b.shape;
}

bool same_quad(const rt::ParticleQuad& a, const rt::ParticleQuad& b) {
    return a.x == b.x && a.y == b.y && a.xscale == b.xscale && a.yscale == b.yscale && a.angle == b.angle &&
           a.frame == b.frame && a.alpha == b.alpha && a.colour == b.colour;
}

bool same_list(const rt::DrawList& a, const rt::DrawList& b) {
    return std::equal(a.cmds.begin(), a.cmds.end(), b.cmds.begin(), b.cmds.end(), same_cmd) && a.texts == b.texts &&
           std::equal(a.quads.begin(), a.quads.end(), b.quads.begin(), b.quads.end(), same_quad);
}

}  // namespace

// --- LastFrame

bool LastFrame::same(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h) const {
    static const rt::DrawList none;
    const FrameView& k = fv_;
    return valid_ && out_w == out_w_ && out_h == out_h_ && fv.view.x == k.view.x && fv.view.y == k.view.y &&
           fv.view.w == k.view.w && fv.view.h == k.view.h && fv.surface_w == k.surface_w &&
           fv.surface_h == k.surface_h && fv.display_w == k.display_w && fv.display_h == k.display_h &&
           same_list(list, list_) && same_list(fv.overlay ? *fv.overlay : none, overlay_);
}

void LastFrame::keep(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h) {
    list_ = list;
    if (fv.overlay) overlay_ = *fv.overlay;
    else overlay_.clear();
    fv_ = fv;
    fv_.overlay = nullptr;
    out_w_ = out_w;
    out_h_ = out_h;
    valid_ = true;
}

// --- Renderer

Renderer::Renderer(SDL_Renderer* r, const rt::Assets& assets, SDL_Surface* soft_target, bool for_window)
    : r_(r),
      assets_(assets),
      soft_target_(soft_target),
      canvas_(soft_target),
      fonts_(Fonts::get()),
      shapes_(r, soft_target != nullptr),
      atlases_(r, assets, shapes_, soft_target != nullptr, for_window) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) == 0) snap_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool Renderer::frame_if_changed(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h) {
    if (last_.same(list, fv, out_w, out_h)) {
        ++frame_no_;
        release_unused();
        return false;
    }
    frame(list, fv, out_w, out_h);
    last_.keep(list, fv, out_w, out_h);
    return true;
}

void Renderer::frame(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h) {
    ++frame_no_;
    release_unused();  // before this frame counts as drawn: what the last one showed stays
    drawn_no_ = frame_no_;
    // Between drawn frames the app measures text with the fonts of the last one.
    if (fonts_) fonts_->set_clock(drawn_no_);
    m_ = Mapping::make(fv, out_w, out_h);
    ppu_ = app_ppu_ = m_.sx();
    atlases_.begin_frame(app_ppu_, out_w, out_h, frame_no_);
    drawn_.clear();
    for (const rt::DrawList* l : {&list, fv.overlay})
        if (l)
            for (const rt::DrawCmd& c : l->cmds)
                if (c.sprite != rt::kNoSprite) drawn_.push_back(c.sprite);
    if (atlases_.make_room(drawn_, kIdleSheetBytes)) released_ = true;
    clip_ = {0, 0, out_w, out_h};
    set_clip(nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);

    const Mapping app = m_, over = Mapping::display(fv, out_w, out_h);
    std::optional<std::size_t> over_cover;
    if (fv.overlay) {
        m_ = over;
        ppu_ = m_.sx();
        over_cover = last_cover(*fv.overlay, 0, 0, fv.display_w, fv.display_h);
        m_ = app;
        ppu_ = app_ppu_;
    }
    // An overlay that covers the whole display hides the app.
    if (!over_cover) {
        // Nothing of the app spills into the bars around a letterboxed surface.
        SDL_Rect clip{static_cast<int>(std::lround(m_.disp_x(m_.ax0))), static_cast<int>(std::lround(m_.disp_y(m_.ay0))),
                      static_cast<int>(std::lround(m_.app_w * m_.ds)), static_cast<int>(std::lround(m_.app_h * m_.ds))};
        set_clip(&clip);
        const rt::View& v = fv.view;
        draw_list(list, last_cover(list, v.x, v.y, v.x + v.w, v.y + v.h).value_or(0));
        set_clip(nullptr);
    }
    if (fv.overlay) {
        m_ = over;
        ppu_ = m_.sx();
        draw_list(*fv.overlay, over_cover.value_or(0));
    }
    canvas_.flush();
}

void Renderer::draw_list(const rt::DrawList& list, std::size_t from) {
    using Draw = void (Renderer::*)(const rt::DrawList&, const rt::DrawCmd&);
    // By rt::CmdKind.
    static constexpr Draw kDraw[] = {&Renderer::sprite, &Renderer::sprite_part, &Renderer::sprite_stretched,
                                     &Renderer::rect,   &Renderer::line,        &Renderer::circle,
                                     &Renderer::text,   &Renderer::particles};
    for (std::size_t i = from; i < list.cmds.size(); ++i) {
        const rt::DrawCmd& c = list.cmds[i];
        const auto k = static_cast<std::size_t>(c.kind);
        if (k >= std::size(kDraw) || (c.kind != rt::CmdKind::particles && invisible(c))) continue;
        set_blend(c.blend);
        (this->*kDraw[k])(list, c);
    }
}

std::optional<std::size_t> Renderer::last_cover(const rt::DrawList& list, double x0, double y0, double x1, double y1) {
    for (std::size_t i = list.cmds.size(); i-- > 0;) {
        const rt::DrawCmd& c = list.cmds[i];
        if (c.blend != rt::Blend::normal || sdl_colour(c.colour, c.alpha).a != 255) continue;
        double l, t, r, b;
        if (c.kind == rt::CmdKind::rect && !c.outline) {
            l = std::min(c.x, c.x2), r = std::max(c.x, c.x2), t = std::min(c.y, c.y2), b = std::max(c.y, c.y2);
        } else if (c.kind == rt::CmdKind::sprite_stretched) {
            l = std::min(c.x, c.x + c.w), r = std::max(c.x, c.x + c.w), t = std::min(c.y, c.y + c.h), b = std::max(c.y, c.y + c.h);
            if (l > x0 || t > y0 || r < x1 || b < y1) continue;
            if (!stretched_image(c).opaque) continue;
        } else {
            continue;
        }
        if (l <= x0 && t <= y0 && r >= x1 && b >= y1) return i;
    }
    return std::nullopt;
}

Image Renderer::image(rt::SpriteId s, float frame, double scale, double weight) {
    // The sheets are made for the app's scale; an overlay drawn finer asks for more.
    return atlases_.image(s, frame, scale * ppu_ / app_ppu_, weight);
}

Image Renderer::part(rt::SpriteId s, float frame, double l, double t, double r, double b, double xs, double ys) {
    const double k = ppu_ / app_ppu_;
    return atlases_.part(s, frame, l, t, r, b, std::fabs(xs) * k, std::fabs(ys) * k);
}

Image Renderer::stretched_image(const rt::DrawCmd& c) {
    const rt::SpriteInfo& si = assets_.sprite_info(c.sprite);
    return part(c.sprite, c.frame, 0, 0, si.width, si.height, c.w / si.width, c.h / si.height);
}

void Renderer::release_unused() {
    if (frame_no_ % 60 != 0) return;
    // Whatever the last drawn frame showed stays, however long the picture stands still.
    bool released = atlases_.release_unused(frame_no_, kIdleFrames, drawn_no_, kIdleSheetBytes);
    released = std::erase_if(texts_, [this](const auto& kv) {
        return kv.second.used != drawn_no_ && kv.second.used + kIdleFrames < frame_no_;
    }) > 0 || released;
    if (fonts_) released = fonts_->release_unused(frame_no_, kIdleFrames, drawn_no_) || released;
    // A software GL frees a texture only once no frame in flight draws it, some frames later:
    // the next check gives that back too.
    if (released || released_) return_freed_memory();
    released_ = released;
}

// --- one function per command kind

void Renderer::sprite(const rt::DrawList&, const rt::DrawCmd& c) {
    const rt::SpriteInfo& si = assets_.sprite_info(c.sprite);
    const double sx = m_.sx(), sy = m_.sy();
    Image img = part(c.sprite, c.frame, 0, 0, si.width, si.height, c.xscale, c.yscale);
    image_ex(img, sdl_colour(c.colour, c.alpha), m_.out_x(c.x), m_.out_y(c.y), -si.xorig * sx, -si.yorig * sy,
             si.width * sx, si.height * sy, c.xscale, c.yscale, c.angle);
}

void Renderer::sprite_stretched(const rt::DrawList&, const rt::DrawCmd& c) {
    Image img = stretched_image(c);
    image_ex(img, sdl_colour(c.colour, c.alpha), m_.out_x(c.x), m_.out_y(c.y), 0, 0, std::fabs(c.w) * m_.sx(),
             std::fabs(c.h) * m_.sy(), c.w < 0 ? -1 : 1, c.h < 0 ? -1 : 1, 0);
}

void Renderer::sprite_part(const rt::DrawList&, const rt::DrawCmd& c) {
    const rt::SpriteInfo& si = assets_.sprite_info(c.sprite);
    // Only the part of the source that lies on the image is drawn. (The pieces of a panel are
    // not trimmed to what they show: their edges must land where they always did.)
    double l = std::max<double>(c.sx, 0), t = std::max<double>(c.sy, 0);
    double r = std::min<double>(c.sx + c.sw, si.width), b = std::min<double>(c.sy + c.sh, si.height);
    if (r <= l || b <= t) return;
    const Image img = part(c.sprite, c.frame, l, t, r, b, c.xscale, c.yscale);
    const SDL_FRect& src = img.src;
    // On whole pixels: the pieces of a panel share edges, and fractional shared edges
    // leave seams (the software rasteriser drops the pixels on them).
    double x0 = to_pixel(m_.out_x(c.x + (l - c.sx) * c.xscale));
    double y0 = to_pixel(m_.out_y(c.y + (t - c.sy) * c.yscale));
    double x1 = to_pixel(m_.out_x(c.x + (r - c.sx) * c.xscale));
    double y1 = to_pixel(m_.out_y(c.y + (b - c.sy) * c.yscale));
    auto across = [&](const SDL_FRect& from, double xa, double xb) {
        const float xy[8] = {static_cast<float>(xa), static_cast<float>(y0), static_cast<float>(xb), static_cast<float>(y0),
                             static_cast<float>(xb), static_cast<float>(y1), static_cast<float>(xa), static_cast<float>(y1)};
        quad(img, from, xy, sdl_colour(c.colour, c.alpha));
    };
    if (img.ends <= 0) {
        across(src, x0, x1);
        return;
    }
    // Held by its ends: each drawn as it is, and the column between them stretched (its two
    // copies sampled halfway, so that filtering reads nothing else).
    const float e = static_cast<float>(img.ends);
    const double xa = to_pixel(x0 + (x1 - x0) * img.end_frac), xb = to_pixel(x1 - (x1 - x0) * img.end_frac);
    across({src.x, src.y, e, src.h}, x0, xa);
    across({src.x + e + 0.5f, src.y, 1, src.h}, xa, xb);
    across({src.x + e + 2, src.y, e, src.h}, xb, x1);
}

void Renderer::rect(const rt::DrawList&, const rt::DrawCmd& c) {
    SDL_Colour col = sdl_colour(c.colour, c.alpha);
    double x1 = m_.out_x(std::min(c.x, c.x2)), x2 = m_.out_x(std::max(c.x, c.x2));
    double y1 = m_.out_y(std::min(c.y, c.y2)), y2 = m_.out_y(std::max(c.y, c.y2));
    if (!c.outline) {
        fill_rect_px(x1, y1, x2, y2, col);
        return;
    }
    double th = std::max(1.0, m_.sx());
    fill_rect_px(x1, y1, x2, y1 + th, col);
    fill_rect_px(x1, y2 - th, x2, y2, col);
    fill_rect_px(x1, y1 + th, x1 + th, y2 - th, col);
    fill_rect_px(x2 - th, y1 + th, x2, y2 - th, col);
}

void Renderer::line(const rt::DrawList&, const rt::DrawCmd& c) {
    double x1 = m_.out_x(c.x), y1 = m_.out_y(c.y), x2 = m_.out_x(c.x2), y2 = m_.out_y(c.y2);
    double len = std::hypot(x2 - x1, y2 - y1);
    if (len <= 0) return;
    double half = std::max(1.0, c.w * m_.sx()) / 2;
    double nx = -(y2 - y1) / len, ny = (x2 - x1) / len;
    // Across the line: clear, solid, solid, clear, half a pixel either side of each edge.
    const double across[4] = {-half - kFeather, -half + kFeather, half - kFeather, half + kFeather};
    SDL_Colour col = sdl_colour(c.colour, c.alpha), clear = col;
    clear.a = 0;
    verts_.clear();
    idx_.clear();
    for (int k = 0; k < 4; ++k) {
        SDL_Colour vc = k == 0 || k == 3 ? clear : col;
        double ox = nx * across[k], oy = ny * across[k];
        verts_.push_back({{static_cast<float>(x1 + ox), static_cast<float>(y1 + oy)}, vc, {0, 0}});
        verts_.push_back({{static_cast<float>(x2 + ox), static_cast<float>(y2 + oy)}, vc, {0, 0}});
    }
    for (int k = 0; k < 3; ++k) {
        int a0 = 2 * k, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
        idx_.insert(idx_.end(), {a0, b0, b1, a0, b1, a1});
    }
    geometry(nullptr);
}

void Renderer::circle(const rt::DrawList&, const rt::DrawCmd& c) {
    const double sx = m_.sx();
    double cx = m_.out_x(c.x), cy = m_.out_y(c.y);
    double r = std::fabs(c.w) * sx, ky = m_.sy() / sx;
    if (r <= 0) return;
    // Rings from the inside out, each (radius, opaque?); a soft pixel at every edge.
    std::vector<std::pair<double, bool>> rings;
    if (!c.outline) {
        rings = {{0, true}, {std::max(0.0, r - kFeather), true}, {r + kFeather, false}};
    } else {
        double inner = std::max(0.0, r - std::max(1.0, sx));
        rings = {{std::max(0.0, inner - kFeather), false}, {inner + kFeather, true},
                 {std::max(inner + kFeather, r - kFeather), true}, {r + kFeather, false}};
    }
    ring_strip(cx, cy, ky, rings, sdl_colour(c.colour, c.alpha));
}

void Renderer::text(const rt::DrawList& list, const rt::DrawCmd& c) {
    const rt::FontInfo& fi = assets_.font_info(c.font);
    // Enlarged text is set at a larger size rather than blown up; sizes go in half-octave
    // steps so that text growing frame by frame reuses a few fonts.
    double grow = 1, big = std::max(std::fabs(c.xscale), std::fabs(c.yscale));
    while (grow < big - 1e-3 && grow < kMaxTextGrow) grow *= std::sqrt(2.0);
    int px = std::max(1, static_cast<int>(std::lround(fi.size * ppu_ * grow)));
    // The size set over the size the view needs; plain text keeps its pixels one to one.
    double k = grow > 1 ? px / (fi.size * ppu_) : 1;
    double sep = c.sep >= 0 ? c.sep * m_.sy() * k : -1;
    double wrap = c.wrap > 0 ? c.wrap * m_.sx() * k : -1;
    text_px(list.texts[c.text], fi.bold, px, c.colour, c.alpha, c.halign, c.valign, m_.out_x(c.x), m_.out_y(c.y), sep,
            wrap, c.xscale / k, c.yscale / k, c.angle);
}

void Renderer::particles(const rt::DrawList& list, const rt::DrawCmd& c) {
    if (c.count == 0) return;
    const double sx = m_.sx(), sy = m_.sy();
    double w = kShapeSize, h = kShapeSize, ox = w / 2, oy = h / 2;
    const rt::ParticleQuad* q = list.quads.data() + c.first;
    const bool sprite = c.sprite != rt::kNoSprite;
    double need = 1;
    for (std::uint32_t i = 0; i < c.count; ++i)
        need = std::max({need, static_cast<double>(std::fabs(q[i].xscale)), static_cast<double>(std::fabs(q[i].yscale))});
    Image img = shapes_.shape(c.shape);
    if (sprite) {
        const rt::SpriteInfo& si = assets_.sprite_info(c.sprite);
        w = si.width, h = si.height, ox = si.xorig, oy = si.yorig;
        img = image(c.sprite, 0, need);
    }
    if (!img.tex) return;
    int tw = 1, th = 1;
    SDL_QueryTexture(img.tex, nullptr, nullptr, &tw, &th);
    SDL_SetTextureBlendMode(img.tex, blend_);
    SDL_SetTextureColorMod(img.tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(img.tex, 255);
    verts_.clear();
    idx_.clear();
    soft_.clear();
    const bool add = blend_ == SDL_BLENDMODE_ADD;
    for (std::uint32_t i = 0; i < c.count; ++i) {
        const rt::ParticleQuad& p = q[i];
        SDL_Colour col = sdl_colour(p.colour, p.alpha);
        if (col.a == 0 || (add && col.r == 0 && col.g == 0 && col.b == 0)) continue;
        // How much of the image's opacity can reach the output: faint puffs show less of it.
        const double weight = col.a / 255.0 * (add ? std::max({col.r, col.g, col.b}) / 255.0 : 1.0);
        const Image f = sprite ? image(c.sprite, p.frame, need, weight) : img;
        if (f.r <= f.l || f.b <= f.t) continue;
        // Only the part of the image that is not transparent.
        const double lx0 = -ox + f.l * w, lx1 = -ox + f.r * w, ly0 = -oy + f.t * h, ly1 = -oy + f.b * h;
        const double cx[4] = {lx0, lx1, lx1, lx0}, cy[4] = {ly0, ly0, ly1, ly1};
        const float u0 = (f.src.x + f.l * f.src.w) / static_cast<float>(tw), u1 = (f.src.x + f.r * f.src.w) / static_cast<float>(tw);
        const float v0 = (f.src.y + f.t * f.src.h) / static_cast<float>(th), v1 = (f.src.y + f.b * f.src.h) / static_cast<float>(th);
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        double ca = std::cos(p.angle * kPi / 180), sa = std::sin(p.angle * kPi / 180);
        double px = m_.out_x(p.x), py = m_.out_y(p.y);
        int base = static_cast<int>(verts_.size());
        for (int k = 0; k < 4; ++k) {
            double lx = cx[k] * p.xscale, ly = cy[k] * p.yscale;
            // Counter-clockwise on a y-down screen.
            double rx = lx * ca + ly * sa, ry = -lx * sa + ly * ca;
            verts_.push_back({{static_cast<float>(px + rx * sx), static_cast<float>(py + ry * sy)}, col, {us[k], vs[k]}});
        }
        idx_.insert(idx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        if (soft_target_) {
            const SDL_Vertex* v = &verts_[static_cast<std::size_t>(base)];
            soft_.push_back({{v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x},
                             {v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y},
                             u0 * static_cast<float>(tw), v0 * static_cast<float>(th), u1 * static_cast<float>(tw),
                             v1 * static_cast<float>(th), col});
        }
    }
    if (!idx_.empty() && !soft_draw(img, add ? SoftMode::add : SoftMode::blend)) geometry(img.tex);
}

// --- text

Renderer::TextTex* Renderer::text_texture(bool bold, int px, const std::string& line) {
    std::string key;
    key.reserve(line.size() + 8);
    key += bold ? 'b' : 'r';
    key += std::to_string(px);
    key += ':';
    key += line;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = frame_no_;
        return &it->second;
    }
    TTF_Font* f = fonts_->font(bold, px);
    if (!f) return nullptr;
    // Rendered white and tinted at draw time: one texture serves every colour of the text.
    Surface s(TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!s) return nullptr;
    TextTex tt;
    tt.w = s->w;
    tt.h = s->h;
    tt.used = frame_no_;
    tt.tex = make_texture(r_, s);
    if (!tt.tex) return nullptr;
    if (soft_target_) tt.pixels = std::move(s);
    if (texts_.size() >= kMaxTexts) {
        // Drop what the last frames did not draw; if everything is in use, start over.
        std::erase_if(texts_, [this](const auto& kv) { return kv.second.used + 1 < frame_no_; });
        if (texts_.size() >= kMaxTexts) texts_.clear();
    }
    return &texts_.emplace(std::move(key), std::move(tt)).first->second;
}

void Renderer::text_px(const std::string& s, bool bold, int px, rt::Colour col, float alpha, rt::HAlign ha,
                       rt::VAlign va, double x, double y, double sep_px, double wrap_px, double xs, double ys,
                       double angle) {
    if (!fonts_ || s.empty()) return;
    TTF_Font* f = fonts_->font(bold, px);
    if (!f) return;
    std::vector<std::string> lines = layout_lines(*fonts_, f, s, wrap_px);
    double lh = sep_px >= 0 ? sep_px : fonts_->line_height(f);
    double block = lh * static_cast<double>(lines.size());
    double top = va == rt::VAlign::top ? 0 : va == rt::VAlign::middle ? -block / 2 : -block;
    SDL_Colour c = sdl_colour(col, alpha);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        TextTex* t = text_texture(bold, px, lines[i]);
        if (!t) continue;
        double left = ha == rt::HAlign::left ? 0 : ha == rt::HAlign::center ? -t->w / 2.0 : -static_cast<double>(t->w);
        Image img{t->tex.get(), {0, 0, static_cast<float>(t->w), static_cast<float>(t->h)}};
        img.pixels = t->pixels.get();
        image_ex(img, c, x, y, left, top + lh * static_cast<double>(i), t->w, t->h, xs, ys, angle);
    }
}

// --- primitives

void Renderer::set_blend(rt::Blend b) {
    blend_ = b == rt::Blend::add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_SetRenderDrawBlendMode(r_, blend_);
}

void Renderer::image_ex(const Image& img, SDL_Colour col, double ax, double ay, double offx, double offy, double w,
                        double h, double xs, double ys, double angle) {
    if (!img.tex || img.r <= img.l || img.b <= img.t) return;
    if (img.split && !soft_target_) {
        // The whole image's corners, clockwise from its top left.
        float xy[8];
        const double ca = std::cos(angle * kPi / 180), sa = std::sin(angle * kPi / 180);
        const double us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const double lx = (offx + us[k] * w) * xs, ly = (offy + vs[k] * h) * ys;
            xy[2 * k] = static_cast<float>(ax + lx * ca + ly * sa);
            xy[2 * k + 1] = static_cast<float>(ay - lx * sa + ly * ca);
        }
        const bool copy = img.opaque && blend_ == SDL_BLENDMODE_BLEND && col.a == 255 && angle == 0 &&
                          std::fabs(w * xs / img.src.w - 1) < 0.01 && std::fabs(h * ys / img.src.h - 1) < 0.01;
        split(*img.split, img.src, xy, col, copy ? SDL_BLENDMODE_NONE : blend_);
        return;
    }
    SDL_SetTextureBlendMode(img.tex, blend_);
    if (angle != 0) {
        // Turned: two triangles, which every renderer draws directly (the software one would
        // otherwise turn a copy of the image pixel by pixel).
        int tw = 1, th = 1;
        SDL_QueryTexture(img.tex, nullptr, nullptr, &tw, &th);
        const double ca = std::cos(angle * kPi / 180), sa = std::sin(angle * kPi / 180);
        const double us[4] = {img.l, img.r, img.r, img.l}, vs[4] = {img.t, img.t, img.b, img.b};
        SDL_Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            const double lx = (offx + us[k] * w) * xs, ly = (offy + vs[k] * h) * ys;
            // Counter-clockwise on a y-down screen.
            const double rx = lx * ca + ly * sa, ry = -lx * sa + ly * ca;
            v[k] = {{static_cast<float>(ax + rx), static_cast<float>(ay + ry)},
                    col,
                    {static_cast<float>((img.src.x + us[k] * img.src.w) / tw),
                     static_cast<float>((img.src.y + vs[k] * img.src.h) / th)}};
        }
        if (soft_target_) {
            soft_.assign(1, {{v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x},
                             {v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y},
                             static_cast<float>(img.src.x + img.l * img.src.w), static_cast<float>(img.src.y + img.t * img.src.h),
                             static_cast<float>(img.src.x + img.r * img.src.w), static_cast<float>(img.src.y + img.b * img.src.h),
                             col});
            if (soft_draw(img, blend_ == SDL_BLENDMODE_ADD ? SoftMode::add : SoftMode::blend)) return;
        }
        before_sdl();
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetTextureColorMod(img.tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(img.tex, 255);
        SDL_RenderGeometry(r_, img.tex, v, 4, idx, 6);
        return;
    }
    SDL_SetTextureColorMod(img.tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(img.tex, col.a);
    double x0 = ax + offx * xs, x1 = ax + (offx + w) * xs;
    double y0 = ay + offy * ys, y1 = ay + (offy + h) * ys;
    double left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1), bottom = std::max(y0, y1);
    if (snap_) {
        // The software renderer truncates the rectangle's corner and size separately, which
        // opens one-pixel gaps between images laid edge to edge.
        left = to_pixel(left), right = to_pixel(right), top = to_pixel(top), bottom = to_pixel(bottom);
    }
    const int flip = (xs < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ys < 0 ? SDL_FLIP_VERTICAL : 0);
    if (flip) {
        SDL_FRect dst{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                      static_cast<float>(bottom - top)};
        SDL_Rect s{static_cast<int>(img.src.x), static_cast<int>(img.src.y), static_cast<int>(img.src.w),
                   static_cast<int>(img.src.h)};
        SDL_FPoint centre{static_cast<float>(ax - dst.x), static_cast<float>(ay - dst.y)};
        before_sdl();
        SDL_RenderCopyExF(r_, img.tex, &s, &dst, 0, &centre, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // The box of whole texels that are not transparent, and where it lands. The software
    // renderer scales a part of an image with its own rounding: there it is trimmed only when
    // drawn one to one.
    const double kx = (right - left) / img.src.w, ky = (bottom - top) / img.src.h;
    const bool trim = !snap_ || (kx == 1 && ky == 1);
    const int s0 = trim ? static_cast<int>(std::floor(img.l * img.src.w)) : 0;
    const int s1 = trim ? static_cast<int>(std::ceil(img.r * img.src.w)) : static_cast<int>(img.src.w);
    const int t0 = trim ? static_cast<int>(std::floor(img.t * img.src.h)) : 0;
    const int t1 = trim ? static_cast<int>(std::ceil(img.b * img.src.h)) : static_cast<int>(img.src.h);
    SDL_Rect s{static_cast<int>(img.src.x) + s0, static_cast<int>(img.src.y) + t0, s1 - s0, t1 - t0};
    // Opaque art laid (about) one to one, a background, is copied, not blended: the same picture
    // for less work. Enlarged, its filtered edge would read the transparent gap around it.
    const bool copy = img.opaque && blend_ == SDL_BLENDMODE_BLEND && col.a == 255 && std::fabs(kx - 1) < 0.01 &&
                      std::fabs(ky - 1) < 0.01;
    SDL_FRect dst{static_cast<float>(left + s0 * kx), static_cast<float>(top + t0 * ky),
                  static_cast<float>((s1 - s0) * kx), static_cast<float>((t1 - t0) * ky)};
    if (snap_ && soft_target_) {
        // As SDL would: whole pixels, each sampled at its centre, the source's edge repeated.
        const auto x0 = static_cast<float>(static_cast<int>(dst.x)), y0 = static_cast<float>(static_cast<int>(dst.y));
        const auto x1 = x0 + static_cast<float>(static_cast<int>(dst.w)), y1 = y0 + static_cast<float>(static_cast<int>(dst.h));
        soft_.assign(1, {{x0, x1, x1, x0}, {y0, y0, y1, y1}, static_cast<float>(s.x), static_cast<float>(s.y),
                         static_cast<float>(s.x + s.w), static_cast<float>(s.y + s.h), col});
        const SoftMode mode = copy ? SoftMode::copy : blend_ == SDL_BLENDMODE_ADD ? SoftMode::add : SoftMode::blend;
        if (soft_draw(img, mode)) return;
    }
    if (copy) SDL_SetTextureBlendMode(img.tex, SDL_BLENDMODE_NONE);
    before_sdl();
    SDL_RenderCopyF(r_, img.tex, &s, &dst);
}

void Renderer::split(const SplitRaster& s, const SDL_FRect& src, const float (&xy)[8], SDL_Color col, SDL_BlendMode blend) {
    // Raster pixel (x, y) lands at corner 0, (x, y) - src's corner along the top and the left
    // edges, in src's size. Only the pixels inside src are drawn.
    const float ux = (xy[2] - xy[0]) / src.w, uy = (xy[3] - xy[1]) / src.w;
    const float vx = (xy[6] - xy[0]) / src.h, vy = (xy[7] - xy[1]) / src.h;
    const SDL_Rect inside{static_cast<int>(std::floor(src.x)), static_cast<int>(std::floor(src.y)),
                          static_cast<int>(std::ceil(src.x + src.w)) - static_cast<int>(std::floor(src.x)),
                          static_cast<int>(std::ceil(src.y + src.h)) - static_cast<int>(std::floor(src.y))};
    auto add = [&](const SDL_Rect& cell, float tu, float tv, float tw, float th) {
        SDL_Rect px;
        if (!SDL_IntersectRect(&cell, &inside, &px)) return;
        tu += static_cast<float>(px.x - cell.x), tv += static_cast<float>(px.y - cell.y);
        const int base = static_cast<int>(verts_.size());
        const int xs[4] = {px.x, px.x + px.w, px.x + px.w, px.x}, ys[4] = {px.y, px.y, px.y + px.h, px.y + px.h};
        for (int k = 0; k < 4; ++k) {
            const float x = static_cast<float>(xs[k]) - src.x, y = static_cast<float>(ys[k]) - src.y;
            verts_.push_back({{xy[0] + x * ux + y * vx, xy[1] + x * uy + y * vy},
                              col,
                              {(tu + static_cast<float>(xs[k] - px.x)) / tw, (tv + static_cast<float>(ys[k] - px.y)) / th}});
        }
        idx_.insert(idx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    // The quads added, drawn from one texture; the vertices carry the colour.
    auto draw = [&](SDL_Texture* t) {
        SDL_SetTextureBlendMode(t, blend);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        geometry(t);
        verts_.clear();
        idx_.clear();
    };
    verts_.clear();
    idx_.clear();
    // Runs of smooth cells from the base, whose pixels stand for 4 x 4 of the raster.
    const float bw = static_cast<float>(s.base_w * SplitRaster::kDown), bh = static_cast<float>(s.base_h * SplitRaster::kDown);
    for (const SplitRaster::Run& r : s.runs) {
        const SDL_Rect a = s.cell(r.c0, r.row), b = s.cell(r.c1 - 1, r.row);
        const SDL_Rect px{a.x, a.y, b.x + b.w - a.x, a.h};
        add(px, static_cast<float>(px.x), static_cast<float>(px.y), bw, bh);
    }
    draw(s.base.get());
    if (!s.sheet) return;
    for (const SplitRaster::Tile& t : s.tiles)
        add(s.cell(t.col, t.row), static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(s.sheet_w),
            static_cast<float>(s.sheet_h));
    draw(s.sheet.get());
}

void Renderer::quad(const Image& img, const SDL_FRect& src, const float (&xy)[8], SDL_Color col) {
    if (img.split && !soft_target_) {
        split(*img.split, src, xy, col, blend_);
        return;
    }
    SDL_Texture* t = img.tex;
    SDL_Vertex v[4];
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (t) {
        int tw = 1, th = 1;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        u0 = src.x / static_cast<float>(tw);
        v0 = src.y / static_cast<float>(th);
        u1 = (src.x + src.w) / static_cast<float>(tw);
        v1 = (src.y + src.h) / static_cast<float>(th);
        SDL_SetTextureBlendMode(t, blend_);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    before_sdl();
    for (int i = 0; i < 4; ++i) v[i] = {{xy[2 * i], xy[2 * i + 1]}, col, {uv[2 * i], uv[2 * i + 1]}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, t, v, 4, idx, 6);
}

bool Renderer::soft_draw(const Image& img, SoftMode mode) {
    if (!soft_target_ || !img.pixels || soft_.empty()) return false;
    // What SDL has queued lies under these.
    if (canvas_.empty()) SDL_RenderFlush(r_);
    canvas_.add(clip_, img.pixels, soft_.data(), soft_.size(), mode);
    return true;
}

void Renderer::set_clip(const SDL_Rect* r) {
    SDL_RenderSetClipRect(r_, r);
    if (r) clip_ = *r;
    else SDL_RenderGetViewport(r_, &clip_);
}

void Renderer::geometry(SDL_Texture* t) {
    before_sdl();
    SDL_RenderGeometry(r_, t, verts_.data(), static_cast<int>(verts_.size()), idx_.data(), static_cast<int>(idx_.size()));
}

void Renderer::ring_strip(double cx, double cy, double ky, const std::vector<std::pair<double, bool>>& rings,
                          SDL_Colour col) {
    const double outer = rings.back().first;
    const int n = std::clamp(static_cast<int>(std::ceil(2 * kPi * outer / 3)), 24, 360);
    SDL_Colour clear = col;
    clear.a = 0;
    verts_.clear();
    idx_.clear();
    for (const auto& [rad, solid] : rings)
        for (int i = 0; i < n; ++i) {
            double a = 2 * kPi * i / n;
            verts_.push_back({{static_cast<float>(cx + rad * std::cos(a)), static_cast<float>(cy + rad * ky * std::sin(a))},
                              solid ? col : clear,
                              {0, 0}});
        }
    for (int k = 0; k + 1 < static_cast<int>(rings.size()); ++k)
        for (int i = 0; i < n; ++i) {
            int a0 = k * n + i, a1 = k * n + (i + 1) % n, b0 = a0 + n, b1 = a1 + n;
            idx_.insert(idx_.end(), {a0, a1, b1, a0, b1, b0});
        }
    geometry(nullptr);
}

void Renderer::fill_rect_px(double x1, double y1, double x2, double y2, SDL_Color col) {
    before_sdl();
    SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
    // Whole pixels, so that rectangles laid edge to edge neither gap nor overlap.
    double l = to_pixel(std::min(x1, x2)), r = to_pixel(std::max(x1, x2));
    double t = to_pixel(std::min(y1, y2)), b = to_pixel(std::max(y1, y2));
    SDL_FRect f{static_cast<float>(l), static_cast<float>(t), static_cast<float>(r - l), static_cast<float>(b - t)};
    SDL_RenderFillRectF(r_, &f);
}

}  // namespace platform
