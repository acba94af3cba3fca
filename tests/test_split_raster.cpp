// Large rasters held as a filtered quarter-size base and the tiles it cannot stand for.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "platform/sdl/split_raster.hpp"

namespace {

using platform::SplitRaster;
using platform::Surface;

Uint32& at(SDL_Surface& s, int x, int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch)[x]; }

int channel_gap(Uint32 a, Uint32 b) {
    int m = 0;
    for (int c = 0; c < 32; c += 8) m = std::max(m, std::abs(static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255)));
    return m;
}

// A night sky: gradients in every channel (the alpha too, as at a frame's rounded corner),
// some stars, and a sharp three-pixel line.
Surface sky(int w, int h, std::vector<std::pair<int, int>>& stars) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double r = std::hypot(x - w * 0.3, y - h * 0.6);
            const auto a = static_cast<Uint32>(255 - 25 * y / h), red = static_cast<Uint32>(20 + x / 8);
            const auto green = static_cast<Uint32>(10 + y / 12), blue = static_cast<Uint32>(60 + 60 * std::exp(-r / 150));
            at(*s, x, y) = a << 24 | red << 16 | green << 8 | blue;
        }
    std::mt19937 rnd(3);
    // One on the first pixel of a cell: the cell before it must not be drawn from the base.
    at(*s, 5 * SplitRaster::kTile, 3 * SplitRaster::kTile + 7) = 0xFFF0F0FF;
    stars.emplace_back(5 * SplitRaster::kTile, 3 * SplitRaster::kTile + 7);
    for (int i = 0; i < 12; ++i) {
        const int x = static_cast<int>(rnd() % static_cast<unsigned>(w)), y = static_cast<int>(rnd() % static_cast<unsigned>(h));
        at(*s, x, y) = 0xFFF0F0FF;
        stars.emplace_back(x, y);
    }
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w / 2 + 3; ++x) at(*s, x, y) = 0xFFFFFFFF;
    return s;
}

TEST(SplitRaster, TheBaseStandsForEverySmoothCellAndTheTilesKeepTheRest) {
    // Neither side a whole number of tiles or base pixels.
    const int w = 401, h = 299;
    std::vector<std::pair<int, int>> stars;
    const Surface raster = sky(w, h, stars);
    const auto s = platform::split_raster(*raster);
    ASSERT_NE(s, nullptr);
    EXPECT_LT(2 * s->bytes(), static_cast<std::size_t>(w * h * 4));
    EXPECT_EQ(s->cols, 26);
    EXPECT_EQ(s->rows, 19);

    // Every cell once, from the base or from the sheet.
    std::set<std::pair<int, int>> tiled, run;
    for (const SplitRaster::Tile& t : s->tiles) EXPECT_TRUE(tiled.insert({t.col, t.row}).second);
    for (const SplitRaster::Run& r : s->runs)
        for (int c = r.c0; c < r.c1; ++c) {
            EXPECT_TRUE(run.insert({c, r.row}).second);
            EXPECT_FALSE(tiled.count({c, r.row})) << c << ", " << r.row;
        }
    EXPECT_EQ(tiled.size() + run.size(), static_cast<std::size_t>(s->cols * s->rows));

    // The base, filtered, is within the tolerance over each of its cells and one pixel beyond
    // (what filtering between a cell's edge pixel and its neighbour's reads).
    for (auto [c, r] : run) {
        const SDL_Rect px = s->cell(c, r);
        for (int y = std::max(0, px.y - 1); y < std::min(h, px.y + px.h + 1); ++y)
            for (int x = std::max(0, px.x - 1); x < std::min(w, px.x + px.w + 1); ++x)
                ASSERT_LE(channel_gap(platform::split_base_at(*s, x, y), at(*raster, x, y)), SplitRaster::kTolerance)
                    << x << ", " << y;
    }
    // Stars and the line are tiles, and a tile's slot holds the raster's pixels one beyond its
    // edges, clear beyond the raster's own.
    for (auto [x, y] : stars) EXPECT_TRUE(tiled.count({x / SplitRaster::kTile, y / SplitRaster::kTile})) << x << ", " << y;
    for (int r = 0; r < s->rows; ++r) EXPECT_TRUE(tiled.count({w / 2 / SplitRaster::kTile, r})) << r;
    for (const SplitRaster::Tile& t : s->tiles)
        for (int dy = -1; dy <= SplitRaster::kTile; ++dy)
            for (int dx = -1; dx <= SplitRaster::kTile; ++dx) {
                const int x = t.col * SplitRaster::kTile + dx, y = t.row * SplitRaster::kTile + dy;
                const bool in = x >= 0 && x < w && y >= 0 && y < h;
                ASSERT_EQ(at(*s->sheet_px, t.x + dx, t.y + dy), in ? at(*raster, x, y) : 0u) << t.col << ", " << t.row;
            }
}

// Filtering between the last row of one cell and the first of the next reads both: an edge
// lying on a cell's border makes the cells on both sides tiles.
TEST(SplitRaster, AnEdgeOnACellsBorderIsKeptOnBothSides) {
    const int w = 128, h = 128, edge = 3 * SplitRaster::kTile;
    Surface raster(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) at(*raster, x, y) = y < edge ? 0u : 0xFFA0B0F0u;
    const auto s = platform::split_raster(*raster);
    ASSERT_NE(s, nullptr);
    std::set<int> rows;
    for (const SplitRaster::Tile& t : s->tiles) rows.insert(t.row);
    EXPECT_EQ(rows, (std::set<int>{2, 3}));
}

TEST(SplitRaster, ArtItWouldNotShrinkIsLeftWhole) {
    std::vector<std::pair<int, int>> stars;
    const Surface small = sky(50, 300, stars);
    Surface noise(SDL_CreateRGBSurfaceWithFormat(0, 300, 300, 32, SDL_PIXELFORMAT_ARGB8888));
    std::mt19937 rnd(5);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) at(*noise, x, y) = 0xFF000000u | (rnd() & 0xFFFFFF);
    Surface other(SDL_CreateRGBSurfaceWithFormat(0, 300, 300, 32, SDL_PIXELFORMAT_ABGR8888));
    SDL_FillRect(other.get(), nullptr, 0xFF102030);
    const struct {
        const char* what;
        const SDL_Surface* raster;
    } cases[] = {{"narrower than four tiles", small.get()}, {"no two pixels alike", noise.get()}, {"another pixel format", other.get()}};
    for (const auto& c : cases) EXPECT_EQ(platform::split_raster(*c.raster), nullptr) << c.what;
}

}  // namespace
