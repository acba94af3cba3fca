// Rasters kept on disk between runs, art handed from one renderer to another, and the opacity
// boxes that decide what of a raster is drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/atlas.hpp"
#include "platform/sdl/raster_cache.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/split_raster.hpp"
#include "platform/sdl/svg_raster.hpp"
#include "runtime/assets.hpp"
#include "runtime/draw.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using platform::RasterCache;
using platform::Surface;

// Noise in all four channels, alpha included. The same size and seed give the same pixels again,
// so a test can rebuild the raster it expects instead of keeping it.
Surface make_surface(int w, int h, std::uint32_t seed) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        // Rows are found through the pitch, because SDL may pad a row beyond its w pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = rng();
    }
    return s;
}

// Compares only the w * 4 bytes of pixels in each row, so two surfaces may differ in pitch or
// padding. Both must have 32-bit pixels.
bool same_pixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h) return false;
    for (int y = 0; y < a.h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a.pixels) + y * a.pitch, static_cast<const Uint8*>(b.pixels) + y * b.pitch,
                        static_cast<std::size_t>(a.w) * 4) != 0)
            return false;
    return true;
}

// The error code makes a folder that does not exist read as empty instead of throwing. The order
// of the paths is unspecified, so callers sort them or search them unless there is just one.
std::vector<fs::path> entries(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
    return out;
}

// GoogleTest builds a new fixture for each test, so no entry leaks from one test into another.
class RasterCacheTest : public ::testing::Test {
protected:
    support::TempDir tmp{"raster-cache"};
    // Not created here: the cache has to make the folder itself. It must stay below tmp, which its
    // initialiser uses.
    fs::path dir = tmp.path() / "cache";
    const std::string art = "<svg width=\"10\" height=\"20\"/>";
};

TEST_F(RasterCacheTest, AStoredRasterComesBackForTheSameArtAndSizeOnly) {
    Surface s = make_surface(37, 23, 1);  // odd width: rows are not a power of two apart
    {
        RasterCache c(dir);
        EXPECT_FALSE(c.load("bg", art, 40, 24));
        // The size in the key is the size asked for, 40 x 24, while the raster itself is 37 x 23.
        // Both have to survive the trip, since the loaded surface is compared with the original in
        // its own size.
        c.store("bg", art, 40, 24, *s);
    }  // the writes finish with the cache
    RasterCache c(dir);
    Surface back = c.load("bg", art, 40, 24);
    ASSERT_TRUE(back);
    EXPECT_TRUE(same_pixels(*s, *back));
    EXPECT_FALSE(c.load("bg", art, 40, 25));
    EXPECT_FALSE(c.load("bg", art + " ", 40, 24)) << "edited art must not get the old raster";
    EXPECT_FALSE(c.load("bg", art, 0, 24));
    // No temporary file is left beside the entry.
    EXPECT_EQ(entries(dir).size(), 1u);
}

