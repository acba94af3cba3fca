/*
 * Turns a large raster into a small averaged base plus full-size copies of the grid cells the base
 * cannot reproduce, and rebuilds that form from kept parts. split_raster averages blocks into the
 * base, filters the base back up as drawing would, and marks the cells where the result strays
 * from the raster. Both it and split_from hand those marks to lay_out, which alone decides the
 * runs, the tiles and their places in the sheet. The marks are therefore enough to find each tile
 * in the sheet again. upload_split comes last, since it may drop the pixels that split_base_at
 * reads.
 */
#include "platform/sdl/split_raster.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

constexpr int kDown = SplitRaster::kDown, kTile = SplitRaster::kTile, kSlot = SplitRaster::kSlot;

const Uint8* row_of(const SDL_Surface& s, int y) { return static_cast<const Uint8*>(s.pixels) + y * s.pitch; }

// Filtering samples raster pixel p (of 0..) between base pixels `lo` and lo + 1, giving the
// second `hi` eighths: p = 4i + k lies at i + (2k - 3) / 8 in base pixels.
struct Tap {
    // lo can be -1 at the near edge and lo + 1 can equal the base's size at the far one, so users
    // clamp both, which repeats the edge pixel.
    int lo, hi;
};
// Raster pixel 5 has i = 1, k = 1 and gives {0, 7}: one eighth of base pixel 0 and seven eighths
// of base pixel 1.
Tap tap(int p) {
    const int i = p / kDown, k = p % kDown;
    return k < 2 ? Tap{i - 1, k == 0 ? 5 : 7} : Tap{i, k == 2 ? 1 : 3};
}

// The base filtered along one row: for each raster column, each channel times 8.
void filter_row(const SDL_Surface& base, int j, int w, std::vector<std::uint16_t>& out) {
    // The factor of 8 is left in so that rounding happens once, after the vertical step; the
    // largest value, 8 * 255 = 2040, fits 16 bits.
    out.resize(static_cast<std::size_t>(w) * 4);
    const Uint8* b = row_of(base, std::clamp(j, 0, base.h - 1));
    for (int x = 0; x < w; ++x) {
        const Tap t = tap(x);
        const Uint8* p = b + 4 * std::clamp(t.lo, 0, base.w - 1);
        const Uint8* q = b + 4 * std::clamp(t.lo + 1, 0, base.w - 1);
        for (int c = 0; c < 4; ++c)
            out[static_cast<std::size_t>(4 * x + c)] = static_cast<std::uint16_t>((8 - t.hi) * p[c] + t.hi * q[c]);
    }
}

// The runs and the tiles of a grid whose detail cells are marked, and the sheet's size.
void lay_out(SplitRaster& s, const std::vector<char>& detail) {
    // Slots are filled in row-major order of the marked cells, at most 4096 / 18 = 227 to a sheet
    // row. With 300 marked cells the sheet is 227 * 18 = 4086 wide and two slots, 36, high. With
    // none, both sizes are 0.
    std::size_t n = 0;
    for (char d : detail) n += d != 0;
    const int per_row = static_cast<int>(std::clamp<std::size_t>(n, 1, 4096 / kSlot));
    s.sheet_w = n ? per_row * kSlot : 0;
    s.sheet_h = static_cast<int>((n + static_cast<std::size_t>(per_row) - 1) / static_cast<std::size_t>(per_row)) * kSlot;
    s.runs.clear();
    s.tiles.clear();
    int k = 0;
    for (int row = 0; row < s.rows; ++row)
        for (int col = 0; col < s.cols;) {
            const char d = detail[static_cast<std::size_t>(row * s.cols + col)];
            int end = col + 1;
            while (end < s.cols && detail[static_cast<std::size_t>(row * s.cols + end)] == d) ++end;
            if (!d) s.runs.push_back({row, col, end});
            // The + 1 skips the slot's border: with 227 slots to a row, tile 228 lies in column 1
            // of row 1 and its pixels start at (19, 19).
            for (int c = col; d && c < end; ++c, ++k) s.tiles.push_back({c, row, (k % per_row) * kSlot + 1, (k / per_row) * kSlot + 1});
            col = end;
        }
}

}  // namespace

// Cells in the last column or row are cut at the raster's edge: with w = 70, column 4 starts at 64
// and is 6 wide.
SDL_Rect SplitRaster::cell(int col, int row) const {
    const int x0 = col * kTile, y0 = row * kTile;
    return {x0, y0, std::min(w, x0 + kTile) - x0, std::min(h, y0 + kTile) - y0};
}

