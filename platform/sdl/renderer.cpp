#include "platform/sdl/renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/sdl/fonts.hpp"
#include "runtime/assets.hpp"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kShapePx = 128;      // built-in shape textures, per side
constexpr int kMaxCell = 2048;     // largest sub-image raster, per side
constexpr int kMaxAtlasRow = 4096; // atlas row width before wrapping to a new row
constexpr int kCellPad = 2;        // transparent gap so filtering never picks up a neighbour
constexpr int kMaxLevel = 3;       // sprites drawn enlarged are rasterised at up to 8x
constexpr std::size_t kMaxTexts = 768;
constexpr double kRerasterRatio = 1.15;
constexpr double kMaxTextGrow = 8;
constexpr double kFeather = 0.5;   // half the soft edge of lines and circles, output pixels

SDL_Colour sdl_colour(rt::Colour c, double alpha) {
    double a = std::clamp(alpha, 0.0, 1.0);
    return {c.r, c.g, c.b, static_cast<Uint8>(std::lround(a * 255))};
}

// Nearest whole pixel. Edges that are equal but for float rounding (a stretched piece's end and
// the next piece's start, often on a half pixel) must land on the same one.
double to_pixel(double v) { return std::round(std::round(v * 1024) / 1024); }

double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A white image whose alpha comes from f(u, v), u and v in [-1, 1], 4x4 supersampled.
SDL_Surface* alpha_surface(int w, int h, const std::function<double(double, double)>& f) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            double a = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    double u = ((x + (sx + 0.5) / 4) / w) * 2 - 1;
                    double v = ((y + (sy + 0.5) / 4) / h) * 2 - 1;
                    a += std::clamp(f(u, v), 0.0, 1.0);
                }
            auto A = static_cast<Uint32>(std::lround(a / 16 * 255));
            row[x] = (A << 24) | 0xFFFFFFu;
        }
    }
    return s;
}

bool in_star(double u, double v) {
    // Five points, the top one up; even-odd test against the ten-corner outline.
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 ? 0.42 : 0.98;
        double a = -kPi / 2 + i * kPi / 5;
        px[i] = r * std::cos(a);
        py[i] = r * std::sin(a);
    }
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > v) != (py[j] > v) && u < (px[j] - px[i]) * (v - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
    return in;
}

double shape_alpha(rt::Shape s, double u, double v) {
    double r = std::sqrt(u * u + v * v);
    switch (s) {
        case rt::Shape::flare: {
            // A soft glow with a brighter core, fading to nothing at the edge.
            double fall = std::max(0.0, 1 - r);
            return 0.75 * fall * fall + 0.25 * std::exp(-r * r * 30);
        }
        case rt::Shape::star: return in_star(u, v) ? 1 : 0;
        case rt::Shape::disc: return 1 - smoothstep(0.94, 1.0, r);
        case rt::Shape::ring: return smoothstep(0.62, 0.7, r) * (1 - smoothstep(0.92, 1.0, r));
        case rt::Shape::spark: {
            double rays = std::max(std::exp(-u * u * 400) * (1 - std::fabs(v)), std::exp(-v * v * 400) * (1 - std::fabs(u)));
            return std::max(rays, std::exp(-r * r * 20));
        }
    }
    return 0;
}

// The stand-in for art that is missing: a soft grey rounded rectangle filling the image.
double placeholder_alpha(double u, double v) {
    const double k = 0.75, rad = 1 - k;  // the corners' radius, as a fraction of the half size
    double dx = std::max(std::fabs(u) - k, 0.0), dy = std::max(std::fabs(v) - k, 0.0);
    double d = std::sqrt(dx * dx + dy * dy);
    return 0.8 * (1 - smoothstep(rad - 0.06, rad, d));
}

