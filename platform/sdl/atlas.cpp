#include "platform/sdl/atlas.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/render.hpp"
#include "platform/sdl/raster_cache.hpp"
#include "platform/sdl/svg_raster.hpp"

namespace platform {

namespace {

constexpr int kMaxCell = 2048;      // largest sub-image raster, per side
constexpr int kMaxSheetRow = 4096;  // sheet row width before wrapping to a new row
// Sprites are rasterised in half-octave steps of the size they are drawn at: from an eighth of
// their own size up to 8x.
constexpr int kMinLevel = -6, kMaxLevel = 6;
const double kLevelScale = std::sqrt(2.0);
constexpr double kRerasterRatio = 1.15;
// A raster serves up to this much enlarged: a background stretched over a view a fraction of a
// unit taller than its art is not rasterised at the next step up.
constexpr double kLevelSlack = 1.03;

double level_scale(int level) { return std::pow(kLevelScale, level); }

// The level whose raster is sharp enough for drawing at `scale` times the size.
int level_for(double scale) {
    int level = kMinLevel;
    while (level < kMaxLevel && level_scale(level) * kLevelSlack < scale) ++level;
    return level;
}

// Parts, mostly stretched over a size of their own, go in finer steps: eighth octaves, up to 8x.
constexpr int kPieceSteps = 8, kMaxPieceLevel = 3 * kPieceSteps;
double piece_scale(int level) { return std::exp2(static_cast<double>(level) / kPieceSteps); }
int piece_level_for(double scale) {
    int level = 0;
    while (level < kMaxPieceLevel && piece_scale(level) * kLevelSlack < scale) ++level;
    return level;
}

// The data folder's PNG in place of the SVG, when there is one.
std::filesystem::path override_of(const std::filesystem::path& svg, const std::string& override_dir) {
    std::error_code ec;
    if (override_dir.empty()) return {};
    auto png = std::filesystem::path(override_dir) / (svg.stem().string() + ".png");
    return std::filesystem::is_regular_file(png, ec) ? png : std::filesystem::path();
}

// One sub-image at w x h pixels: the data folder's PNG when there is one, else the SVG.
Surface load_frame(const std::filesystem::path& svg, const std::string& override_dir, int w, int h, bool large) {
    if (auto png = override_of(svg, override_dir); !png.empty()) {
        if (SDL_Surface* raw = IMG_Load(png.string().c_str())) {
            Surface s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
            SDL_FreeSurface(raw);
            return s;
        }
    }
    Surface s = rasterise_svg_cached(svg, w, h, large);
    if (!s) std::fprintf(stderr, "stillpoint: cannot load %s: %s\n", svg.string().c_str(), IMG_GetError());
    return s;
}

}  // namespace

AlphaBoxes::AlphaBoxes(int w, int h) {
    std::fill(x0, x0 + kLevels, w), std::fill(y0, y0 + kLevels, h);
    std::fill(x1, x1 + kLevels, -1), std::fill(y1, y1 + kLevels, -1);
}

void AlphaBoxes::add_row(const Uint32* row, int w, int y) {
    // How many of the thresholds 1, 2, 4 ... 128 an opacity reaches.
    auto reached = [](Uint32 px) { return static_cast<int>(std::bit_width(px >> 24)); };
    if (opaque) {
        Uint32 all = 0xFF000000u;
        for (int x = 0; x < w; ++x) all &= row[x];
        opaque = all == 0xFF000000u;
    }
    // Each threshold's first pixel from the left, then from the right; a scan stops once
    // every threshold the row reaches is found, which for opaque art is at its first pixel.
    int found = 0;
    for (int x = 0; x < w && found < kLevels; ++x)
        for (const int n = reached(row[x]); found < n; ++found) x0[found] = std::min(x0[found], x);
    const int in_row = found;
    // Rows come in order: the last one reaching a threshold is its bottom.
    for (int k = 0; k < in_row; ++k) y0[k] = std::min(y0[k], y), y1[k] = y;
    found = 0;
    for (int x = w - 1; x >= 0 && found < in_row; --x)
        for (const int n = std::min(reached(row[x]), in_row); found < n; ++found) x1[found] = std::max(x1[found], x);
}

AlphaBoxes alpha_boxes(const SDL_Surface& s, const SDL_Rect& cell) {
    AlphaBoxes b(cell.w, cell.h);
    for (int y = 0; y < cell.h; ++y)
        b.add_row(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + (cell.y + y) * s.pitch) + cell.x, cell.w, y);
    return b;
}