TEST_F(RasterCacheTest, ADamagedEntryIsIgnoredAndReplaced) {
    Surface s = make_surface(64, 48, 2);
    // Each damage edits the entry's bytes in memory before they are written back. The pixels take
    // 64 * 48 * 4 = 12288 bytes, so the middle byte falls among them, while a cut to 40 bytes
    // leaves none of them.
    struct Damage {
        const char* what;
        void (*apply)(std::string&);
    } damages[] = {
        {"truncated", [](std::string& b) { b.resize(b.size() - 1); }},
        {"header only", [](std::string& b) { b.resize(40); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"a byte more", [](std::string& b) { b += 'x'; }},
        {"a pixel changed", [](std::string& b) { b[b.size() / 2] ^= 0x10; }},
        {"another magic", [](std::string& b) { b[0] = 'X'; }},
        {"a huge size", [](std::string& b) { std::memset(&b[16], 0x7f, 8); }},
    };
    for (const Damage& d : damages) {
        // Starts each case with no entry, so that front() below can only be the file just written.
        fs::remove_all(dir);
        {
            // The inner scope ends the cache, and with it the pending write, before the file is
            // read.
            RasterCache c(dir);
            c.store("bg", art, 64, 48, *s);
        }
        ASSERT_EQ(entries(dir).size(), 1u);
        const fs::path file = entries(dir).front();
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        d.apply(bytes);
        // The stream is a temporary that closes at the end of this statement, so the damaged bytes
        // are on disk before the next cache looks.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        RasterCache c(dir);
        EXPECT_FALSE(c.load("bg", art, 64, 48)) << d.what;
        c.store("bg", art, 64, 48, *s);
        // A store finishes later than the call, so the entry is flushed before it is read back.
        c.flush();
        Surface back = c.load("bg", art, 64, 48);
        ASSERT_TRUE(back) << d.what << ": not replaced";
        EXPECT_TRUE(same_pixels(*s, *back)) << d.what;
    }
}

// Rows of a raster streamed from the cache into one surface; ok is what load_bands answered.
struct Streamed {
    Surface px;
    // next_row is where the next band has to begin, which after a complete stream is the height of
    // the raster.
    int next_row = 0, bands = 0;
    bool in_order = true, ok = false;
};
// The bands are counted from 1, so the default of -1 never matches and nothing stops the stream.
// With stop_after 2 the second band is copied and then answers false.
Streamed stream(RasterCache& c, const std::string& art, int w, int h, int stop_after = -1) {
    Streamed s;
    s.px.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    s.ok = c.load_bands("bg", art, w, h, [&](const Uint32* rows, int y, int n) {
        // Checked before the copy: a band that is empty, out of turn or reaches past the surface
        // ends the stream instead of being written outside it.
        s.in_order = s.in_order && y == s.next_row && n > 0 && y + n <= h;
        if (!s.in_order) return false;
        // The incoming rows are packed w pixels apart, while the surface's rows are a pitch apart,
        // so each is copied separately.
        for (int k = 0; k < n; ++k)
            std::memcpy(static_cast<Uint8*>(s.px->pixels) + (y + k) * s.px->pitch, rows + k * w, static_cast<std::size_t>(w) * 4);
        s.next_row = y + n;
        return ++s.bands != stop_after;
    });
    return s;
}

// A large entry streams a few rows at a time, with the pixels a whole load gives; a damaged one,
// another size or a stop answers false.
TEST_F(RasterCacheTest, AnEntryStreamsInBandsWithThePixelsOfAWholeLoad) {
    Surface s = make_surface(301, 700, 6);  // 217 rows a band: the last one short
    {
        RasterCache c(dir);
        c.store("bg", art, 301, 700, *s);
    }
    {
        RasterCache c(dir);
        const Streamed got = stream(c, art, 301, 700);
        EXPECT_TRUE(got.ok);
        EXPECT_TRUE(got.in_order);
        EXPECT_EQ(got.next_row, 700);
        // 700 rows at 217 a band make four bands: three full ones and a last one of 49.
        EXPECT_GT(got.bands, 2);
        EXPECT_TRUE(same_pixels(*s, *got.px));
        EXPECT_FALSE(stream(c, art, 301, 701).ok);
        // A miss must not call the band function at all, so whatever the caller is filling stays
        // untouched.
        EXPECT_EQ(stream(c, art, 301, 701).bands, 0);
        EXPECT_FALSE(stream(c, art + " ", 301, 700).ok);
        EXPECT_FALSE(stream(c, art, 301, 700, 2).ok) << "a band that says stop";
    }
    const fs::path file = entries(dir).front();
    // Offset 40 is the first byte after the header, and -1 stands for the last byte of the file.
    // Together they show that the check covers the pixels from end to end.
    for (const auto& [what, at] : {std::pair{"the last pixel changed", -1}, std::pair{"the first pixel changed", 40}}) {
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::string damaged = bytes;
        // Flipping a bit always changes the byte, whatever value the noise put there.
        damaged[at < 0 ? damaged.size() - 1 : static_cast<std::size_t>(at)] ^= 0x20;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        RasterCache c(dir);
        EXPECT_FALSE(stream(c, art, 301, 700).ok) << what;
        // Puts the good bytes back, for the next kind of damage and for the hold checks after the
        // loop.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // While holding, a load is kept for the next one: it is not streamed.
    RasterCache c(dir);
    c.hold(true);
    EXPECT_FALSE(stream(c, art, 301, 700).ok);
    // This load leaves the raster in memory, so the stream after it succeeds where the same call
    // before it answered false.
    EXPECT_TRUE(c.load("bg", art, 301, 700));
    const Streamed held = stream(c, art, 301, 700);
    EXPECT_TRUE(held.ok) << "answered from memory";
    EXPECT_TRUE(same_pixels(*s, *held.px));
}

TEST_F(RasterCacheTest, TheLeastRecentlyUsedEntriesGoWhenItOutgrowsItsLimit) {
    Surface s = make_surface(100, 100, 3);  // 40 kB an entry
    // Two entries come to about 80 kB and fit under the limit; a third makes about 120 kB, and
    // removing one is enough to get below it again.
    RasterCache c(dir, 100'000);
    c.store("a", art, 100, 100, *s);
    c.store("b", art, 100, 100, *s);
    c.flush();
    ASSERT_EQ(entries(dir).size(), 2u);
    // b is older than a, and a is then read: b is the one to go.
    const auto now = fs::file_time_type::clock::now();
    // File names begin with the name the raster was stored under, so the first letter tells the
    // entries apart. The times are set by hand because two stores in quick succession could end up
    // with equal ones.
    for (const fs::path& p : entries(dir))
        fs::last_write_time(p, now - std::chrono::hours(p.filename().string()[0] == 'b' ? 2 : 1));
    ASSERT_TRUE(c.load("a", art, 100, 100));
    c.store("c", art, 100, 100, *s);
    // The write of c has to be over before the three loads can tell which entry was dropped.
    c.flush();
    EXPECT_TRUE(c.load("a", art, 100, 100));
    EXPECT_FALSE(c.load("b", art, 100, 100));
    EXPECT_TRUE(c.load("c", art, 100, 100));
}

TEST_F(RasterCacheTest, AHeldRasterIsAnsweredFromMemoryOnceAndOnlyWhileHeld) {
    Surface s = make_surface(30, 20, 5);
    RasterCache c("");  // no folder: nothing reaches a disk
    c.hold(true);
    c.store("bg", art, 30, 20, *s);
    // The load hands over the held raster itself, so a second load finds nothing.
    Surface first = c.load("bg", art, 30, 20);
    ASSERT_TRUE(first);
    EXPECT_TRUE(same_pixels(*s, *first));
    EXPECT_FALSE(c.load("bg", art, 30, 20)) << "taken, not copied again";
    // Fills the memory again, so that the next miss is due to the hold ending and not to the
    // raster having been taken already.
    c.store("bg", art, 30, 20, *s);
    c.hold(false);
    EXPECT_FALSE(c.load("bg", art, 30, 20)) << "let go with the hold";
    // With neither a hold nor a folder there is nowhere to keep it, and the store has no effect.
    c.store("bg", art, 30, 20, *s);
    EXPECT_FALSE(c.load("bg", art, 30, 20));
}

TEST_F(RasterCacheTest, AFolderThatCannotBeMadeKeepsNothingAndBreaksNothing) {
    // A plain file stands where a parent folder would have to be, so creating the cache folder
    // fails whatever rights the test runs with.
    std::ofstream(tmp.path() / "file") << "not a folder";
    RasterCache c(tmp.path() / "file" / "cache");
    Surface s = make_surface(8, 8, 4);
    c.store("bg", art, 8, 8, *s);
    c.flush();
    EXPECT_FALSE(c.load("bg", art, 8, 8));
}

TEST_F(RasterCacheTest, ABackgroundReadBackHasThePixelsOfItsRaster) {
    const fs::path src = fs::path(STILLPOINT_SOURCE_DIR) / "assets" / "sprites" / "spr_bg_menu.svg";
    // A copy, because the test rewrites the art further down and must leave the source tree alone.
    const fs::path edited = tmp.path() / "spr_bg_menu.svg";
    fs::copy_file(src, edited);
    RasterCache c(dir);
    platform::set_raster_cache(&c);
    // Withdraws the cache on every way out, a failed ASSERT included. It is declared after c and
    // so destroyed before it, which means the platform is never left pointing at a dead cache.
    struct Unset {
        ~Unset() { platform::set_raster_cache(nullptr); }
    } unset;
    Surface made = platform::rasterise_svg_cached(edited, 540, 960, true);
    c.flush();
    ASSERT_TRUE(made);
    ASSERT_EQ(entries(dir).size(), 1u);
    Surface again = platform::rasterise_svg_cached(edited, 540, 960, true);
    ASSERT_TRUE(again);
    EXPECT_TRUE(same_pixels(*made, *again));
    // Small art is not worth keeping.
    EXPECT_TRUE(platform::rasterise_svg_cached(edited, 100, 178, true));
    // Had the small raster been queued for writing, its file would be there after this flush and
    // the count would be two.
    c.flush();
    EXPECT_EQ(entries(dir).size(), 1u);

    // Other art under the same name and size is rasterised afresh.
    std::string text;
    {
        std::ifstream in(edited, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Both colours are seven characters long, so the edited file has its old size and only its
    // content tells the two apart.
    const std::string from = "#03051a", to = "#ff0000";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), to);
    std::ofstream(edited, std::ios::binary | std::ios::trunc) << text;
    Surface red = platform::rasterise_svg_cached(edited, 540, 960, true);
    ASSERT_TRUE(red);
    // The top left pixel. In ARGB8888 red is bits 16 to 23; the old colour has 0x03 there and the
    // new one 0xff.
    const Uint32 top = *static_cast<const Uint32*>(red->pixels);
    EXPECT_GT((top >> 16) & 0xff, 200u) << std::hex << top;
}

// A window holds a background split, and keeps it in that form: read back, it is the split of
// the raster; an entry damaged is made again.
TEST_F(RasterCacheTest, ABackgroundHeldSplitIsKeptSplitAndReadBackAsMade) {
    const fs::path edited = tmp.path() / "spr_bg_menu.svg";
    fs::copy_file(fs::path(STILLPOINT_SOURCE_DIR) / "assets" / "sprites" / "spr_bg_menu.svg", edited);
    // Rasterised and split without the cache, as the reference for what the cached calls return.
    const Surface raster = platform::rasterise_svg(edited, 540, 960, true);
    ASSERT_TRUE(raster);
    const auto expected = platform::split_raster(*raster);
    ASSERT_TRUE(expected);
    auto same_split = [&](const platform::SplitRaster& s) {
        EXPECT_EQ(s.tiles.size(), expected->tiles.size());
        EXPECT_EQ(s.runs.size(), expected->runs.size());
        EXPECT_EQ(s.opaque, expected->opaque);
        // Stops at the shorter list, so a wrong number of tiles is reported by the check above and
        // not by reading past the end.
        for (std::size_t i = 0; i < std::min(s.tiles.size(), expected->tiles.size()); ++i)
            EXPECT_TRUE(s.tiles[i].col == expected->tiles[i].col && s.tiles[i].row == expected->tiles[i].row) << i;
        EXPECT_TRUE(same_pixels(*s.base_px, *expected->base_px));
        EXPECT_TRUE(same_pixels(*s.sheet_px, *expected->sheet_px));
    };
    RasterCache c(dir);
    platform::set_raster_cache(&c);
    struct Unset {
        ~Unset() { platform::set_raster_cache(nullptr); }
    } unset;
    // Receives the raster only when the art does not split, so it has to stay empty here.
    Surface whole;
    auto made = platform::split_svg_cached(edited, 540, 960, whole);
    ASSERT_TRUE(made);
    EXPECT_FALSE(whole);
    same_split(*made);
    c.flush();
    // The three parts, and not the whole raster.
    std::vector<std::string> names;
    for (const fs::path& e : entries(dir)) names.push_back(e.filename().string());
    // Directory order is unspecified; sorted, the parts come as base, cells, tiles.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u);
    // The form number is part of the name, so entries written under another form are not found
    // under this one.
    const std::string form = "spr_bg_menu-split" + std::to_string(platform::SplitRaster::kForm);
    // rfind with position 0 tests for a prefix. The rest of the name after the size is left open.
    EXPECT_EQ(names[0].rfind(form + "-base-540x960-", 0), 0u) << names[0];
    EXPECT_EQ(names[1].rfind(form + "-cells-540x960-", 0), 0u) << names[1];
    EXPECT_EQ(names[2].rfind(form + "-tiles-540x960-", 0), 0u) << names[2];
    const fs::path tiles = dir / names[2];
    const auto full_size = fs::file_size(tiles);

    auto again = platform::split_svg_cached(edited, 540, 960, whole);
    ASSERT_TRUE(again);
    same_split(*again);
    // Damages only one of the three parts; the split must still come back complete.
    fs::resize_file(tiles, full_size / 2);
    auto mended = platform::split_svg_cached(edited, 540, 960, whole);
    ASSERT_TRUE(mended);
    same_split(*mended);
    c.flush();
    // Back at its full length, so the mended part was written to disk and not only returned.
    EXPECT_EQ(fs::file_size(tiles), full_size);
}

// Large art that does not split is kept whole, and read back a few rows at a time where the
// caller takes them so; a window draws it the same from either.
TEST_F(RasterCacheTest, LargeArtThatDoesNotSplitIsKeptWholeAndStreamedBack) {
    const fs::path road = tmp.path() / "spr_road.svg";
    fs::copy_file(fs::path(STILLPOINT_SOURCE_DIR) / "assets" / "sprites" / "spr_road.svg", road);
    const Surface raster = platform::rasterise_svg(road, 495, 326, true);
    ASSERT_TRUE(raster);
    ASSERT_FALSE(platform::split_raster(*raster)) << "the fixture must be art that does not split";
    RasterCache c(dir);
    platform::set_raster_cache(&c);
    struct Unset {
        ~Unset() { platform::set_raster_cache(nullptr); }
    } unset;
    Surface px(SDL_CreateRGBSurfaceWithFormat(0, 495, 326, 32, SDL_PIXELFORMAT_ARGB8888));
    // Counts the rows over all the calls that pass the band. The 326 expected further down
    // therefore also shows that the first call, with nothing kept yet, sent none.
    int rows = 0;
    const platform::RowBand band = [&](const Uint32* from, int y, int n) {
        for (int k = 0; k < n; ++k) std::memcpy(static_cast<Uint8*>(px->pixels) + (y + k) * px->pitch, from + k * 495, 495 * 4);
        rows += n;
        return true;
    };
    Surface whole;
    // Starts as true, so that finding it false shows the call set it.
    bool streamed = true;
    EXPECT_FALSE(platform::split_svg_cached(road, 495, 326, whole, band, &streamed));
    EXPECT_FALSE(streamed) << "nothing was kept yet";
    ASSERT_TRUE(whole);
    EXPECT_TRUE(same_pixels(*whole, *raster));
    c.flush();
    ASSERT_EQ(entries(dir).size(), 1u);
    const std::string form = "spr_road-split" + std::to_string(platform::SplitRaster::kForm);
    EXPECT_EQ(entries(dir).front().filename().string().rfind(form + "-whole-495x326-", 0), 0u);

    // Emptied first, so that a surface found here afterwards could only come from this call.
    whole.reset();
    EXPECT_FALSE(platform::split_svg_cached(road, 495, 326, whole, band, &streamed));
    EXPECT_TRUE(streamed);
    EXPECT_FALSE(whole) << "held whole beside what it went to";
    EXPECT_EQ(rows, 326);
    EXPECT_TRUE(same_pixels(*px, *raster));
    EXPECT_FALSE(platform::split_svg_cached(road, 495, 326, whole));
    ASSERT_TRUE(whole) << "without a band it comes whole";
    EXPECT_TRUE(same_pixels(*whole, *raster));

    // A window's renderer draws the same picture from the raster made, streamed from the cache,
    // and streamed from an entry cut short (so that it is made again after some rows arrived).
    rt::Assets assets;
    assets.load_sprites(tmp.path());
    rt::Draw draw;
    draw.set_assets(&assets);
    draw.sprite_ext(assets.sprite("spr_road"), 0, 480, 720, 1, 1, 0, rt::c_white, 1);
    // The 960 x 1440 view is shown on 540 x 810 pixels, a scale of 0.5625.
    const platform::FrameView fv{{0, 0, 960, 1440}, 540, 810, 540, 810};
    // Each call builds a new renderer that holds no art yet, so it must rasterise the sprite or
    // get it from the cache.
    auto picture = [&] {
        Surface target(SDL_CreateRGBSurfaceWithFormat(0, 540, 810, 32, SDL_PIXELFORMAT_ARGB8888));
        // SDL's software renderer draws straight into target's pixels, so the surface has to
        // outlive it.
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target.get());
        {
            // The inner scope destroys the platform renderer while the SDL renderer it was built
            // on still exists.
            platform::Renderer window(r, assets, nullptr, true);
            window.frame(draw.list(), fv, 540, 810);
        }
        SDL_DestroyRenderer(r);
        return target;
    };
    // Clears the entry left by the calls above, so the first picture is drawn from art rasterised
    // anew.
    fs::remove_all(dir);
    const Surface made = picture();
    c.flush();
    ASSERT_EQ(entries(dir).size(), 1u);
    EXPECT_TRUE(same_pixels(*picture(), *made));
    const fs::path entry = entries(dir).front();
    fs::resize_file(entry, fs::file_size(entry) * 3 / 4);
    EXPECT_TRUE(same_pixels(*picture(), *made));
}

// A piece is kept under its region: each region is made once, read back as made, and a
// damaged entry is made again.
TEST_F(RasterCacheTest, APieceIsKeptUnderItsRegionAndReadBackAsMade) {
    const fs::path file = tmp.path() / "spr_bar.svg";
    std::ofstream(file) << art;
    RasterCache c(dir);
    platform::set_raster_cache(&c);
    struct Unset {
        ~Unset() { platform::set_raster_cache(nullptr); }
    } unset;
    struct Region {
        float l, t, r, b;
    };
    // The last two would be one name if their numbers were joined as the file name joins dots.
    const Region regions[] = {{20, 0, 180, 280}, {20, 0, 180.5f, 280}, {1.5f, 2, 9, 9}, {1, 5.2f, 9, 9}};
    int made = 0;
    // The seed marks who made the surface: it is used only when the maker runs, so pixels from
    // another seed mean that the piece was read back.
    auto get = [&](const Region& g, std::uint32_t seed) {
        return platform::piece_svg_cached(file, g.l, g.t, g.r, g.b, 300, 40, [&] {
            ++made;
            return make_surface(3, 42, seed);
        });
    };
    // The regions get seeds 1 to 4, so mixing up two of them would show in the pixels.
    std::uint32_t seed = 1;
    for (const Region& g : regions) {
        Surface s = get(g, seed++);
        ASSERT_TRUE(s);
    }
    EXPECT_EQ(made, 4);
    c.flush();
    const auto kept = entries(dir);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const fs::path& e) {
        return e.filename().string().rfind("piece2-20x0x180x280-spr_bar-300x40-", 0) == 0;
    })) << kept.front();
    seed = 1;
    for (const Region& g : regions) {
        // Seed 99 must never appear: had a piece been made again, it would differ from the seeds 1
        // to 4 compared below.
        Surface s = get(g, 99);
        ASSERT_TRUE(s);
        EXPECT_TRUE(same_pixels(*s, *make_surface(3, 42, seed++)));
    }
    EXPECT_EQ(made, 4);
    // Cutting a single byte off each file is enough to spoil it. Only the first region is asked
    // for afterwards, so just one more piece is made.
    for (const fs::path& e : kept) fs::resize_file(e, fs::file_size(e) - 1);
    EXPECT_TRUE(same_pixels(*get(regions[0], 7), *make_surface(3, 42, 7)));
    EXPECT_EQ(made, 5);
}