// Needs base_px, so it cannot be called once upload_split has dropped the pixels.
Uint32 split_base_at(const SplitRaster& s, int x, int y) {
    const SDL_Surface& base = *s.base_px;
    const Tap tx = tap(x), ty = tap(y);
    Uint32 v = 0;
    for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const int px = std::clamp(tx.lo + dx, 0, base.w - 1), py = std::clamp(ty.lo + dy, 0, base.h - 1);
                sum += (dx ? tx.hi : 8 - tx.hi) * (dy ? ty.hi : 8 - ty.hi) * row_of(base, py)[4 * px + c];
            }
        // The four weights sum to 8 * 8 = 64, so adding 32 before the shift rounds to nearest.
        // split_raster's test rounds the same way and so judges these same values.
        v |= static_cast<Uint32>((sum + 32) >> 6) << (8 * c);
    }
    return v;
}

std::unique_ptr<SplitRaster> split_raster(const SDL_Surface& raster) {
    if (raster.format->format != SDL_PIXELFORMAT_ARGB8888 || raster.w < 4 * kTile || raster.h < 4 * kTile) return nullptr;
    auto s = std::make_unique<SplitRaster>();
    const int w = raster.w, h = raster.h;
    s->w = w, s->h = h;
    s->cols = (w + kTile - 1) / kTile, s->rows = (h + kTile - 1) / kTile;
    s->base_w = (w + kDown - 1) / kDown, s->base_h = (h + kDown - 1) / kDown;
    s->base_px.reset(SDL_CreateRGBSurfaceWithFormat(0, s->base_w, s->base_h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s->base_px) return nullptr;
    SDL_Surface& base = *s->base_px;

    // Each base pixel: the mean of its block of the raster.
    std::vector<unsigned> sum(static_cast<std::size_t>(s->base_w) * 4);
    for (int j = 0; j < s->base_h; ++j) {
        std::fill(sum.begin(), sum.end(), 0u);
        // Blocks at the right and bottom edges may be partial, so the mean divides by the pixels
        // really there: with w = 70 the last block is 2 wide, and n is 8 over four rows.
        const int y1 = std::min(h, (j + 1) * kDown), ny = y1 - j * kDown;
        for (int y = j * kDown; y < y1; ++y) {
            const Uint8* r = row_of(raster, y);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) sum[static_cast<std::size_t>(4 * (x / kDown) + c)] += r[4 * x + c];
        }
        Uint8* out = static_cast<Uint8*>(base.pixels) + j * base.pitch;
        for (int i = 0; i < s->base_w; ++i) {
            const unsigned n = static_cast<unsigned>(ny * (std::min(w, (i + 1) * kDown) - i * kDown));
            for (int c = 0; c < 4; ++c) out[4 * i + c] = static_cast<Uint8>((sum[static_cast<std::size_t>(4 * i + c)] + n / 2) / n);
        }
    }

    // The cells where the filtered base strays beyond the tolerance anywhere, or one pixel
    // beyond their edges: an output pixel between two raster pixels reads both, and one drawn
    // from the base would read the base for its neighbour in a tile too. The base rows a raster
    // row reads only move down, so two filtered rows are kept at a time.
    std::vector<char> detail(static_cast<std::size_t>(s->cols) * static_cast<std::size_t>(s->rows), 0);
    s->opaque = true;
    // Stops at the first row holding a pixel that is not fully opaque.
    for (int y = 0; y < h && s->opaque; ++y) {
        const Uint32* r = reinterpret_cast<const Uint32*>(row_of(raster, y));
        Uint32 all = 0xFF000000u;
        for (int x = 0; x < w; ++x) all &= r[x];
        s->opaque = all == 0xFF000000u;
    }
    std::vector<std::uint16_t> upper, lower;
    // Far below any row tap can give, so the first raster row, whose lo is -1, filters both rows
    // afresh.
    int have = -1 << 20;
    std::vector<Uint8> far(static_cast<std::size_t>(w) * 4);
    std::vector<char> row_marks(static_cast<std::size_t>(s->cols));
    for (int y = 0; y < h; ++y) {
        const Tap ty = tap(y);
        if (ty.lo != have) {
            // Moving down one base row, the old lower row becomes the upper and only one new row
            // is filtered. This happens at y = 2, 6, 10 and so on.
            if (ty.lo == have + 1) std::swap(upper, lower), filter_row(base, ty.lo + 1, w, lower);
            else filter_row(base, ty.lo, w, upper), filter_row(base, ty.lo + 1, w, lower);
            have = ty.lo;
        }
        const Uint8* r = row_of(raster, y);
        const int a = 8 - ty.hi, b = ty.hi;
        for (std::size_t i = 0; i < far.size(); ++i) {
            const int v = (a * upper[i] + b * lower[i] + 32) >> 6;
            // A difference of exactly kTolerance is still left to the base; alpha is tested like
            // the colours.
            far[i] = std::abs(v - r[i]) > SplitRaster::kTolerance;
        }
        for (int col = 0; col < s->cols; ++col) {
            // Widened by one pixel each side: cell 1 looks at raster columns 15 to 32, not just 16
            // to 31.
            const std::size_t x0 = static_cast<std::size_t>(std::max(0, col * kTile - 1)) * 4;
            const std::size_t x1 = std::min(far.size(), static_cast<std::size_t>(col * kTile + kTile + 1) * 4);
            Uint8 any = 0;
            for (std::size_t i = x0; i < x1; ++i) any |= far[i];
            row_marks[static_cast<std::size_t>(col)] = static_cast<char>(any);
        }
        // The row's own cells, and those whose edge it lies just beyond.
        for (int row : {(y - 1) / kTile, y / kTile, (y + 1) / kTile}) {
            if (row < 0 || row >= s->rows || (row != y / kTile && (row + 1) * kTile != y && row * kTile != y + 1)) continue;
            char* marks = &detail[static_cast<std::size_t>(row) * static_cast<std::size_t>(s->cols)];
            for (int col = 0; col < s->cols; ++col) marks[col] |= row_marks[static_cast<std::size_t>(col)];
        }
    }

    lay_out(*s, detail);
    // A tile costs 18 * 18 = 324 sheet pixels for its 256. A 64 x 64 raster has a 256-pixel base,
    // so five tiles pass (1876 of 4096 pixels) and six do not (2200). Empty slots in the sheet's
    // last row count too.
    if (2 * s->bytes() >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return nullptr;
    if (!s->tiles.empty()) {
        s->sheet_px.reset(SDL_CreateRGBSurfaceWithFormat(0, s->sheet_w, s->sheet_h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!s->sheet_px) return nullptr;
        // Border pixels beyond the raster are skipped below and keep this clear value.
        SDL_FillRect(s->sheet_px.get(), nullptr, 0);
    }
    for (const SplitRaster::Tile& t : s->tiles)
        // The tile and the raster's pixels around it, which filtering at its edges reads; beyond
        // the raster's own edges clear, as around a sheet's sub-images.
        for (int dy = -1; dy <= kTile; ++dy) {
            const int y = t.row * kTile + dy;
            if (y < 0 || y >= h) continue;
            const Uint32* from = reinterpret_cast<const Uint32*>(row_of(raster, y));
            auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->sheet_px->pixels) + (t.y + dy) * s->sheet_px->pitch);
            for (int dx = -1; dx <= kTile; ++dx) {
                const int x = t.col * kTile + dx;
                if (x >= 0 && x < w) to[t.x + dx] = from[x];
            }
        }
    return s;
}