std::vector<SDL_Rect> SheetGrid::gaps() const {
    std::vector<SDL_Rect> g;
    for (int c = 0; c < cols; ++c) g.push_back({c * (cell_w + kPad) + cell_w, 0, kPad, h()});
    for (int r = 0; r < rows(); ++r) g.push_back({0, r * (cell_h + kPad) + cell_h, w(), kPad});
    for (int i = n; i < rows() * cols; ++i) g.push_back(cell(i));
    return g;
}

namespace {

// Texture memory of a sheet or piece: its texture, or its split parts.
template <typename Art>
std::size_t held_bytes(const Art& a) {
    return (a.tex ? static_cast<std::size_t>(a.w) * static_cast<std::size_t>(a.h) * 4 : 0) + (a.split ? a.split->bytes() : 0);
}

}  // namespace

std::size_t SpriteAtlases::Sheet::bytes() const { return held_bytes(*this); }
std::size_t SpriteAtlases::Piece::bytes() const { return held_bytes(*this); }

SheetGrid SpriteAtlases::Sheet::grid() const { return {static_cast<int>(cells.size()), cols, cell_w, cell_h}; }
SDL_Rect SpriteAtlases::Sheet::cell(int frame) const { return grid().cell(frame); }

void return_freed_memory() {
#if defined(__GLIBC__)
    // By default glibc raises its threshold for mapping a block of its own each time such a
    // block is freed, and the next rasters and textures then come from a heap that keeps what
    // is freed.
    static const bool fixed = mallopt(M_MMAP_THRESHOLD, 128 * 1024) != 0;
    (void)fixed;
    malloc_trim(0);
#endif
}

SpriteAtlases::SpriteAtlases(SDL_Renderer* r, const rt::Assets& assets, Shapes& shapes, bool keep_pixels, bool split_large)
    : r_(r), assets_(assets), shapes_(shapes), keep_pixels_(keep_pixels), split_large_(split_large) {
    return_freed_memory();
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
        pieces_.clear();
        sheet_ppu_ = ppu_;
    }
    // A sheet whose sprite is no longer the art it was made from (the registry was replaced)
    // is made again.
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        Sheet& a = sheets_[i];
        if (!a.made()) continue;
        const auto id = static_cast<rt::SpriteId>(i);
        if (i >= assets_.sprite_count() || assets_.sprite_info(id).frames.empty() ||
            assets_.sprite_info(id).frames.front() != a.art) {
            a = Sheet{};
            if (i < pieces_.size()) pieces_[i] = Pieces{};
        }
    }
}

bool SpriteAtlases::release_unused(std::uint64_t now, std::uint64_t frames, std::uint64_t keep, std::size_t idle_bytes) {
    const std::size_t held = sheets();
    release_idle(idle_bytes, [&](std::size_t, std::uint64_t used) { return used == keep; });
    for (Sheet& s : sheets_)
        if (s.made() && s.used != keep && s.used + frames < now) s = Sheet{};
    for (Pieces& p : pieces_)
        std::erase_if(p.list, [&](const Piece& k) { return k.used != keep && k.used + frames < now; });
    return sheets() < held;
}

bool SpriteAtlases::make_room(const std::vector<rt::SpriteId>& drawn, std::size_t idle_bytes) {
    std::vector<bool> in(std::max(sheets_.size(), pieces_.size()), false);
    bool makes = false;
    for (const rt::SpriteId id : drawn) {
        const auto i = static_cast<std::size_t>(id);
        if (id < 0 || i >= assets_.sprite_count()) continue;
        if (i >= in.size()) {
            makes = true;  // never drawn before
            continue;
        }
        in[i] = true;
        makes = makes || !((i < sheets_.size() && sheets_[i].made()) || (i < pieces_.size() && !pieces_[i].list.empty()));
    }
    if (!makes) return false;
    const std::size_t held = sheets();
    release_idle(idle_bytes, [&](std::size_t i, std::uint64_t) { return in[i]; });
    if (sheets() == held) return false;
    return_freed_memory();  // before the new art is made
    return true;
}