// A renderer that takes over the art another one rasterised draws the picture it would have
// drawn by itself, without rasterising that art again.
TEST(AdoptedArt, DrawsThePictureOfArtRasterisedInPlace) {
    rt::Assets assets;
    assets.load_sprites(fs::path(STILLPOINT_SOURCE_DIR) / "assets" / "sprites");
    rt::Draw draw;
    draw.set_assets(&assets);
    // Three different sprites, hence at least three sheets: a stretched background, an enlarged
    // logo, and a rotated, translucent button that also exercises blending.
    draw.sprite_stretched(assets.sprite("spr_bg_menu"), 0, 0, 0, 960, 1440);
    draw.sprite_ext(assets.sprite("spr_logo"), 0, 480, 470, 1.4, 1.4, 0, rt::c_white, 1);
    draw.sprite_ext(assets.sprite("spr_back"), 0, 140, 1300, 1, 1, 30, rt::c_white, 0.8);
    const platform::FrameView fv{{0, 0, 960, 1440}, 540, 810, 540, 810};
    // The surface is declared before the renderer that draws on it, and the destructor ends the
    // renderer before the surface is freed.
    struct Output {
        Surface target{SDL_CreateRGBSurfaceWithFormat(0, 540, 810, 32, SDL_PIXELFORMAT_ARGB8888)};
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target.get());
        ~Output() { SDL_DestroyRenderer(r); }
    } made, taken, fresh;
    platform::Renderer first(made.r, assets, made.target.get());
    first.frame(draw.list(), fv, 540, 810);
    const std::size_t sheets = first.sheet_count();
    ASSERT_GE(sheets, 3u);

    platform::Renderer adopting(taken.r, assets, taken.target.get());
    // The art is adopted before the first frame. The sheet count matches at once and does not rise
    // while drawing, so nothing was rasterised a second time.
    adopting.adopt_art(first);
    EXPECT_EQ(adopting.sheet_count(), sheets);
    adopting.frame(draw.list(), fv, 540, 810);
    EXPECT_EQ(adopting.sheet_count(), sheets) << "art rasterised again";
    // The reference is a third renderer that never saw the others, so the comparison is with a
    // picture drawn entirely by itself.
    platform::Renderer alone(fresh.r, assets, fresh.target.get());
    alone.frame(draw.list(), fv, 540, 810);
    EXPECT_TRUE(same_pixels(*taken.target, *fresh.target));

    // For a window, what was rasterised in software is handed over split: the background
    // arrives as its base and tiles only, and draws as a window's renderer draws it alone.
    {
        Output window, window_alone;
        platform::Renderer prepared(made.r, assets, made.target.get(), true);
        prepared.frame(draw.list(), fv, 540, 810);
        platform::Renderer shown(window.r, assets, nullptr, true);
        shown.adopt_art(prepared);
        EXPECT_EQ(shown.sheet_count(), sheets);
        // A whole background at this size is 540 * 810 * 4 = 1749600 bytes. Handed over split, the
        // art must save more than half of that compared with the first renderer's sheets.
        EXPECT_LT(shown.sheet_bytes(), first.sheet_bytes() - 540 * 810 * 4 / 2);
        shown.frame(draw.list(), fv, 540, 810);
        EXPECT_EQ(shown.sheet_count(), sheets) << "art rasterised again";
        platform::Renderer by_itself(window_alone.r, assets, nullptr, true);
        by_itself.frame(draw.list(), fv, 540, 810);
        EXPECT_TRUE(same_pixels(*window.target, *window_alone.target));
    }

    // Art made for another scale is not taken.
    Output other;
    platform::Renderer finer(other.r, assets, other.target.get());
    finer.frame(draw.list(), fv, 540, 810);
    platform::Renderer coarse(fresh.r, assets, fresh.target.get());
    // Half the output size for the same view, so the sprites are needed at half the scale.
    coarse.frame(draw.list(), {{0, 0, 960, 1440}, 270, 405, 270, 405}, 270, 405);
    // Counted before adopting, because coarse already has sheets from its own frame and must end
    // with no more than those.
    const std::size_t own = coarse.sheet_count();
    coarse.adopt_art(finer);
    EXPECT_EQ(coarse.sheet_count(), own);
}