Surface split_cells(const SplitRaster& s) {
    Surface c(SDL_CreateRGBSurfaceWithFormat(0, s.cols, s.rows, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!c) return nullptr;
    // Bit 1 goes into every cell, tiles included, because split_from calls the raster opaque only
    // if all cells have it.
    const Uint32 opaque = s.opaque ? 2 : 0;
    for (int y = 0; y < s.rows; ++y)
        std::fill_n(reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch), s.cols, opaque);
    for (const SplitRaster::Tile& t : s.tiles) reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + t.row * c->pitch)[t.col] |= 1;
    return c;
}

// The surfaces are taken by value, so the caller has given them up even when null comes back.
std::unique_ptr<SplitRaster> split_from(int w, int h, Surface base, Surface sheet, const SDL_Surface& cells) {
    auto s = std::make_unique<SplitRaster>();
    s->w = w, s->h = h;
    s->cols = (w + kTile - 1) / kTile, s->rows = (h + kTile - 1) / kTile;
    s->base_w = (w + kDown - 1) / kDown, s->base_h = (h + kDown - 1) / kDown;
    if (!base || base->w != s->base_w || base->h != s->base_h || cells.w != s->cols || cells.h != s->rows) return nullptr;
    std::vector<char> detail(static_cast<std::size_t>(s->cols) * static_cast<std::size_t>(s->rows));
    s->opaque = true;
    for (int y = 0; y < s->rows; ++y)
        for (int x = 0; x < s->cols; ++x) {
            const Uint32 v = reinterpret_cast<const Uint32*>(row_of(cells, y))[x];
            detail[static_cast<std::size_t>(y * s->cols + x)] = static_cast<char>(v & 1);
            s->opaque = s->opaque && (v & 2);
        }
    // Must run before the sheet is checked, as it works out the size the sheet has to have.
    // Without tiles, a sheet passed in is refused.
    lay_out(*s, detail);
    const bool sheet_fits = s->tiles.empty() ? !sheet : sheet && sheet->w == s->sheet_w && sheet->h == s->sheet_h;
    if (!sheet_fits || base->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    s->base_px = std::move(base);
    s->sheet_px = std::move(sheet);
    return s;
}

bool upload_split(SDL_Renderer* r, SplitRaster& s, bool keep) {
    // Both textures are made before s is touched, so a failure leaves it as it was.
    Texture base = make_texture(r, s.base_px);
    Texture sheet = s.sheet_px ? make_texture(r, s.sheet_px) : nullptr;
    if (!base || (s.sheet_px && !sheet)) return false;
    s.base = std::move(base);
    s.sheet = std::move(sheet);
    if (!keep) s.base_px.reset(), s.sheet_px.reset();
    return true;
}

}  // namespace platform