template <typename InUse>
void SpriteAtlases::release_idle(std::size_t idle_bytes, const InUse& in_use) {
    // Art about the size of the output (a background) is not among what goes early, as making
    // it again holds more at once than keeping it.
    const double background = static_cast<double>(out_w_) * out_h_ * 4;
    auto idle_sheet = [&](std::size_t i) {
        const Sheet& s = sheets_[i];
        return s.made() && !in_use(i, s.used) && static_cast<double>(s.w) * s.h * 4 < background;
    };
    std::vector<std::pair<std::uint64_t, std::size_t>> idle;  // (last drawn, bytes)
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        if (idle_sheet(i)) idle.emplace_back(sheets_[i].used, sheets_[i].bytes());
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        for (const Piece& k : pieces_[i].list)
            if (!in_use(i, k.used)) idle.emplace_back(k.used, k.bytes());
    std::sort(idle.begin(), idle.end(), std::greater<>());
    std::uint64_t before = 0;  // what was last drawn before this goes
    std::size_t total = 0;
    for (const auto& [used, bytes] : idle)
        if ((total += bytes) > idle_bytes) {
            before = used + 1;
            break;
        }
    if (before == 0) return;
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        if (idle_sheet(i) && sheets_[i].used < before) sheets_[i] = Sheet{};
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        std::erase_if(pieces_[i].list, [&](const Piece& k) { return !in_use(i, k.used) && k.used < before; });
}

void SpriteAtlases::adopt(SpriteAtlases& from) {
    if (from.sheet_ppu_ <= 0 || (sheet_ppu_ > 0 && sheet_ppu_ != from.sheet_ppu_)) return;
    sheet_ppu_ = from.sheet_ppu_;
    out_w_ = from.out_w_, out_h_ = from.out_h_;
    auto fits = [this](int w, int h) { return (!max_tex_w_ || w <= max_tex_w_) && (!max_tex_h_ || h <= max_tex_h_); };
    // A sheet's or piece's pixels (or split parts) as textures of this renderer; false when
    // there are none or they cannot be made.
    auto upload = [&](auto& a) {
        if (a.split) return a.split->base_px && upload_split(r_, *a.split, keep_pixels_);
        Texture t = a.tex && a.pixels && fits(a.w, a.h) ? make_texture(r_, a.pixels) : nullptr;
        if (!t) return false;
        a.tex = std::move(t);
        if (!keep_pixels_) a.pixels.reset();
        return true;
    };
    if (sheets_.size() < from.sheets_.size()) sheets_.resize(from.sheets_.size());
    for (std::size_t i = 0; i < from.sheets_.size(); ++i) {
        Sheet& f = from.sheets_[i];
        if (sheets_[i].made()) continue;
        Sheet a = std::move(f);
        if (upload(a)) sheets_[i] = std::move(a);
    }
    if (pieces_.size() < from.pieces_.size()) pieces_.resize(from.pieces_.size());
    for (std::size_t i = 0; i < from.pieces_.size(); ++i) {
        if (!pieces_[i].list.empty()) continue;
        pieces_[i].unable = from.pieces_[i].unable;
        for (Piece& f : from.pieces_[i].list) {
            Piece p = std::move(f);
            if (upload(p)) pieces_[i].list.push_back(std::move(p));
        }
    }
}

std::size_t SpriteAtlases::bytes() const {
    std::size_t n = 0;
    for (const Sheet& s : sheets_) n += s.bytes();
    for (const Pieces& p : pieces_)
        for (const Piece& k : p.list) n += k.bytes();
    return n;
}

std::size_t SpriteAtlases::sheets() const {
    std::size_t n = static_cast<std::size_t>(std::count_if(sheets_.begin(), sheets_.end(), [](const Sheet& s) { return s.made(); }));
    for (const Pieces& p : pieces_) n += p.list.size();
    return n;
}