// Sub-images and the gaps a sheet clears between them cover every pixel of it.
TEST(SheetGrid, CellsAndGapsCoverTheWholeSheet) {
    // The first number is the count of cells and the second how many stand side by side. 7 cells 3
    // across fill two rows and one place of a third, so the two places left over must be covered
    // by the gaps.
    const platform::SheetGrid grids[] = {{1, 1, 5, 3}, {3, 3, 4, 4}, {7, 3, 6, 2}, {8, 4, 1, 1}, {5, 2, 9, 7}};
    for (const platform::SheetGrid& g : grids) {
        std::vector<int> hits(static_cast<std::size_t>(g.w() * g.h()), 0);
        auto cover = [&](const SDL_Rect& r) {
            // Inside the lambda a failed ASSERT leaves only the lambda: the rectangle is reported
            // and skipped before it could index outside hits.
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= g.w() && r.y + r.h <= g.h());
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ++hits[static_cast<std::size_t>(y * g.w() + x)];
        };
        for (int i = 0; i < g.n; ++i) cover(g.cell(i));
        for (const SDL_Rect& r : g.gaps()) cover(r);
        // Only pixels that nothing touched are counted; one covered twice passes.
        const long missed = std::count(hits.begin(), hits.end(), 0);
        EXPECT_EQ(missed, 0) << g.n << " cells, " << g.cols << " across";
    }
}

