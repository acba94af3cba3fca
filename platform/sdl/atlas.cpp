#include "platform/sdl/atlas.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/render.hpp"
#include "platform/sdl/raster_cache.hpp"
#include "platform/sdl/svg_raster.hpp"

namespace platform {

namespace {

constexpr int kMaxCell = 2048;      // largest sub-image raster, per side
constexpr int kMaxSheetRow = 4096;  // sheet row width before wrapping to a new row
constexpr int kCellPad = 2;         // transparent gap so filtering never picks up a neighbour
// Sprites drawn enlarged are rasterised in half-octave steps, up to 8x.
constexpr int kMaxLevel = 6;
const double kLevelScale = std::sqrt(2.0);
constexpr double kRerasterRatio = 1.15;
// A raster serves up to this much enlarged: a background stretched over a view a fraction of a
// unit taller than its art is not rasterised at the next step up.
constexpr double kLevelSlack = 1.03;

double level_scale(int level) { return std::pow(kLevelScale, level); }

// One sub-image at w x h pixels: the data folder's PNG when there is one, else the SVG.
Surface load_frame(const std::filesystem::path& svg, const std::string& override_dir, int w, int h, bool large) {
    std::error_code ec;
    if (!override_dir.empty()) {
        auto png = std::filesystem::path(override_dir) / (svg.stem().string() + ".png");
        if (std::filesystem::is_regular_file(png, ec)) {
            if (SDL_Surface* raw = IMG_Load(png.string().c_str())) {
                Surface s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
                SDL_FreeSurface(raw);
                return s;
            }
        }
    }
    Surface s = rasterise_svg_cached(svg, w, h, large);
    if (!s) std::fprintf(stderr, "stillpoint: cannot load %s: %s\n", svg.string().c_str(), IMG_GetError());
    return s;
}

}  // namespace

AlphaBoxes alpha_boxes(const SDL_Surface& s, const SDL_Rect& cell) {
    constexpr int kLevels = AlphaBoxes::kLevels;
    AlphaBoxes b;
    std::fill(b.x0, b.x0 + kLevels, cell.w), std::fill(b.y0, b.y0 + kLevels, cell.h);
    std::fill(b.x1, b.x1 + kLevels, -1), std::fill(b.y1, b.y1 + kLevels, -1);
    // How many of the thresholds 1, 2, 4 ... 128 an opacity reaches.
    auto reached = [](Uint32 px) { return static_cast<int>(std::bit_width(px >> 24)); };
    for (int y = 0; y < cell.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + (cell.y + y) * s.pitch) + cell.x;
        if (b.opaque) {
            Uint32 all = 0xFF000000u;
            for (int x = 0; x < cell.w; ++x) all &= row[x];
            b.opaque = all == 0xFF000000u;
        }
        // Each threshold's first pixel from the left, then from the right; a scan stops once
        // every threshold the row reaches is found, which for opaque art is at its first pixel.
        int found = 0;
        for (int x = 0; x < cell.w && found < kLevels; ++x)
            for (const int n = reached(row[x]); found < n; ++found) b.x0[found] = std::min(b.x0[found], x);
        const int in_row = found;
        for (int k = 0; k < in_row; ++k) b.y0[k] = std::min(b.y0[k], y), b.y1[k] = y;
        found = 0;
        for (int x = cell.w - 1; x >= 0 && found < in_row; --x)
            for (const int n = std::min(reached(row[x]), in_row); found < n; ++found) b.x1[found] = std::max(b.x1[found], x);
    }
    return b;
}

SDL_Rect SpriteAtlases::Sheet::cell(int frame) const {
    return {(frame % cols) * (cell_w + kCellPad), (frame / cols) * (cell_h + kCellPad), cell_w, cell_h};
}

SpriteAtlases::SpriteAtlases(SDL_Renderer* r, const rt::Assets& assets, Shapes& shapes, bool keep_pixels)
    : r_(r), assets_(assets), shapes_(shapes), keep_pixels_(keep_pixels) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) == 0) {
        max_tex_w_ = info.max_texture_width;
        max_tex_h_ = info.max_texture_height;
    }
}

void SpriteAtlases::begin_frame(double ppu, int out_w, int out_h, std::uint64_t frame_no) {
    ppu_ = ppu;
    out_w_ = out_w;
    out_h_ = out_h;
    frame_no_ = frame_no;
    // A window being resized changes the scale every frame; rasterise again only once it
    // has moved far enough to show.
    if (sheet_ppu_ <= 0 || ppu_ > sheet_ppu_ * kRerasterRatio || ppu_ * kRerasterRatio < sheet_ppu_) {
        sheets_.clear();
        sheet_ppu_ = ppu_;
    }
    // A sheet whose sprite is no longer the art it was made from (the registry was replaced)
    // is made again.
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        Sheet& a = sheets_[i];
        if (!a.tex) continue;
        const auto id = static_cast<rt::SpriteId>(i);
        if (i >= assets_.sprite_count() || assets_.sprite_info(id).frames.empty() ||
            assets_.sprite_info(id).frames.front() != a.art)
            a = Sheet{};
    }
}

void SpriteAtlases::release_unused(std::uint64_t now, std::uint64_t frames, std::uint64_t keep) {
    for (Sheet& s : sheets_)
        if (s.tex && s.used != keep && s.used + frames < now) s = Sheet{};
}

std::size_t SpriteAtlases::bytes() const {
    std::size_t n = 0;
    for (const Sheet& s : sheets_)
        if (s.tex) n += static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h) * 4;
    return n;
}

std::size_t SpriteAtlases::sheets() const {
    return static_cast<std::size_t>(std::count_if(sheets_.begin(), sheets_.end(), [](const Sheet& s) { return s.tex != nullptr; }));
}