double SpriteAtlases::raster_limit() const {
    return std::min<double>(kMaxCell, std::max(out_w_, out_h_) > 0 ? std::max(out_w_, out_h_) : kMaxCell);
}

SpriteAtlases::Sheet SpriteAtlases::build(rt::SpriteId id, int level) const {
    const rt::SpriteInfo& si = assets_.sprite_info(id);
    Sheet a;
    a.level = level;
    double scale = sheet_ppu_ * level_scale(level);
    double w = std::max(1.0, si.width * scale), h = std::max(1.0, si.height * scale);
    // Never finer than the output itself, nor than one texture allows.
    const double limit = raster_limit();
    double fit = std::min(1.0, limit / std::max(w, h));
    const int n = static_cast<int>(si.frames.size());
    int rows = 1;
    for (;;) {
        a.cell_w = std::max(1, static_cast<int>(std::lround(w * fit)));
        a.cell_h = std::max(1, static_cast<int>(std::lround(h * fit)));
        a.cols = std::clamp(kMaxSheetRow / (a.cell_w + SheetGrid::kPad), 1, n);
        rows = (n + a.cols - 1) / a.cols;
        // As few columns as fill those rows: a last row left mostly empty is texture for nothing.
        a.cols = (n + rows - 1) / rows;
        // Many large frames can outgrow what the GPU takes in one texture.
        bool fits = (!max_tex_w_ || a.cols * (a.cell_w + SheetGrid::kPad) <= max_tex_w_) &&
                    (!max_tex_h_ || rows * (a.cell_h + SheetGrid::kPad) <= max_tex_h_);
        if (fits || (a.cell_w == 1 && a.cell_h == 1)) break;
        fit *= 0.75;
    }
    if (fit < 1) a.level = kMaxLevel;  // larger will not be sharper
    const SheetGrid grid{n, a.cols, a.cell_w, a.cell_h};
    a.w = grid.w();
    a.h = grid.h();
    // The sheet's pixels are held only when kept for drawing in software; otherwise each
    // sub-image goes straight into the texture, and only what none covers is cleared.
    Surface sheet;
    Texture tex;
    // Made when the first sub-image arrives, unless that is held split and not kept whole.
    auto make_sheet = [&] {
        if (sheet || tex) return true;
        if (keep_pixels_) {
            sheet.reset(SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 32, SDL_PIXELFORMAT_ARGB8888));
            if (sheet) SDL_FillRect(sheet.get(), nullptr, 0);
            return sheet != nullptr;
        }
        tex = make_blank_texture(r_, a.w, a.h);
        for (const SDL_Rect& g : grid.gaps())
            if (tex && !clear_rect(tex.get(), g)) tex.reset();
        return tex != nullptr;
    };
    // Rows [y, y + rows) of sub-image i into the sheet.
    auto put = [&](int i, const Uint32* px, int pitch, int y, int rows) {
        if (!make_sheet()) return false;
        const SDL_Rect c = grid.cell(i), dst{c.x, c.y + y, c.w, rows};
        if (tex) return SDL_UpdateTexture(tex.get(), &dst, px, pitch) == 0;
        for (int k = 0; k < rows; ++k)
            std::memcpy(static_cast<Uint8*>(sheet->pixels) + (dst.y + k) * sheet->pitch + dst.x * 4,
                        reinterpret_cast<const Uint8*>(px) + k * pitch, static_cast<std::size_t>(c.w) * 4);
        return true;
    };
    std::vector<bool> written(static_cast<std::size_t>(n), false);
    a.cells.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Art about the size of the output (a background) is rasterised on several cores.
        const bool large = 2.0 * a.cell_w * a.cell_h >= static_cast<double>(out_w_) * out_h_;
        Sheet::Cell& c = a.cells[static_cast<std::size_t>(i)];
        // Boxes of the pixels at least 1, 2, 4 ... 128 opaque.
        AlphaBoxes found(a.cell_w, a.cell_h);
        Surface f;
        bool streamed = false;
        if (split_large_ && n == 1 && 8.0 * a.cell_w * a.cell_h >= static_cast<double>(out_w_) * out_h_) {
            // A window holds large art split, read back in that form when it was kept. Art
            // kept whole comes a few rows at a time, never held whole beside its texture.
            const std::filesystem::path& art = si.frames.front();
            auto band = [&](const Uint32* px, int y, int rows) {
                for (int k = 0; k < rows; ++k) found.add_row(px + static_cast<std::ptrdiff_t>(k) * a.cell_w, a.cell_w, y + k);
                return put(i, px, a.cell_w * 4, y, rows);
            };
            if (override_of(art, assets_.override_dir()).empty())
                a.split = split_svg_cached(art, a.cell_w, a.cell_h, f, band, &streamed);
            if (a.split && !keep_pixels_ && !upload_split(r_, *a.split, false)) a.split.reset();
            if (a.split) {
                // Its pixels are not scanned again: all of it counts as seen.
                c.opaque = a.split->opaque;
                tex.reset(), sheet.reset();  // anything a damaged entry put there
                continue;
            }
        }
        if (!streamed) {
            if (!f) f = load_frame(si.frames[static_cast<std::size_t>(i)], assets_.override_dir(), a.cell_w, a.cell_h, large);
            if (!f) f = Shapes::placeholder_surface(a.cell_w, a.cell_h);
            if (f && (f->w != a.cell_w || f->h != a.cell_h)) {
                Surface fit(SDL_CreateRGBSurfaceWithFormat(0, a.cell_w, a.cell_h, 32, SDL_PIXELFORMAT_ARGB8888));
                if (fit) SDL_SoftStretchLinear(f.get(), nullptr, fit.get(), nullptr);
                f = std::move(fit);
            }
            if (!f || !put(i, static_cast<const Uint32*>(f->pixels), f->pitch, 0, a.cell_h)) continue;
            found = alpha_boxes(*f, SDL_Rect{0, 0, a.cell_w, a.cell_h});
        }
        written[static_cast<std::size_t>(i)] = true;
        // One pixel wider all round, so that filtering at their edges reads what it always did.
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
    // A sub-image that could not be had leaves its cell clear, not whatever the texture held.
    for (int i = 0; i < n; ++i)
        if (tex && !written[static_cast<std::size_t>(i)] && !clear_rect(tex.get(), grid.cell(i))) tex.reset();
    a.tex = sheet ? make_texture(r_, sheet) : std::move(tex);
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
    const int level = level_for(scale);
    // Art first drawn shrunk is rasterised small. Drawn any larger, it goes at once to at least
    // its own size, so that art growing into view is not rasterised again at every step.
    if (!a.made()) a = build(s, level);
    else if (a.level < level) a = build(s, std::max(level, 0));
    if (!a.made()) return none;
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
    return {a.tex ? a.tex.get() : a.split->base.get(),
            {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w), static_cast<float>(c.h)},
            b.l, b.t, b.r, b.b, k.opaque, a.pixels.get(), a.split && a.split->base ? a.split.get() : nullptr};
}