// The boxes against every pixel looked at one by one.
platform::AlphaBoxes boxes_by_pixel(const SDL_Surface& s, const SDL_Rect& cell) {
    platform::AlphaBoxes b;
    // Starts with inverted, empty boxes: the first pixel found sets both edges through min and
    // max, and a level that no pixel reaches keeps x0 = w and x1 = -1.
    for (int k = 0; k < b.kLevels; ++k) b.x0[k] = cell.w, b.y0[k] = cell.h, b.x1[k] = -1, b.y1[k] = -1;
    for (int y = 0; y < cell.h; ++y)
        for (int x = 0; x < cell.w; ++x) {
            // Alpha is the top byte of an ARGB8888 pixel. The index steps by the surface's pitch
            // in pixels, since the cell is only part of a row.
            const Uint32 a = static_cast<const Uint32*>(s.pixels)[(cell.y + y) * s.pitch / 4 + cell.x + x] >> 24;
            if (a != 255) b.opaque = false;
            // Level k takes in pixels with alpha of at least 2 to the power k: alpha 3 counts for
            // levels 0 and 1 but not for 2. Edges are inclusive and relative to the cell, not to
            // the surface.
            for (int k = 0; k < b.kLevels; ++k)
                if (a >= (1u << k)) {
                    b.x0[k] = std::min(b.x0[k], x), b.x1[k] = std::max(b.x1[k], x);
                    b.y0[k] = std::min(b.y0[k], y), b.y1[k] = std::max(b.y1[k], y);
                }
        }
    return b;
}