SpriteAtlases::Sheet SpriteAtlases::build(rt::SpriteId id, int level) const {
    const rt::SpriteInfo& si = assets_.sprite_info(id);
    Sheet a;
    a.level = level;
    double scale = sheet_ppu_ * level_scale(level);
    double w = std::max(1.0, si.width * scale), h = std::max(1.0, si.height * scale);
    // Never finer than the output itself, nor than one texture allows.
    const double limit = std::min<double>(kMaxCell, std::max(out_w_, out_h_) > 0 ? std::max(out_w_, out_h_) : kMaxCell);
    double fit = std::min(1.0, limit / std::max(w, h));
    const int n = static_cast<int>(si.frames.size());
    int rows = 1;
    for (;;) {
        a.cell_w = std::max(1, static_cast<int>(std::lround(w * fit)));
        a.cell_h = std::max(1, static_cast<int>(std::lround(h * fit)));
        a.cols = std::clamp(kMaxSheetRow / (a.cell_w + kCellPad), 1, n);
        rows = (n + a.cols - 1) / a.cols;
        // Many large frames can outgrow what the GPU takes in one texture.
        bool fits = (!max_tex_w_ || a.cols * (a.cell_w + kCellPad) <= max_tex_w_) &&
                    (!max_tex_h_ || rows * (a.cell_h + kCellPad) <= max_tex_h_);
        if (fits || (a.cell_w == 1 && a.cell_h == 1)) break;
        fit *= 0.75;
    }
    if (fit < 1) a.level = kMaxLevel;  // larger will not be sharper
    a.w = a.cols * (a.cell_w + kCellPad);
    a.h = rows * (a.cell_h + kCellPad);
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!sheet) return a;
    SDL_FillRect(sheet.get(), nullptr, 0);
    a.cells.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        SDL_Rect dst = a.cell(i);
        // Art about the size of the output (a background) is rasterised on several cores.
        const bool large = 2.0 * a.cell_w * a.cell_h >= static_cast<double>(out_w_) * out_h_;
        Surface f = load_frame(si.frames[static_cast<std::size_t>(i)], assets_.override_dir(), a.cell_w, a.cell_h, large);
        if (!f) f = Shapes::placeholder_surface(a.cell_w, a.cell_h);
        if (!f) continue;
        SDL_SetSurfaceBlendMode(f.get(), SDL_BLENDMODE_NONE);
        if (f->w == a.cell_w && f->h == a.cell_h) SDL_BlitSurface(f.get(), nullptr, sheet.get(), &dst);
        else SDL_SoftStretchLinear(f.get(), nullptr, sheet.get(), &dst);
        // Boxes of the pixels at least 1, 2, 4 ... 128 opaque, one pixel wider all round so that
        // filtering at their edges reads what it always did.
        const AlphaBoxes found = alpha_boxes(*sheet, dst);
        Sheet::Cell& c = a.cells[static_cast<std::size_t>(i)];
        c.opaque = found.opaque;
        static_assert(Sheet::Cell::kLevels == AlphaBoxes::kLevels);
        for (int k = 0; k < Sheet::Cell::kLevels; ++k) {
            Sheet::Box& b = c.box[k];
            if (found.x1[k] < 0) {
                b = {0, 0, 0, 0};
                continue;
            }
            b.l = static_cast<float>(std::max(0, found.x0[k] - 1)) / static_cast<float>(a.cell_w);
            b.t = static_cast<float>(std::max(0, found.y0[k] - 1)) / static_cast<float>(a.cell_h);
            b.r = static_cast<float>(std::min(a.cell_w, found.x1[k] + 2)) / static_cast<float>(a.cell_w);
            b.b = static_cast<float>(std::min(a.cell_h, found.y1[k] + 2)) / static_cast<float>(a.cell_h);
        }
    }
    a.tex = make_texture(r_, sheet);
    a.art = si.frames.front();
    if (keep_pixels_) a.pixels = std::move(sheet);
    return a;
}

Image SpriteAtlases::image(rt::SpriteId s, float frame, double scale, double weight) {
    const Image none = shapes_.placeholder_image();
    if (s < 0 || static_cast<std::size_t>(s) >= assets_.sprite_count()) return none;
    const rt::SpriteInfo& si = assets_.sprite_info(s);
    if (si.frames.empty()) return none;
    if (sheets_.size() <= static_cast<std::size_t>(s)) sheets_.resize(static_cast<std::size_t>(s) + 1);
    Sheet& a = sheets_[static_cast<std::size_t>(s)];
    int level = 0;
    while (level < kMaxLevel && level_scale(level) * kLevelSlack < scale) ++level;
    if (!a.tex || a.level < level) a = build(s, std::max(level, a.tex ? a.level : 0));
    if (!a.tex) return none;
    a.used = frame_no_;
    int n = static_cast<int>(si.frames.size());
    int f = static_cast<int>(std::floor(frame + 1e-6));
    f = ((f % n) + n) % n;
    SDL_Rect c = a.cell(f);
    const Sheet::Cell& k = a.cells[static_cast<std::size_t>(f)];
    // A pixel of opacity below 0.5 / weight changes no output pixel by half a step: the box of
    // those at least 2^level opaque shows all there is to see.
    int faint = 0;
    while (faint + 1 < Sheet::Cell::kLevels && weight * (2 << faint) <= 0.5) ++faint;
    const Sheet::Box& b = k.box[faint];
    return {a.tex.get(),
            {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w), static_cast<float>(c.h)},
            b.l, b.t, b.r, b.b, k.opaque, a.pixels.get()};
}

}  // namespace platform