namespace {

// Equal but for the rasteriser's rounding.
bool near(Uint32 a, Uint32 b) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 2) return false;
    return true;
}

// What the rasteriser draws for the region at w x h: the region at the larger of its two scales.
double fine_pixels(float l, float t, float r, float b, int w, int h) {
    const double fine = std::max(w / static_cast<double>(r - l), h / static_cast<double>(b - t));
    return (r - l) * fine * (b - t) * fine;
}

// The piece of `art` [l, r] x [t, b] at iw x ih, a margin pixel either side; along an axis where
// it does not change, three copies of the same pixel. `ppu`: the sheets' pixels a unit. With
// `ends`, a piece stretched across that changes only near its ends may come as those ends, the
// same width each, with two copies of the column between them in the middle (2 x ends + 4 wide).
Surface piece_raster(const std::filesystem::path& art, float l, float t, float r, float b, int iw, int ih, double ppu,
                     bool ends) {
    // Rows arrive one by one. While each row is the same along its inside, only that pixel and
    // the margins are kept (three a row); the first row that is not spreads them out again.
    struct Raster {
        std::vector<Uint32> px;
        int w = 0, h = 0, stride = 0;
        bool flat_x = false, flat_y = false;
        const Uint32* at(int y) const { return &px[static_cast<std::size_t>(stride) * static_cast<std::size_t>(y)]; }
    };
    auto rasterise = [&](double x0, double y0, double x1, double y1, int cw, int ch, Raster& out) {
        out = {};
        out.w = cw + 2, out.h = ch + 2;
        const int w = out.w;
        bool flat_x = cw > 1;
        std::vector<Uint32>& px = out.px;
        px.reserve(static_cast<std::size_t>(3 * out.h));
        int rows = 0;
        const bool done = rasterise_svg_region(art, x0, y0, x1, y1, cw, ch, 1, [&](const Uint32* row) {
            if (flat_x && !std::all_of(row + 1, row + w - 1, [&](Uint32 v) { return near(v, row[1]); })) {
                flat_x = false;
                std::vector<Uint32> wide;
                wide.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(out.h));
                for (int y = 0; y < rows; ++y) {
                    const Uint32* k = &px[static_cast<std::size_t>(3 * y)];
                    wide.push_back(k[0]);
                    wide.insert(wide.end(), static_cast<std::size_t>(w - 2), k[1]);
                    wide.push_back(k[2]);
                }
                px = std::move(wide);
            }
            if (flat_x) px.insert(px.end(), {row[0], row[1], row[w - 1]});
            else px.insert(px.end(), row, row + w);
            ++rows;
        });
        if (!done || rows != out.h) return false;
        out.flat_x = flat_x;
        out.stride = flat_x ? 3 : w;
        out.flat_y = ch > 1;
        for (int y = 2; out.flat_y && y < out.h - 1; ++y) out.flat_y = std::equal(out.at(y), out.at(y) + out.stride, out.at(1), near);
        return true;
    };
    // A bar stretched across whose art changes only near its ends (rounded corners reaching in):
    // the columns of the probe that differ from its middle one say how far the ends go; then
    // the ends at the full scale, and a strip at the middle, hold all it shows when the ends'
    // inner columns are that strip's.
    auto ends_raster = [&](const Raster& probe) -> Surface {
        const int pw = probe.w - 2, mid = 1 + pw / 2;
        auto differs = [&](int x) {
            for (int y = 0; y < probe.h; ++y)
                if (!near(probe.at(y)[x], probe.at(y)[mid])) return true;
            return false;
        };
        int to = 0, from = pw + 1;  // probe columns 1..to and from..pw differ
        for (int x = mid - 1; x >= 1 && to == 0; --x)
            if (differs(x)) to = x;
        for (int x = mid + 1; x <= pw && from == pw + 1; ++x)
            if (differs(x)) from = x;
        // One probe pixel more, for what lies between its samples.
        const int e = static_cast<int>(std::ceil((std::max(to, pw + 1 - from) + 1) * static_cast<double>(iw) / pw));
        if (4 * (2 * e + 2) > iw) return nullptr;
        const double step = (r - l) / static_cast<double>(iw);
        Raster left, right, middle;
        if (!rasterise(l, t, l + e * step, b, e, ih, left) || !rasterise(r - e * step, t, r, b, e, ih, right) ||
            !rasterise((l + r) / 2.0 - step, t, (l + r) / 2.0 + step, b, 2, ih, middle) || !middle.flat_x ||
            left.flat_x || right.flat_x)
            return nullptr;
        for (int y = 0; y < middle.h; ++y) {
            const Uint32 m = middle.at(y)[1];
            if (!near(left.at(y)[e], m) || !near(left.at(y)[e + 1], m) || !near(right.at(y)[0], m) || !near(right.at(y)[1], m))
                return nullptr;
        }
        Surface out(SDL_CreateRGBSurfaceWithFormat(0, 2 * e + 4, middle.h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!out) return nullptr;
        for (int y = 0; y < middle.h; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            std::copy(left.at(y), left.at(y) + e + 1, row);
            row[e + 1] = row[e + 2] = middle.at(y)[1];
            std::copy(right.at(y) + 1, right.at(y) + e + 2, row + e + 3);
        }
        return out;
    };
    // A part stretched far is mostly a panel's flat inside, yet finding that out at its full size
    // takes tens of milliseconds. A raster at the sheet's scale says first whether it is flat
    // along an axis; then strips across the other at the full scale, two pixels deep, at its
    // middle and at both ends (where the art beside it reaches in), hold all it shows.
    Raster ras;
    bool have = false;
    const int pw = std::min(iw, static_cast<int>(std::lround((r - l) * ppu)));
    const int ph = std::min(ih, static_cast<int>(std::lround((b - t) * ppu)));
    if (pw > 1 && ph > 1 && fine_pixels(l, t, r, b, iw, ih) > 4.0 * pw * ph) {
        Raster probe;
        if (!rasterise(l, t, r, b, pw, ph, probe)) return nullptr;
        const bool across = probe.flat_x;  // the strips run across: one column of it serves
        if (across || probe.flat_y) {
            const float from = across ? l : t, to = across ? r : b;
            const double step = (to - from) / (across ? iw : ih);
            auto strip = [&](double at, Raster& out) {
                const bool made = across ? rasterise(at, t, at + 2 * step, b, 2, ih, out) : rasterise(l, at, r, at + 2 * step, iw, 2, out);
                return made && (across ? out.flat_x : out.flat_y);
            };
            // Pixel i down the strip (across) or along it.
            auto pixel = [&](const Raster& k, int i) { return across ? k.at(i)[1] : k.at(1)[i]; };
            Raster first, last;
            have = strip((from + to) / 2.0 - step, ras) && strip(from, first) && strip(to - 2 * step, last);
            for (int i = 0; have && i < (across ? ras.h : ras.w); ++i)
                have = near(pixel(ras, i), pixel(first, i)) && near(pixel(ras, i), pixel(last, i));
        } else if (ends && iw >= 4 * pw) {
            if (Surface s = ends_raster(probe)) return s;
        }
    }
    if (!have && !rasterise(l, t, r, b, iw, ih, ras)) return nullptr;
    const bool flat_x = ras.flat_x, flat_y = ras.flat_y;
    // Along a flat axis the margins go too: filtering there reads the same pixel.
    const int w = flat_x ? 3 : ras.w, h = flat_y ? 3 : ras.h;
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        const Uint32* from = ras.at(flat_y ? 1 : y);
        for (int x = 0; x < w; ++x) row[x] = from[flat_x ? 1 : x];
    }
    return out;
}

}  // namespace