SDL_Texture* make_texture(SDL_Renderer* r, SDL_Surface* s, bool tint_grey = false) {
    if (!s) return nullptr;
    if (tint_grey) SDL_SetSurfaceColorMod(s, 170, 170, 170);
    SDL_Texture* t = nullptr;
    if (tint_grey) {
        // Colour mod does not survive into the texture; bake it in.
        SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(s, nullptr, g, nullptr);
        t = SDL_CreateTextureFromSurface(r, g);
        SDL_FreeSurface(g);
    } else {
        t = SDL_CreateTextureFromSurface(r, s);
    }
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

// One sub-image at w x h pixels: the data folder's PNG when there is one, else the SVG.
SDL_Surface* load_frame(const std::string& override_dir, const std::filesystem::path& svg, int w, int h) {
    SDL_Surface* raw = nullptr;
    std::error_code ec;
    if (!override_dir.empty()) {
        auto png = std::filesystem::path(override_dir) / (svg.stem().string() + ".png");
        if (std::filesystem::is_regular_file(png, ec)) raw = IMG_Load(png.string().c_str());
    }
    if (!raw) {
        if (SDL_RWops* rw = SDL_RWFromFile(svg.string().c_str(), "rb")) {
            raw = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    }
    if (!raw) {
        std::fprintf(stderr, "stillpoint: cannot load %s: %s\n", svg.string().c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

}  // namespace

SDL_Rect Renderer::Atlas::cell(int frame) const {
    return {(frame % cols) * (cell_w + kCellPad), (frame / cols) * (cell_h + kCellPad), cell_w, cell_h};
}

Renderer::Renderer(SDL_Renderer* r, const rt::Assets& assets) : r_(r), assets_(assets), fonts_(Fonts::get()) {
    for (int i = 0; i < 5; ++i) {
        auto s = static_cast<rt::Shape>(i);
        shapes_[static_cast<std::size_t>(i)] =
            make_texture(r_, alpha_surface(kShapePx, kShapePx, [s](double u, double v) { return shape_alpha(s, u, v); }));
    }
    placeholder_ = make_texture(r_, alpha_surface(64, 64, placeholder_alpha), true);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) == 0) {
        max_tex_w_ = info.max_texture_width;
        max_tex_h_ = info.max_texture_height;
        snap_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

Renderer::~Renderer() {
    for (auto* t : shapes_)
        if (t) SDL_DestroyTexture(t);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    for (auto& a : atlases_)
        if (a.tex) SDL_DestroyTexture(a.tex);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
}

Renderer::Atlas Renderer::build_atlas(rt::SpriteId s, int level) {
    const rt::SpriteInfo& si = assets_.sprite_info(s);
    Atlas a;
    a.level = level;
    double scale = atlas_ppu_ * std::ldexp(1.0, level);
    double w = std::max(1.0, si.width * scale), h = std::max(1.0, si.height * scale);
    double fit = std::min(1.0, kMaxCell / std::max(w, h));
    const int n = static_cast<int>(si.frames.size());
    int rows = 1;
    for (;;) {
        a.cell_w = std::max(1, static_cast<int>(std::lround(w * fit)));
        a.cell_h = std::max(1, static_cast<int>(std::lround(h * fit)));
        a.cols = std::clamp(kMaxAtlasRow / (a.cell_w + kCellPad), 1, n);
        rows = (n + a.cols - 1) / a.cols;
        // Many large frames can outgrow what the GPU takes in one texture.
        bool fits = (!max_tex_w_ || a.cols * (a.cell_w + kCellPad) <= max_tex_w_) &&
                    (!max_tex_h_ || rows * (a.cell_h + kCellPad) <= max_tex_h_);
        if (fits || (a.cell_w == 1 && a.cell_h == 1)) break;
        fit *= 0.75;
    }
    if (fit < 1) a.level = kMaxLevel;  // larger will not be sharper
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, a.cols * (a.cell_w + kCellPad), rows * (a.cell_h + kCellPad),
                                                        32, SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) return a;
    SDL_FillRect(sheet, nullptr, 0);
    for (int i = 0; i < n; ++i) {
        SDL_Rect dst = a.cell(i);
        SDL_Surface* f = load_frame(assets_.override_dir(), si.frames[static_cast<std::size_t>(i)], a.cell_w, a.cell_h);
        if (!f) f = alpha_surface(a.cell_w, a.cell_h, placeholder_alpha);
        if (!f) continue;
        SDL_SetSurfaceBlendMode(f, SDL_BLENDMODE_NONE);
        if (f->w == a.cell_w && f->h == a.cell_h) SDL_BlitSurface(f, nullptr, sheet, &dst);
        else SDL_SoftStretchLinear(f, nullptr, sheet, &dst);
        SDL_FreeSurface(f);
    }
    a.tex = make_texture(r_, sheet);
    return a;
}

Renderer::Image Renderer::sprite_image(rt::SpriteId s, float frame, double scale_needed) {
    const SDL_FRect whole{0, 0, 64, 64};
    if (s < 0 || static_cast<std::size_t>(s) >= assets_.sprite_count()) return {placeholder_, whole};
    const rt::SpriteInfo& si = assets_.sprite_info(s);
    if (si.frames.empty()) return {placeholder_, whole};
    // A window being resized changes the scale every frame; rasterise again only once it
    // has moved far enough to show.
    if (atlas_ppu_ <= 0 || ppu_ > atlas_ppu_ * kRerasterRatio || ppu_ * kRerasterRatio < atlas_ppu_) {
        for (auto& a : atlases_)
            if (a.tex) SDL_DestroyTexture(a.tex);
        atlases_.clear();
        atlas_ppu_ = ppu_;
    }
    if (atlases_.size() <= static_cast<std::size_t>(s)) atlases_.resize(static_cast<std::size_t>(s) + 1);
    Atlas& a = atlases_[static_cast<std::size_t>(s)];
    int level = 0;
    while (level < kMaxLevel && std::ldexp(1.0, level) < scale_needed - 1e-6) ++level;
    if (!a.tex || a.level < level) {
        if (a.tex) SDL_DestroyTexture(a.tex);
        a = build_atlas(s, std::max(level, a.tex ? a.level : 0));
    }
    if (!a.tex) return {placeholder_, whole};
    int n = static_cast<int>(si.frames.size());
    int f = static_cast<int>(std::floor(frame + 1e-6));
    f = ((f % n) + n) % n;
    SDL_Rect c = a.cell(f);
    return {a.tex, {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w), static_cast<float>(c.h)}};
}

void Renderer::set_blend(rt::Blend b) {
    blend_ = b == rt::Blend::add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_SetRenderDrawBlendMode(r_, blend_);
}

void Renderer::copy_ex(SDL_Texture* t, const SDL_FRect& src, double ax, double ay, double offx, double offy, double w,
                       double h, double xs, double ys, double angle) {
    // The image spans anchor + (off + [0, size]) * scale, then turns about the anchor.
    double x0 = ax + offx * xs, x1 = ax + (offx + w) * xs;
    double y0 = ay + offy * ys, y1 = ay + (offy + h) * ys;
    double left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1), bottom = std::max(y0, y1);
    if (snap_ && angle == 0) {
        // The software renderer truncates the rectangle's corner and size separately, which
        // opens one-pixel gaps between images laid edge to edge.
        left = to_pixel(left), right = to_pixel(right), top = to_pixel(top), bottom = to_pixel(bottom);
    }
    SDL_FRect dst{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                  static_cast<float>(bottom - top)};
    SDL_Rect s{static_cast<int>(src.x), static_cast<int>(src.y), static_cast<int>(src.w), static_cast<int>(src.h)};
    SDL_SetTextureBlendMode(t, blend_);
    int flip = (xs < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ys < 0 ? SDL_FLIP_VERTICAL : 0);
    if (angle == 0 && flip == 0) {
        SDL_RenderCopyF(r_, t, &s, &dst);
        return;
    }
    SDL_FPoint centre{static_cast<float>(ax - dst.x), static_cast<float>(ay - dst.y)};
    // Screen angles run counter-clockwise; SDL's run clockwise.
    SDL_RenderCopyExF(r_, t, &s, &dst, -angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

void Renderer::quad(SDL_Texture* t, const SDL_FRect& src, const float (&xy)[8], SDL_Color col) {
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
    for (int i = 0; i < 4; ++i) v[i] = {{xy[2 * i], xy[2 * i + 1]}, col, {uv[2 * i], uv[2 * i + 1]}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, t, v, 4, idx, 6);
}

void Renderer::geometry(SDL_Texture* t) {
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
    SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
    // Whole pixels, so that rectangles laid edge to edge neither gap nor overlap.
    double l = to_pixel(std::min(x1, x2)), r = to_pixel(std::max(x1, x2));
    double t = to_pixel(std::min(y1, y2)), b = to_pixel(std::max(y1, y2));
    SDL_FRect f{static_cast<float>(l), static_cast<float>(t), static_cast<float>(r - l), static_cast<float>(b - t)};
    SDL_RenderFillRectF(r_, &f);
}

void Renderer::draw_cmd(const rt::DrawList& list, const rt::DrawCmd& c) {
    set_blend(c.blend);
    const double sx = m_.sx(), sy = m_.sy();
    switch (c.kind) {
        case rt::CmdKind::sprite: {
            const rt::SpriteInfo& si = assets_.sprite_info(c.sprite);
            Image img = sprite_image(c.sprite, c.frame, std::max(std::fabs(c.xscale), std::fabs(c.yscale)));
            SDL_Colour col = sdl_colour(c.colour, c.alpha);
            SDL_SetTextureColorMod(img.tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(img.tex, col.a);
            copy_ex(img.tex, img.src, m_.out_x(c.x), m_.out_y(c.y), -si.xorig * sx, -si.yorig * sy, si.width * sx,
                    si.height * sy, c.xscale, c.yscale, c.angle);
            break;
        }
        case rt::CmdKind::sprite_stretched: {
            const rt::SpriteInfo& si = assets_.sprite_info(c.sprite);
            double need = std::max(std::fabs(c.w) / si.width, std::fabs(c.h) / si.height);
            Image img = sprite_image(c.sprite, c.frame, need);
            SDL_Colour col = sdl_colour(c.colour, c.alpha);
            SDL_SetTextureColorMod(img.tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(img.tex, col.a);
            copy_ex(img.tex, img.src, m_.out_x(c.x), m_.out_y(c.y), 0, 0, std::fabs(c.w) * sx, std::fabs(c.h) * sy,
                    c.w < 0 ? -1 : 1, c.h < 0 ? -1 : 1, 0);
            break;
        }
        case rt::CmdKind::sprite_part: {
            const rt::SpriteInfo& si = assets_.sprite_info(c.sprite);
            // Only the part of the source that lies on the image is drawn.
            double l = std::max<double>(c.sx, 0), t = std::max<double>(c.sy, 0);
            double r = std::min<double>(c.sx + c.sw, si.width), b = std::min<double>(c.sy + c.sh, si.height);
            if (r <= l || b <= t) break;
            Image img = sprite_image(c.sprite, c.frame, std::max(std::fabs(c.xscale), std::fabs(c.yscale)));
            double kx = img.src.w / si.width, ky = img.src.h / si.height;
            SDL_FRect src{static_cast<float>(img.src.x + l * kx), static_cast<float>(img.src.y + t * ky),
                          static_cast<float>((r - l) * kx), static_cast<float>((b - t) * ky)};
            // On whole pixels: the pieces of a panel share edges, and fractional shared edges
            // leave seams (the software rasteriser drops the pixels on them).
            double x0 = to_pixel(m_.out_x(c.x + (l - c.sx) * c.xscale));
            double y0 = to_pixel(m_.out_y(c.y + (t - c.sy) * c.yscale));
            double x1 = to_pixel(m_.out_x(c.x + (r - c.sx) * c.xscale));
            double y1 = to_pixel(m_.out_y(c.y + (b - c.sy) * c.yscale));
            const float xy[8] = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                                 static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1),
                                 static_cast<float>(x0), static_cast<float>(y1)};
            quad(img.tex, src, xy, sdl_colour(c.colour, c.alpha));
            break;
        }
        case rt::CmdKind::rect: {
            SDL_Colour col = sdl_colour(c.colour, c.alpha);
            double x1 = m_.out_x(std::min(c.x, c.x2)), x2 = m_.out_x(std::max(c.x, c.x2));
            double y1 = m_.out_y(std::min(c.y, c.y2)), y2 = m_.out_y(std::max(c.y, c.y2));
            if (!c.outline) {
                fill_rect_px(x1, y1, x2, y2, col);
                break;
            }
            double th = std::max(1.0, sx);
            fill_rect_px(x1, y1, x2, y1 + th, col);
            fill_rect_px(x1, y2 - th, x2, y2, col);
            fill_rect_px(x1, y1 + th, x1 + th, y2 - th, col);
            fill_rect_px(x2 - th, y1 + th, x2, y2 - th, col);
            break;
        }
        case rt::CmdKind::line: {
            double x1 = m_.out_x(c.x), y1 = m_.out_y(c.y), x2 = m_.out_x(c.x2), y2 = m_.out_y(c.y2);
            double len = std::hypot(x2 - x1, y2 - y1);
            if (len <= 0) break;
            double half = std::max(1.0, c.w * sx) / 2;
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
            break;
        }
        case rt::CmdKind::circle: {
            double cx = m_.out_x(c.x), cy = m_.out_y(c.y);
            double r = std::fabs(c.w) * sx, ky = sy / sx;
            if (r <= 0) break;
            SDL_Colour col = sdl_colour(c.colour, c.alpha);
            // Rings from the inside out, each (radius, opaque?); a soft pixel at every edge.
            std::vector<std::pair<double, bool>> rings;
            if (!c.outline) {
                rings = {{0, true}, {std::max(0.0, r - kFeather), true}, {r + kFeather, false}};
            } else {
                double inner = std::max(0.0, r - std::max(1.0, sx));
                rings = {{std::max(0.0, inner - kFeather), false}, {inner + kFeather, true},
                         {std::max(inner + kFeather, r - kFeather), true}, {r + kFeather, false}};
            }
            ring_strip(cx, cy, ky, rings, col);
            break;
        }
        case rt::CmdKind::text: draw_text(list, c); break;
        case rt::CmdKind::particles: {
            if (c.count == 0) break;
            double w = kShapeSize, h = kShapeSize, ox = w / 2, oy = h / 2;
            const rt::ParticleQuad* q = list.quads.data() + c.first;
            const bool sprite = c.sprite != rt::kNoSprite;
            double need = 1;
            for (std::uint32_t i = 0; i < c.count; ++i)
                need = std::max({need, static_cast<double>(std::fabs(q[i].xscale)), static_cast<double>(std::fabs(q[i].yscale))});
            SDL_Texture* tex = shapes_[static_cast<std::size_t>(c.shape)];
            if (sprite) {
                const rt::SpriteInfo& si = assets_.sprite_info(c.sprite);
                w = si.width, h = si.height, ox = si.xorig, oy = si.yorig;
                tex = sprite_image(c.sprite, 0, need).tex;
            }
            if (!tex) break;
            int tw = 1, th = 1;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            SDL_SetTextureBlendMode(tex, blend_);
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            verts_.clear();
            idx_.clear();
            const double cx[4] = {-ox, w - ox, w - ox, -ox}, cy[4] = {-oy, -oy, h - oy, h - oy};
            for (std::uint32_t i = 0; i < c.count; ++i) {
                const rt::ParticleQuad& p = q[i];
                SDL_FRect src{0, 0, static_cast<float>(tw), static_cast<float>(th)};
                if (sprite) src = sprite_image(c.sprite, p.frame, need).src;
                const float u0 = src.x / static_cast<float>(tw), v0 = src.y / static_cast<float>(th);
                const float u1 = (src.x + src.w) / static_cast<float>(tw), v1 = (src.y + src.h) / static_cast<float>(th);
                const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
                double ca = std::cos(p.angle * kPi / 180), sa = std::sin(p.angle * kPi / 180);
                double px = m_.out_x(p.x), py = m_.out_y(p.y);
                SDL_Colour col = sdl_colour(p.colour, p.alpha);
                int base = static_cast<int>(verts_.size());
                for (int k = 0; k < 4; ++k) {
                    double lx = cx[k] * p.xscale, ly = cy[k] * p.yscale;
                    // Counter-clockwise on a y-down screen.
                    double rx = lx * ca + ly * sa, ry = -lx * sa + ly * ca;
                    verts_.push_back({{static_cast<float>(px + rx * sx), static_cast<float>(py + ry * sy)}, col, {us[k], vs[k]}});
                }
                idx_.insert(idx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            geometry(tex);
            break;
        }
    }
}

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
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    TextTex tt;
    tt.w = s->w;
    tt.h = s->h;
    tt.used = frame_no_;
    tt.tex = make_texture(r_, s);
    if (!tt.tex) return nullptr;
    if (texts_.size() >= kMaxTexts) {
        // Drop what the last frames did not draw; if everything is in use, start over.
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (it->second.used + 1 < frame_no_) {
                SDL_DestroyTexture(it->second.tex);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
        if (texts_.size() >= kMaxTexts) {
            for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
            texts_.clear();
        }
    }
    return &texts_.emplace(std::move(key), tt).first->second;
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
        SDL_SetTextureColorMod(t->tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t->tex, c.a);
        copy_ex(t->tex, {0, 0, static_cast<float>(t->w), static_cast<float>(t->h)}, x, y, left,
                top + lh * static_cast<double>(i), t->w, t->h, xs, ys, angle);
    }
}

void Renderer::draw_text(const rt::DrawList& list, const rt::DrawCmd& c) {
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

void Renderer::draw_ads(const FrameView& fv) {
    set_blend(rt::Blend::normal);
    const double dw = fv.display_w, dh = fv.display_h, k = m_.ds;
    auto rect = [&](double x1, double y1, double x2, double y2, SDL_Colour col) {
        fill_rect_px(m_.disp_x(x1), m_.disp_y(y1), m_.disp_x(x2), m_.disp_y(y2), col);
    };
    auto label = [&](const char* s, bool bold, double size, rt::Colour col, rt::HAlign ha, double x, double y) {
        text_px(s, bold, std::max(1, static_cast<int>(std::lround(size * k))), col, 1, ha, rt::VAlign::middle,
                m_.disp_x(x), m_.disp_y(y), -1, -1, 1, 1, 0);
    };
    if (fv.banner_h > 0 && !fv.interstitial) {
        const double bh = fv.banner_h, top = dh - bh, mid = top + bh / 2;
        rect(0, top, dw, dh, {238, 238, 234, 255});
        rect(0, top, dw, top + std::max(1.0, bh * 0.03), {196, 196, 190, 255});
        const double pad = bh * 0.22;
        rect(pad, mid - bh * 0.22, pad + bh * 0.7, mid + bh * 0.22, {232, 184, 64, 255});
        label("Ad", true, bh * 0.3, {60, 48, 20}, rt::HAlign::center, pad + bh * 0.35, mid);
        label("Test banner", false, bh * 0.36, {96, 96, 96}, rt::HAlign::center, dw / 2, mid);
    }
    if (fv.interstitial) {
        rect(0, 0, dw, dh, {18, 20, 26, 255});
        const double cw = dw * 0.82, ch = dh * 0.5, x1 = (dw - cw) / 2, y1 = (dh - ch) / 2;
        rect(x1, y1, x1 + cw, y1 + ch, {246, 246, 242, 255});
        rect(x1, y1, x1 + cw, y1 + ch * 0.06, {232, 184, 64, 255});
        label("Interstitial ad", true, dw * 0.075, {40, 40, 44}, rt::HAlign::center, dw / 2, dh / 2 - ch * 0.08);
        label("Tap to close", false, dw * 0.045, {110, 110, 110}, rt::HAlign::center, dw / 2, dh / 2 + ch * 0.12);
    }
}

void Renderer::frame(const rt::DrawList& list, const FrameView& fv, int out_w, int out_h) {
    ++frame_no_;
    m_ = Mapping::make(fv, out_w, out_h);
    ppu_ = m_.sx();
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    // Nothing of the app spills into the bars around a letterboxed surface.
    SDL_Rect app{static_cast<int>(std::lround(m_.disp_x(m_.ax0))), static_cast<int>(std::lround(m_.disp_y(m_.ay0))),
                 static_cast<int>(std::lround(m_.app_w * m_.ds)), static_cast<int>(std::lround(m_.app_h * m_.ds))};
    SDL_RenderSetClipRect(r_, &app);
    for (const rt::DrawCmd& c : list.cmds) draw_cmd(list, c);
    SDL_RenderSetClipRect(r_, nullptr);
    draw_ads(fv);
}

}  // namespace platform