TEST(AlphaBoxes, MatchAPixelByPixelCount) {
    // Each fixture fills a 40 x 30 surface's alpha from (x, y); the cell leaves a border out,
    // which must not count.
    struct Fixture {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and the random ones get their
        // generator passed in.
        std::uint32_t (*alpha)(int x, int y, std::mt19937& rng);
    } fixtures[] = {
        {"opaque", [](int, int, std::mt19937&) { return 255u; }},
        {"clear", [](int, int, std::mt19937&) { return 0u; }},
        {"one faint pixel", [](int x, int y, std::mt19937&) { return x == 17 && y == 9 ? 3u : 0u; }},
        {"opaque but one", [](int x, int y, std::mt19937&) { return x == 30 && y == 20 ? 254u : 255u; }},
        {"ramp across", [](int x, int, std::mt19937&) { return static_cast<std::uint32_t>(x * 7 % 256); }},
        {"ramp down", [](int, int y, std::mt19937&) { return static_cast<std::uint32_t>(255 - y * 9); }},
        {"glow", [](int x, int y, std::mt19937&) {
             // Alpha drops by 2 for each unit of squared distance and reaches 0 at 128, a radius
             // of about 11 pixels, so each level has a box of its own size or smaller than the one
             // before.
             const int d = (x - 20) * (x - 20) + (y - 15) * (y - 15);
             return static_cast<std::uint32_t>(std::max(0, 255 - d * 2));
         }},
        {"sparse", [](int, int, std::mt19937& rng) { return rng() % 9 == 0 ? static_cast<std::uint32_t>(rng() % 256) : 0u; }},
        {"noise", [](int, int, std::mt19937& rng) { return static_cast<std::uint32_t>(rng() % 256); }},
    };
    // Leaves 3 columns free on the left and right and 2 rows at the top and bottom of the 40 x 30
    // surface.
    const SDL_Rect cell{3, 2, 34, 26};
    for (const Fixture& f : fixtures) {
        Surface s(SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888));
        // Seeded anew for each fixture, so its pixels do not depend on which fixtures ran before
        // it.
        std::mt19937 rng(5);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool border = x < cell.x || y < cell.y || x >= cell.x + cell.w || y >= cell.y + cell.h;
                // The border is fully opaque, so reading even one pixel too far would widen the
                // boxes of the faint fixtures. The fixture itself gets coordinates relative to the
                // cell.
                const std::uint32_t a = border ? 255u : f.alpha(x - cell.x, y - cell.y, rng);
                // The colour is the same and not black everywhere, even where alpha is 0, so a box
                // that looked at colour instead of alpha would come out wrong.
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = a << 24 | 0x336699u;
            }
        const platform::AlphaBoxes got = platform::alpha_boxes(*s, cell), want = boxes_by_pixel(*s, cell);
        EXPECT_EQ(got.opaque, want.opaque) << f.what;
        for (int k = 0; k < got.kLevels; ++k) {
            EXPECT_EQ(got.x0[k], want.x0[k]) << f.what << " level " << k;
            EXPECT_EQ(got.y0[k], want.y0[k]) << f.what << " level " << k;
            EXPECT_EQ(got.x1[k], want.x1[k]) << f.what << " level " << k;
            EXPECT_EQ(got.y1[k], want.y1[k]) << f.what << " level " << k;
        }
    }
}

}  // namespace