SpriteAtlases::Piece SpriteAtlases::build_piece(rt::SpriteId id, int frame, float l, float t, float r, float b, int lx,
                                                int ly, bool& ok) const {
    const rt::SpriteInfo& si = assets_.sprite_info(id);
    const std::filesystem::path& art = si.frames[static_cast<std::size_t>(frame)];
    Piece p;
    p.frame = frame, p.lx = lx, p.ly = ly, p.l = l, p.t = t, p.r = r, p.b = b;
    ok = override_of(art, assets_.override_dir()).empty();
    if (!ok) return p;
    // The part's own pixels, never more than the output has, and a margin pixel either side.
    const double limit = raster_limit();
    const int iw = static_cast<int>(std::clamp(std::lround((r - l) * sheet_ppu_ * piece_scale(lx)), 1L, static_cast<long>(limit)));
    const int ih = static_cast<int>(std::clamp(std::lround((b - t) * sheet_ppu_ * piece_scale(ly)), 1L, static_cast<long>(limit)));
    // Kept in the raster cache when making it costs more than reading it back.
    constexpr double kCacheFinePixels = 64 * 1024;
    // Only a part less than the whole is drawn by its ends (a sprite_part); the whole may turn.
    const bool whole = l <= 0 && t <= 0 && r >= si.width && b >= si.height;
    auto make = [&] { return piece_raster(art, l, t, r, b, iw, ih, sheet_ppu_, !whole); };
    Surface px = fine_pixels(l, t, r, b, iw, ih) >= kCacheFinePixels ? piece_svg_cached(art, l, t, r, b, iw, ih, make) : make();
    // Neither a column deep, nor its whole width: its ends and two middle columns.
    if (px && px->w > 3 && px->w < iw + 2) {
        p.ends = (px->w - 4) / 2;
        p.end_frac = static_cast<float>(p.ends) / static_cast<float>(iw);
        if (whole || px->w != 2 * p.ends + 4) px.reset();
    }
    if (!px) {
        ok = false;
        return p;
    }
    p.w = px->w, p.h = px->h;
    auto row = [&](int y) { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(px->pixels) + y * px->pitch); };
    p.opaque = true;
    for (int y = 1; y + 1 < p.h; ++y)
        for (int x = 1; x + 1 < p.w; ++x)
            if (row(y)[x] >> 24 != 255) p.opaque = false;
    // A background stretched unevenly over a tall or wide view is a piece: held split as well.
    if (split_large_ && 8.0 * p.w * p.h >= static_cast<double>(out_w_) * out_h_) {
        p.split = split_raster(*px);
        if (p.split && !keep_pixels_ && !upload_split(r_, *p.split, false)) p.split.reset();
        if (p.split) return p;
    }
    p.tex = make_texture(r_, px);
    if (keep_pixels_) p.pixels = std::move(px);
    return p;
}

Image SpriteAtlases::part(rt::SpriteId s, float frame, double l, double t, double r, double b, double xs, double ys) {
    const rt::SpriteInfo* si = s >= 0 && static_cast<std::size_t>(s) < assets_.sprite_count() ? &assets_.sprite_info(s) : nullptr;
    const bool whole = si && l <= 0 && t <= 0 && r >= si->width && b >= si->height;
    const int lx = piece_level_for(xs), ly = piece_level_for(ys);
    // A whole sprite shrunk, evenly or not, comes from its sheet.
    if (si && !si->frames.empty() && r > l && b > t && (!whole || std::max(0, level_for(xs)) != std::max(0, level_for(ys)))) {
        if (pieces_.size() <= static_cast<std::size_t>(s)) pieces_.resize(static_cast<std::size_t>(s) + 1);
        Pieces& ps = pieces_[static_cast<std::size_t>(s)];
        const int n = static_cast<int>(si->frames.size());
        int f = static_cast<int>(std::floor(frame + 1e-6));
        f = ((f % n) + n) % n;
        const float fl = static_cast<float>(l), ft = static_cast<float>(t), fr = static_cast<float>(r), fb = static_cast<float>(b);
        // A raster made for drawing larger serves too: a panel that grows and shrinks again
        // is not rasterised anew.
        auto it = std::find_if(ps.list.begin(), ps.list.end(), [&](const Piece& k) {
            return k.frame == f && k.l == fl && k.t == ft && k.r == fr && k.b == fb && k.lx >= lx && k.ly >= ly;
        });
        if (it == ps.list.end() && !ps.unable) {
            bool ok = false;
            Piece p = build_piece(s, f, fl, ft, fr, fb, lx, ly, ok);
            if (!ok) ps.unable = true;
            else if (p.made()) {
                // What the new raster serves as well goes now, not some seconds later.
                std::erase_if(ps.list, [&](const Piece& k) {
                    return k.frame == f && k.l == fl && k.t == ft && k.r == fr && k.b == fb && k.lx <= lx && k.ly <= ly;
                });
                it = ps.list.insert(ps.list.end(), std::move(p));
            }
        }
        if (it != ps.list.end()) {
            it->used = frame_no_;
            const SplitRaster* split = it->split && it->split->base ? it->split.get() : nullptr;
            return {it->tex ? it->tex.get() : split ? split->base.get() : nullptr,
                    {1, 1, static_cast<float>(it->w - 2), static_cast<float>(it->h - 2)}, 0, 0, 1, 1,
                    it->opaque, it->pixels.get(), split, it->ends, it->end_frac};
        }
    }
    Image img = image(s, frame, std::max(xs, ys));
    if (!si || si->width <= 0 || si->height <= 0) return img;
    const double kx = img.src.w / si->width, ky = img.src.h / si->height;
    img.src = {static_cast<float>(img.src.x + l * kx), static_cast<float>(img.src.y + t * ky),
               static_cast<float>((r - l) * kx), static_cast<float>((b - t) * ky)};
    if (!whole) img.l = 0, img.t = 0, img.r = 1, img.b = 1;
    return img;
}

}  // namespace platform
