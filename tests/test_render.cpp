// The renderer, checked through headless screenshots of hand-made draw lists.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/render.hpp"
#include "platform/sdl/fonts.hpp"
#include "platform/sdl/mapping.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/svg_raster.hpp"
#include "support/app_world.hpp"
#include "support/scenario.hpp"
#include "runtime/ad_network.hpp"
#include "runtime/assets.hpp"
#include "runtime/draw.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Shot = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { draw.set_assets(&assets); }

    // A 640 x 960 display shows the 960 x 1440 view at 2/3 pixel per unit.
    static platform::FrameView view_2_3() { return {{0, 0, 960, 1440}, 640, 960, 640, 960}; }

    Shot shoot(const rt::DrawList& list, const platform::FrameView& fv) {
        std::string file = (dir / "shot.png").string();
        EXPECT_TRUE(platform::write_screenshot(list, assets, fv, file));
        SDL_Surface* raw = IMG_Load(file.c_str());
        EXPECT_NE(raw, nullptr);
        Shot s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_FreeSurface(raw);
        return s;
    }
    static rt::Colour px(const Shot& s, int x, int y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        Uint32 p = row[x];
        return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
    }
    static int lit_in(const Shot& s, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) {
                rt::Colour c = px(s, x, y);
                if (c.r + c.g + c.b > 150) ++n;
            }
        return n;
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // A sprite of one w x h rectangle of that colour.
    void write_rect(const std::string& sprite, int w, int h, const char* fill) {
        const std::string size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
        write(sprite + ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + "><rect " + size + " fill=\"" + fill + "\"/></svg>");
    }

    rt::Assets assets;
    rt::Draw draw;
    support::TempDir tmp{"stillpoint-render"};
    const fs::path& dir = tmp.path();
};

TEST_F(RenderTest, RectanglesLandWhereTheViewPutsThem) {
    draw.rect(300, 300, 600, 600, rt::c_red, 1);
    draw.rect(0, 1200, 960, 1440, rt::c_lime, 1, true);
    Shot s = shoot(draw.list(), view_2_3());
    ASSERT_EQ(s->w, 640);
    ASSERT_EQ(s->h, 960);
    EXPECT_EQ(px(s, 300, 300), rt::c_red);    // (450, 450) units
    EXPECT_EQ(px(s, 190, 300), rt::c_black);  // just left of x = 300 units
    EXPECT_EQ(px(s, 410, 300), rt::c_black);
    // The outline is drawn, its inside is not.
    EXPECT_EQ(px(s, 320, 800), rt::c_lime);
    EXPECT_EQ(px(s, 0, 900), rt::c_lime);
    EXPECT_EQ(px(s, 320, 900), rt::c_black);
}

TEST_F(RenderTest, ViewOffsetAndNonzeroSurface) {
    // The view starts at (100, 50); the surface is the display's pixels.
    draw.rect(100, 50, 110, 60, rt::c_blue, 1);
    Shot s = shoot(draw.list(), {{100, 50, 960, 1440}, 640, 960, 640, 960});
    EXPECT_EQ(px(s, 3, 3), rt::c_blue);
    EXPECT_EQ(px(s, 10, 10), rt::c_black);
}

TEST_F(RenderTest, LandscapeDisplayIsLetterboxed) {
    // 1920 x 1080 display, 960 x 1440 surface: the app fills 720 x 1080 in the middle.
    draw.rect(0, 0, 960, 1440, rt::c_red, 1);
    Shot s = shoot(draw.list(), {{0, 0, 960, 1440}, 960, 1440, 1920, 1080});
    EXPECT_EQ(px(s, 960, 540), rt::c_red);
    EXPECT_EQ(px(s, 605, 540), rt::c_red);
    EXPECT_EQ(px(s, 595, 540), rt::c_black);
    EXPECT_EQ(px(s, 1315, 540), rt::c_red);
    EXPECT_EQ(px(s, 1325, 540), rt::c_black);
}

TEST_F(RenderTest, MappingRoundTripsThroughTheLetterbox) {
    // A window of 500 x 900 showing a landscape display: a click maps back to the same unit.
    platform::FrameView fv{{20, 40, 960, 1440}, 960, 1440, 1920, 1080};
    auto m = platform::Mapping::make(fv, 500, 900);
    for (double x : {20.0, 500.0, 979.0}) EXPECT_NEAR(m.to_screen_x(m.out_x(x)), x, 1e-9);
    for (double y : {40.0, 700.0, 1479.0}) EXPECT_NEAR(m.to_screen_y(m.out_y(y)), y, 1e-9);
    EXPECT_NEAR(m.out_x(20), (500 - 720 * 500.0 / 1920) / 2, 1e-9);  // left edge of the app's area
}

TEST_F(RenderTest, AdditiveBlendingAddsUp) {
    draw.rect(0, 0, 300, 300, {100, 0, 0}, 1);
    draw.set_blend(rt::Blend::add);
    draw.rect(0, 0, 300, 300, {100, 50, 0}, 1);
    draw.set_blend(rt::Blend::normal);
    draw.rect(600, 0, 900, 300, {100, 0, 0}, 1);
    draw.rect(600, 0, 900, 300, {0, 0, 200}, 0.5);
    Shot s = shoot(draw.list(), view_2_3());
    EXPECT_EQ(px(s, 100, 100), (rt::Colour{200, 50, 0}));
    rt::Colour mixed = px(s, 500, 100);
    EXPECT_NEAR(mixed.r, 50, 2);
    EXPECT_NEAR(mixed.b, 100, 2);
}

TEST_F(RenderTest, SvgSpriteDrawsAtItsOriginScaledAndTinted) {
    write("spr_rt_box.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" data-origin="0 0">)"
          R"(<rect width="120" height="60" fill="#ffffff"/></svg>)");
    assets.load_sprites(dir);
    rt::SpriteId id = assets.sprite("spr_rt_box");
    ASSERT_EQ(assets.sprite_info(id).frames.size(), 1u);
    draw.sprite(id, 0, 300, 300);                                           // 300..420 x 300..360
    draw.sprite_ext(id, 0, 600, 900, 2, 2, 0, rt::c_yellow, 1);             // 600..840 x 900..1020
    draw.sprite_ext(id, 0, 300, 1200, 1, 1, 90, rt::c_white, 1);            // turned up: 300..360 x 1080..1200
    Shot s = shoot(draw.list(), view_2_3());
    EXPECT_EQ(px(s, 240, 220), rt::c_white);
    EXPECT_EQ(px(s, 290, 220), rt::c_black);
    EXPECT_EQ(px(s, 540, 660), rt::c_yellow);
    EXPECT_EQ(px(s, 220, 760), rt::c_white);
    EXPECT_EQ(px(s, 220, 810), rt::c_black);
}

TEST_F(RenderTest, PartialSpriteTakesItsSourceRectangle) {
    // Left half red, right half blue; draw only the right half, doubled, at (0, 0).
    write("spr_rt_halves.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
          R"(<rect width="50" height="100" fill="#ff0000"/><rect x="50" width="50" height="100" fill="#0000ff"/></svg>)");
    assets.load_sprites(dir);
    rt::SpriteId id = assets.sprite("spr_rt_halves");
    draw.sprite_part_ext(id, 0, 50, 0, 50, 100, 0, 0, 2, 2, rt::c_white, 1);  // 0..100 x 0..200 units
    draw.sprite_stretched(id, 0, 300, 0, 600, 300);
    Shot s = shoot(draw.list(), view_2_3());
    EXPECT_EQ(px(s, 33, 66), rt::c_blue);
    EXPECT_EQ(px(s, 75, 66), rt::c_black);
    EXPECT_EQ(px(s, 300, 100), rt::c_red);
    EXPECT_EQ(px(s, 500, 100), rt::c_blue);
}

TEST_F(RenderTest, PiecesOfAPanelMeetWithoutASeam) {
    write("spr_rt_white.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ffffff"/></svg>)");
    assets.load_sprites(dir);
    rt::SpriteId id = assets.sprite("spr_rt_white");
    // A cap and a stretched middle, as a three-part bar draws them, at many sub-pixel offsets
    // on a 1080-pixel display (1.125 pixels a unit).
    const platform::FrameView fv{{0, 0, 960, 1706}, 1080, 1920, 1080, 1920};
    for (int i = 0; i < 40; ++i) {
        double x = 10 + i * 0.97, y = 10 + i * 40;
        draw.sprite_part_ext(id, 0, 0, 0, 20, 30, x, y, 1, 1, rt::c_white, 1);
        draw.sprite_part_ext(id, 0, 20, 0, 60, 30, x + 20, y, 3.7, 1, rt::c_white, 1);
    }
    // Whole images edge to edge: stretched, then scaled about their centres.
    for (int i = 0; i < 20; ++i) {
        double x = 600 + i * 0.97, y = 830 + i * 40;
        draw.sprite_stretched(id, 0, x, y, 20.3, 30);
        draw.sprite_stretched(id, 0, x + 20.3, y, 50.7, 30);
        draw.sprite_ext(id, 0, x + 121, y + 15, 1, 0.3, 0, rt::c_white, 1);
        draw.sprite_ext(id, 0, x + 221, y + 15, 1, 0.3, 0, rt::c_white, 1);
    }
    // A middle stretched to meet a right cap: equal edges but for float rounding, on half pixels.
    for (int i = 0; i < 20; ++i) {
        double w = 200 + 37 * i, y = 10 + i * 40, k = (w - 40) / 60;
        draw.sprite_part_ext(id, 0, 20, 0, 60, 30, 500, y, k, 1, rt::c_white, 1);
        draw.sprite_part_ext(id, 0, 80, 0, 20, 30, 480 + w - 20, y, 1, 1, rt::c_white, 1);
    }
    Shot s = shoot(draw.list(), fv);
    for (int i = 0; i < 40; ++i) {
        double x = 10 + i * 0.97, y = 10 + i * 40;
        int row = static_cast<int>((y + 15) * 1.125);
        int from = static_cast<int>(std::ceil(x * 1.125)) + 1, to = static_cast<int>((x + 20 + 222) * 1.125) - 1;
        for (int col = from; col < to; ++col) ASSERT_EQ(px(s, col, row), rt::c_white) << "offset " << i << ", column " << col;
    }
    for (int i = 0; i < 20; ++i) {
        double x = 600 + i * 0.97, y = 830 + i * 40;
        int row = static_cast<int>((y + 15) * 1.125);
        for (int col = static_cast<int>(x * 1.125) + 2; col < static_cast<int>((x + 271) * 1.125) - 1; ++col)
            ASSERT_EQ(px(s, col, row), rt::c_white) << "whole images " << i << ", column " << col;
    }
    for (int i = 0; i < 20; ++i) {
        double w = 200 + 37 * i, y = 10 + i * 40;
        int row = static_cast<int>((y + 15) * 1.125);
        for (int col = 565; col < std::min(1079, static_cast<int>((480 + w) * 1.125) - 1); ++col)
            ASSERT_EQ(px(s, col, row), rt::c_white) << "width " << w << ", column " << col;
    }
}

// Art held for a bar and a panel drawn much wider than their art, on a 1080 x 1920 display.
TEST_F(RenderTest, StretchedPiecesAreRasterisedNoLargerThanDrawn) {
    // A bar with a border all round, and a panel whose middle is one flat colour.
    write("spr_rt_bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="280">)"
                            R"(<rect x="3" y="60" width="194" height="216" rx="18" fill="#4a2f8f" stroke="#b9a2ff" stroke-width="4"/></svg>)");
    write("spr_rt_panel.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">)"
                              R"(<rect x="1" y="1" width="198" height="198" rx="18" fill="#0b1130"/></svg>)");
    assets.load_sprites(dir);
    platform::Surface out(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGB888));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
    ASSERT_NE(sdl, nullptr);
    const platform::FrameView fv{{0, 0, 960, 1706}, 1080, 1920, 1080, 1920};
    struct Case {
        const char* sprite;
        bool panel;
        double w, h;       // drawn, view units
        double max_share;  // of the drawn pixels held, at most
    };
    // The bar's middle changes only at its ends, the panel's not at all.
    const Case cases[] = {{"spr_rt_bar", false, 896, 280, 0.1}, {"spr_rt_bar", false, 300, 280, 1.2},
                          {"spr_rt_panel", true, 896, 1040, 0.05}, {"spr_rt_panel", true, 400, 1200, 0.05}};
    for (const Case& c : cases) {
        {
            platform::Renderer r(sdl, assets, out.get());
            rt::Draw d;
            d.set_assets(&assets);
            const rt::SpriteId id = assets.sprite(c.sprite);
            const double W = c.panel ? 200 : 200, H = c.panel ? 200 : 280, sx = (c.w - 40) / (W - 40);
            if (c.panel) {
                const double sy = (c.h - 40) / (H - 40);
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        const double pl[3] = {0, 20, W - 20}, pw[3] = {20, W - 40, 20}, px[3] = {40, 60, 40 + c.w - 20};
                        const double pt[3] = {0, 20, H - 20}, ph[3] = {20, H - 40, 20}, py[3] = {40, 60, 40 + c.h - 20};
                        d.sprite_part_ext(id, 0, pl[i], pt[j], pw[i], ph[j], px[i], py[j], i == 1 ? sx : 1, j == 1 ? sy : 1,
                                          rt::c_white, 1);
                    }
            } else {
                d.sprite_part_ext(id, 0, 0, 0, 20, H, 40, 40, 1, 1, rt::c_white, 1);
                d.sprite_part_ext(id, 0, 20, 0, W - 40, H, 60, 40, sx, 1, rt::c_white, 1);
                d.sprite_part_ext(id, 0, W - 20, 0, 20, H, 40 + c.w - 20, 40, 1, 1, rt::c_white, 1);
            }
            r.frame(d.list(), fv, 1080, 1920);
            const double drawn = c.w * c.h * 1.125 * 1.125 * 4;
            EXPECT_LE(static_cast<double>(r.sheet_bytes()), c.max_share * drawn) << c.sprite << " drawn " << c.w << " x " << c.h;
        }
    }
    SDL_DestroyRenderer(sdl);
}

// A renderer of this art on a 1080 x 1920 software output; body(renderer, frames), where frames(sprites, n)
// draws n frames of those sprites at the origin.
template <typename Body>
void on_phone(rt::Assets& assets, const Body& body) {
    platform::Surface out(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGB888));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
    ASSERT_NE(sdl, nullptr);
    const platform::FrameView fv{{0, 0, 960, 1706}, 1080, 1920, 1080, 1920};
    {
        platform::Renderer r(sdl, assets);
        auto frames = [&](std::initializer_list<const char*> sprites, int n) {
            rt::Draw d;
            d.set_assets(&assets);
            for (const char* name : sprites) d.sprite(assets.sprite(name), 0, 0, 0);
            for (int i = 0; i < n; ++i) r.frame(d.list(), fv, 1080, 1920);
        };
        body(r, frames);
    }
    SDL_DestroyRenderer(sdl);
}

// Leaving a screen of large art: it goes within a second, not after the usual seconds, but
// for a background.
TEST_F(RenderTest, LargeArtLeftBehindGoesEarlyButABackgroundStays) {
    write_rect("spr_rt_big", 900, 600, "#ff0000");
    write_rect("spr_rt_bg", 960, 1706, "#000040");
    write_rect("spr_rt_dot", 20, 20, "#ffffff");
    assets.load_sprites(dir);
    on_phone(assets, [&](platform::Renderer& r, const auto& frames) {
        frames({"spr_rt_bg", "spr_rt_big", "spr_rt_dot"}, 10);
        const std::size_t all = r.sheet_bytes();
        frames({"spr_rt_dot"}, 70);
        // The background is about the output's size: kept for its seconds.
        EXPECT_LT(r.sheet_bytes(), all - 900 * 600 * 1.125 * 1.125 * 4 + 1) << "the large art stayed";
        EXPECT_GT(r.sheet_bytes(), static_cast<std::size_t>(1080 * 1920 * 4)) << "the background went early";
        frames({"spr_rt_dot"}, 300);
        EXPECT_LT(r.sheet_bytes(), static_cast<std::size_t>(1080 * 1920 * 4)) << "the background stayed";
    });
}

// On a screen change the art the last screen drew, beyond what is kept for going back, goes before
// the new screen's is made: the two are not held at once.
TEST_F(RenderTest, AScreensLargeArtGoesBeforeTheNextScreensIsMade) {
    for (const char* name : {"spr_rt_old", "spr_rt_new"}) write_rect(name, 900, 600, "#ff0000");
    write_rect("spr_rt_small", 100, 100, "#00ff00");
    write_rect("spr_rt_dot", 20, 20, "#ffffff");
    assets.load_sprites(dir);
    on_phone(assets, [&](platform::Renderer& r, const auto& frames) {
        frames({"spr_rt_old", "spr_rt_small", "spr_rt_dot"}, 3);
        const std::size_t before = r.sheet_bytes();
        ASSERT_EQ(r.sheet_count(), 3u);
        // A frame with nothing to make keeps what it does not draw.
        frames({"spr_rt_small", "spr_rt_dot"}, 1);
        EXPECT_EQ(r.sheet_bytes(), before);
        frames({"spr_rt_new", "spr_rt_dot"}, 1);
        // The old large art is gone, the small art drawn since stays for going back, and the
        // new is made.
        EXPECT_EQ(r.sheet_count(), 3u);
        EXPECT_EQ(r.sheet_bytes(), before);
    });
}

// A window's renderer holds a background split, whether from the sprite's sheet or as a piece of
// it; drawn half see-through, it gives the picture the whole raster gives, each pixel once, for a
// fraction of the memory.
TEST_F(RenderTest, ABackgroundHeldSplitDrawsAsTheWhole) {
    write("spr_rt_sky.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920">)"
                            R"(<defs><linearGradient id="g" x1="0" y1="0" x2="0.3" y2="1"><stop offset="0" stop-color="#9090c0"/>)"
                            R"svg(<stop offset="1" stop-color="#c0b0f0"/></linearGradient></defs><rect width="1080" height="1920" fill="url(#g)"/>)svg"
                            R"(<circle cx="100" cy="200" r="2" fill="#fff"/><circle cx="700" cy="1300" r="1.5" fill="#fff"/>)"
                            R"(<line x1="0" y1="900" x2="1080" y2="1000" stroke="#ffd080" stroke-width="3"/></svg>)");
    assets.load_sprites(dir);
    // One to one, where software drawing samples both forms alike.
    const platform::FrameView fv{{0, 0, 1080, 1920}, 1080, 1920, 1080, 1920};
    const rt::SpriteId sky = assets.sprite("spr_rt_sky");
    for (const bool piece : {false, true}) {
    SCOPED_TRACE(piece ? "a piece" : "the whole");
    rt::Draw d;
    d.set_assets(&assets);
    if (piece) d.sprite_part_ext(sky, 0, 100, 100, 880, 1700, 100, 100, 1, 1, rt::c_white, 0.6);
    else d.sprite_ext(sky, 0, 540, 960, 1, 1, 0, rt::c_white, 0.6);
    auto drawn = [&](bool for_window, std::size_t& bytes) {
        platform::Surface out(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
        {
            platform::Renderer r(sdl, assets, nullptr, for_window);
            r.frame(d.list(), fv, 1080, 1920);
            SDL_RenderPresent(sdl);
            bytes = r.sheet_bytes();
        }
        SDL_DestroyRenderer(sdl);
        return out;
    };
    std::size_t whole_bytes = 0, split_bytes = 0;
    const platform::Surface whole = drawn(false, whole_bytes), split = drawn(true, split_bytes);
    EXPECT_LT(split_bytes * 4, whole_bytes);
    // Software geometry samples the base unfiltered (some steps of the gradient beside the line),
    // and the tiles' edges a pixel over: each pixel is matched by the whole's there or beside it.
    // A pixel left out or drawn twice would be off by 50 or more.
    auto px = [](const platform::Surface& s, int x, int y) {
        x = std::clamp(x, 0, 1079), y = std::clamp(y, 0, 1919);
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
    };
    auto gap = [](Uint32 a, Uint32 b) {
        int m = 0;
        for (int c = 0; c < 24; c += 8) m = std::max(m, std::abs(static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255)));
        return m;
    };
    int worst = 0, wx = 0, wy = 0;
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x) {
            const Uint32 b = px(split, x, y);
            int d = gap(px(whole, x, y), b);
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) d = std::min(d, gap(px(whole, x + dx, y + dy), b));
            if (d > worst) worst = d, wx = x, wy = y;
        }
    EXPECT_LE(worst, 16) << "at " << wx << ", " << wy;
    }
}

// Frames too wide for one row fill the rows they need evenly, not a row and a stub.
TEST_F(RenderTest, ASheetOfWideFramesLeavesNoRowMostlyEmpty) {
    for (int f = 0; f < 7; ++f)
        write("spr_rt_wide_" + std::to_string(f) + ".svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="630" height="144"><rect width="630" height="144" fill="#208040"/></svg>)");
    assets.load_sprites(dir);
    draw.sprite(assets.sprite("spr_rt_wide"), 3, 500, 500);
    platform::Surface out(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
    {
        platform::Renderer r(sdl, assets);
        r.frame(draw.list(), {{0, 0, 1080, 1920}, 1080, 1920, 1080, 1920}, 1080, 1920);
        // Six fit in a row: two rows of four, not of six.
        EXPECT_EQ(r.sheet_bytes(), static_cast<std::size_t>(4 * 632 * 2 * 146 * 4));
    }
    SDL_DestroyRenderer(sdl);
}

TEST_F(RenderTest, ArtDrawnShrunkIsRasterisedAtAboutItsDrawnSizeUntilDrawnLarger) {
    write("spr_rt_halves.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400">)"
                               R"(<rect width="200" height="400" fill="#ff0000"/><rect x="200" width="200" height="400" fill="#0000ff"/></svg>)");
    assets.load_sprites(dir);
    const rt::SpriteId id = assets.sprite("spr_rt_halves");
    platform::Surface out(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
    const platform::FrameView fv{{0, 0, 1080, 1920}, 1080, 1920, 1080, 1920};
    auto at = [&](int x, int y) {
        const Uint32 p = static_cast<const Uint32*>(out->pixels)[y * out->pitch / 4 + x];
        return rt::Colour{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
    };
    {
        platform::Renderer r(sdl, assets, out.get());
        const std::size_t own = 400 * 400 * 4;
        auto draw_at = [&](double side) {
            rt::Draw d;
            d.set_assets(&assets);
            d.sprite_stretched(id, 0, 100, 100, side, side);
            r.frame(d.list(), fv, 1080, 1920);
        };
        draw_at(100);
        EXPECT_LE(r.sheet_bytes(), own / 8) << "a quarter across: about a sixteenth of the pixels";
        EXPECT_GE(r.sheet_bytes(), own / 16);
        // Still the whole of it, each half its colour up to where the halves meet.
        EXPECT_EQ(at(104, 150), (rt::Colour{255, 0, 0}));
        EXPECT_EQ(at(147, 150), (rt::Colour{255, 0, 0}));
        EXPECT_EQ(at(153, 150), (rt::Colour{0, 0, 255}));
        EXPECT_EQ(at(196, 150), (rt::Colour{0, 0, 255}));
        EXPECT_EQ(at(203, 150), (rt::Colour{0, 0, 0}));
        draw_at(250);
        EXPECT_GE(r.sheet_bytes(), own) << "drawn larger, at once its own size";
        draw_at(100);
        EXPECT_GE(r.sheet_bytes(), own) << "not made again smaller while held";
    }
    SDL_DestroyRenderer(sdl);
}

TEST_F(RenderTest, PngInTheDataFolderReplacesTheSvg) {
    write("spr_rt_swap.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ff0000"/></svg>)");
    assets.load_sprites(dir);
    fs::create_directories(dir / "assets");
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(png, nullptr, 0xFF00FF00u);
    ASSERT_EQ(IMG_SavePNG(png, (dir / "assets" / "spr_rt_swap.png").string().c_str()), 0);
    SDL_FreeSurface(png);
    assets.set_override_dir((dir / "assets").string());
    draw.sprite(assets.sprite("spr_rt_swap"), 0, 480, 720);
    Shot s = shoot(draw.list(), view_2_3());
    assets.set_override_dir("");
    EXPECT_EQ(px(s, 320, 480), rt::c_lime);
}

TEST_F(RenderTest, TextIsDrawnAlignedAndMeasured) {
    const auto metrics = platform::make_text_metrics(assets);
    const rt::TextMetrics* m = metrics.get();
    ASSERT_NE(m, nullptr) << "fonts missing";
    rt::FontId f = assets.font("fnt_40_cent_goth_b");
    double w = m->width(f, "Hello");
    EXPECT_GT(w, 40);
    EXPECT_NEAR(m->width(f, "HelloHello"), 2 * w, 2);
    EXPECT_GT(m->line_height(f), 35);
    EXPECT_LT(m->line_height(f), 80);

    draw.set_metrics(m);
    draw.set_font(f);
    draw.set_halign(rt::HAlign::center);
    draw.set_valign(rt::VAlign::middle);
    draw.text(480, 300, "Hello");
    draw.set_halign(rt::HAlign::right);
    draw.set_colour(rt::c_red);
    draw.text(960, 900, "A#B");  // two lines, right-aligned to the edge
    Shot s = shoot(draw.list(), view_2_3());
    int cx = 320, cy = 200, half = static_cast<int>(w / 2 * 2 / 3);
    EXPECT_GT(lit_in(s, cx - half, cy - 20, cx, cy + 20), 20);
    EXPECT_GT(lit_in(s, cx, cy - 20, cx + half, cy + 20), 20);
    EXPECT_EQ(lit_in(s, 0, cy - 20, cx - half - 8, cy + 20), 0);
    // Both lines of "A#B" sit against the right edge, one above and one below y = 900.
    EXPECT_GT(lit_in(s, 560, 560, 640, 600), 10);
    EXPECT_GT(lit_in(s, 560, 600, 640, 640), 10);
    EXPECT_EQ(lit_in(s, 0, 540, 540, 660), 0);
}

TEST_F(RenderTest, TransformedTextTurnsCounterClockwiseAboutItsPoint) {
    draw.set_font(assets.font("fnt_40_cent_goth_b"));
    draw.text_transformed(480, 720, "Turned", 2, 2, 90);  // left/top aligned: runs upwards from the point
    Shot s = shoot(draw.list(), view_2_3());
    EXPECT_GT(lit_in(s, 320, 300, 400, 470), 200);  // above the point, to its right (the glyphs' tops face left)
    EXPECT_EQ(lit_in(s, 0, 490, 640, 960), 0);
    EXPECT_EQ(lit_in(s, 400, 0, 640, 960), 0);
    EXPECT_EQ(lit_in(s, 0, 0, 318, 960), 0);
}

TEST_F(RenderTest, ParticleSpriteFramesComeFromOneSheet) {
    write("spr_rt_pf_0.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30"><rect width="30" height="30" fill="#ff0000"/></svg>)");
    write("spr_rt_pf_1.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30"><rect width="30" height="30" fill="#0000ff"/></svg>)");
    write("spr_rt_pf_2.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30"><rect width="30" height="30" fill="#00ff00"/></svg>)");
    assets.load_sprites(dir);
    rt::SpriteId id = assets.sprite("spr_rt_pf");
    ASSERT_EQ(assets.sprite_frames(id), 3);
    rt::ParticleQuad* q = draw.begin_particles(3);
    q[0] = {150, 150, 1, 1, 0, 2.7f, 1, rt::c_white};   // frame 2
    q[1] = {450, 150, 1, 1, 0, 1, 1, rt::c_white};
    q[2] = {750, 150, 1, 1, 0, 4, 1, rt::c_white};      // wraps to frame 1
    draw.end_particles(3, id, rt::Shape::flare, rt::Blend::normal);
    draw.sprite(id, 5, 150, 450);                          // wraps to frame 2
    Shot s = shoot(draw.list(), view_2_3());
    EXPECT_EQ(px(s, 100, 100), rt::c_lime);
    EXPECT_EQ(px(s, 300, 100), rt::c_blue);
    EXPECT_EQ(px(s, 500, 100), rt::c_blue);
    EXPECT_EQ(px(s, 100, 300), rt::c_lime);
}

// The desktop's way: no copy of the art kept, each sub-image and part written straight into
// its texture (here a software renderer's, read back from its surface).
TEST_F(RenderTest, ArtWrittenStraightIntoTexturesDrawsAsKept) {
    write("spr_rt_tx_0.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30"><rect width="30" height="30" fill="#ff0000"/></svg>)");
    write("spr_rt_tx_1.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30"><rect width="30" height="30" fill="#0000ff"/></svg>)");
    write("spr_rt_tx_2.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30"><rect width="30" height="30" fill="#00ff00"/></svg>)");
    // A bar, red at its left end and blue along its foot.
    write("spr_rt_txbar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40"><rect width="100" height="40" fill="#ffffff"/>)"
                              R"(<rect x="0" y="0" width="22" height="40" fill="#ff0000"/><rect y="30" width="100" height="10" fill="#0000ff"/></svg>)");
    assets.load_sprites(dir);
    const rt::SpriteId frames = assets.sprite("spr_rt_tx"), bar = assets.sprite("spr_rt_txbar");
    for (int f = 0; f < 3; ++f) draw.sprite_ext(frames, f, 150 + 300 * f, 150, 3, 3, 0, rt::c_white, 1);
    draw.sprite_part_ext(bar, 0, 20, 0, 60, 40, 100, 600, 10, 1, rt::c_white, 1);
    draw.sprite_stretched(bar, 0, 100, 900, 800, 60);

    platform::Surface out(SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
    ASSERT_NE(sdl, nullptr);
    {
        platform::Renderer r(sdl, assets);
        r.frame(draw.list(), view_2_3(), 640, 960);
        SDL_RenderPresent(sdl);
    }
    SDL_DestroyRenderer(sdl);
    auto at = [&](int x, int y) {
        const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(out->pixels) + y * out->pitch)[x];
        return rt::Colour{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
    };
    // Each frame, enlarged, all its own colour up to its edges (2/3 pixel a unit).
    const rt::Colour colours[3] = {rt::c_red, rt::c_blue, rt::c_lime};
    for (int f = 0; f < 3; ++f)
        for (int dx : {-28, 0, 28})
            for (int dy : {-28, 0, 28})
                EXPECT_EQ(at(100 + 200 * f + dx, 100 + dy), colours[f]) << "frame " << f << " at " << dx << ", " << dy;
    // The bar's middle from x = 20: two units of red, then white across 600 units, blue below.
    EXPECT_EQ(at(static_cast<int>((100 + 5) * 2 / 3.0), 405), rt::c_red);
    for (int x = 120; x < 450; x += 30) {
        EXPECT_EQ(at(x, 405), rt::c_white) << x;
        EXPECT_EQ(at(x, 423), rt::c_blue) << x;
    }
    // The whole bar stretched unevenly: red on the left, white beyond, blue below.
    EXPECT_EQ(at(static_cast<int>(110 * 2 / 3.0), 610), rt::c_red);
    EXPECT_EQ(at(static_cast<int>(800 * 2 / 3.0), 610), rt::c_white);
    EXPECT_EQ(at(static_cast<int>(800 * 2 / 3.0), 635), rt::c_blue);
}

TEST_F(RenderTest, WrappedLinesBreakAtSpacesAndHashes) {
    platform::Fonts* fonts = platform::Fonts::get();
    ASSERT_NE(fonts, nullptr);
    TTF_Font* f = fonts->font(false, 20);
    double one = std::max(fonts->width(f, "alpha beta"), fonts->width(f, "beta gamma"));
    using V = std::vector<std::string>;
    EXPECT_EQ(platform::layout_lines(*fonts, f, "alpha beta gamma", -1), V{"alpha beta gamma"});
    EXPECT_EQ(platform::layout_lines(*fonts, f, "alpha beta gamma", one + 1), (V{"alpha beta", "gamma"}));
    EXPECT_EQ(platform::layout_lines(*fonts, f, "alpha#beta gamma", one + 1), (V{"alpha", "beta gamma"}));
    EXPECT_EQ(platform::layout_lines(*fonts, f, "unbreakable", 5), V{"unbreakable"});
    EXPECT_EQ(platform::layout_lines(*fonts, f, "a##b", -1), (V{"a", "", "b"}));
}

TEST_F(RenderTest, ParticleBatchOfShapesAndSprites) {
    rt::ParticleQuad* q = draw.begin_particles(2);
    q[0] = {240, 240, 1, 1, 0, 0, 1, rt::c_white};
    q[1] = {720, 240, 2, 2, 45, 0, 0.5, rt::c_red};
    draw.end_particles(2, rt::kNoSprite, rt::Shape::disc, rt::Blend::add);
    Shot s = shoot(draw.list(), view_2_3());
    EXPECT_EQ(px(s, 160, 160), rt::c_white);           // centre of the white disc
    EXPECT_EQ(px(s, 160, 185), rt::c_black);           // beyond its 32-unit radius
    rt::Colour red = px(s, 480, 160);
    EXPECT_NEAR(red.r, 128, 2);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(px(s, 480, 190), (rt::Colour{red.r, 0, 0}));  // the doubled disc reaches further
}

TEST_F(RenderTest, SimulatedAdsCoverTheApp) {
    draw.rect(0, 0, 960, 1440, rt::c_navy, 1);
    platform::FrameView fv = view_2_3();
    support::FakeDevice device;
    device.w = 640, device.h = 960;
    auto ads = rt::make_simulated_ads(device);
    ads->initialise();
    ads->create_banner(0, true);
    rt::Draw overlay;
    overlay.set_assets(&assets);
    ads->draw(overlay, 640, 960);
    fv.overlay = &overlay.list();
    Shot s = shoot(draw.list(), fv);
    const int top = 960 - static_cast<int>(ads->banner_height());
    EXPECT_EQ(px(s, 5, top - 5), rt::c_navy);
    EXPECT_GT(px(s, 5, 955).r, 200);
    EXPECT_GT(lit_in(s, 0, top + 2, 640, 960), 50000);
    // A shown interstitial hides the app and the banner.
    ads->request_interstitial();
    for (int i = 0; i < 180; ++i) ads->step();
    ads->show_interstitial();
    ASSERT_TRUE(ads->interstitial_showing());
    overlay.list().clear();
    ads->draw(overlay, 640, 960);
    s = shoot(draw.list(), fv);
    EXPECT_NE(px(s, 5, 5), rt::c_navy);
    EXPECT_NE(px(s, 320, 480), rt::c_navy);
    EXPECT_EQ(px(s, 5, 955), px(s, 5, 5));
}

TEST_F(RenderTest, PlaceholderSpriteIsASoftGreyBox) {
    rt::SpriteId id = assets.sprite("spr_rt_no_art");  // no file: 64 x 64 placeholder
    draw.sprite(id, 0, 480, 720);
    Shot s = shoot(draw.list(), view_2_3());
    rt::Colour c = px(s, 320, 480);
    EXPECT_GT(c.r, 60);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    EXPECT_EQ(px(s, 320, 480 + 30), rt::c_black);
}

TEST_F(RenderTest, ScreenshotCommandShowsTheDisplayWithItsBanner) {
    // A landscape display: the portrait app between bars, the banner across the whole width.
    scenario::App app;
    app.display = "1920x1080";
    std::string file = (app.data_dir() / "shot.png").string();
    scenario::Result r = app.run("frames 100\nscreenshot " + file + "\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr);
    Shot s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(raw);
    EXPECT_EQ(s->w, 1920);
    EXPECT_EQ(s->h, 1080);
    EXPECT_EQ(px(s, 5, 500), rt::c_black);
    EXPECT_GT(px(s, 5, 1075).r, 200);
    EXPECT_GT(px(s, 1915, 1075).r, 200);
}

}  // namespace

namespace {

// A part rasterised at a different scale on each axis, through the reduced axis, a row at a time.
struct Region {
    int w = 0;
    std::vector<std::vector<Uint32>> rows;
};
Region region(const std::filesystem::path& file, double x0, double y0, double x1, double y1, int w, int h) {
    Region r;
    r.w = w;
    EXPECT_TRUE(platform::rasterise_svg_region(file, x0, y0, x1, y1, w, h, 1, [&](const Uint32* p) { r.rows.emplace_back(p, p + w + 2); }));
    return r;
}

// A 1080 x 1920 software output under a view 960 units wide.
struct PhoneOutput {
    platform::Surface out{SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888)};
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
    const platform::FrameView fv{{0, 0, 960, 1706}, 1080, 1920, 1080, 1920};
    ~PhoneOutput() { SDL_DestroyRenderer(sdl); }
};

// The largest difference of a colour channel between the output's pixels from (x0, y0) and the
// region's over the black a frame starts from, `inset` pixels in from its edges; and where.
struct Worst {
    int diff = 0, x = 0, y = 0;
};
Worst worst_against(const SDL_Surface& out, int x0, int y0, const Region& want, int inset) {
    Worst w;
    const int h = static_cast<int>(want.rows.size()) - 2;
    for (int y = inset; y < h - inset; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(out.pixels) + (y0 + y) * out.pitch) + x0;
        for (int x = inset; x < want.w - inset; ++x) {
            const Uint32 p = want.rows[static_cast<std::size_t>(y + 1)][static_cast<std::size_t>(x + 1)];
            for (int shift = 0; shift < 24; shift += 8) {
                const int over = static_cast<int>(std::lround(((p >> shift) & 255) * (p >> 24) / 255.0));
                const int diff = std::abs(static_cast<int>((row[x] >> shift) & 255) - over);
                if (diff > w.diff) w = {diff, x, y};
            }
        }
    }
    return w;
}

// A panel's inside stretched four times each way: whatever shortcut finds it flat along an axis,
// what is drawn is its raster at that size.
TEST(SvgRaster, AStretchedInsideShowsWhatItsFullRasterShows) {
    support::TempDir tmp{"stillpoint-inside"};
    struct Case {
        const char* name;
        const char* inside;       // drawn over a dark fill, in the panel's middle [20, 100]
        std::size_t max_bytes;    // held for it, at most
    };
    const Case cases[] = {
        {"flat", "", 64},
        {"down", R"svg(<rect x="20" y="20" width="80" height="80" fill="url(#down)"/>)svg", 4 * 3 * 364},
        {"across", R"svg(<rect x="20" y="20" width="80" height="80" fill="url(#across)"/>)svg", 4 * 3 * 364},
        // Features finer than a pixel of the sheet's scale, where the rest is flat.
        {"dot", R"svg(<circle cx="41" cy="77" r="0.35" fill="#ffe070"/>)svg", 4 * 364 * 364},
        {"hairline", R"svg(<rect x="47" y="20" width="0.4" height="80" fill="#ffffff"/>)svg", 4 * 364 * 3},
    };
    for (const Case& c : cases) {
        const fs::path file = tmp.path() / (std::string("spr_in_") + c.name + ".svg");
        std::ofstream(file) << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120"><defs>)svg"
                               R"svg(<linearGradient id="down" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#4a2f8f"/><stop offset="1" stop-color="#2a1a5c"/></linearGradient>)svg"
                               R"svg(<linearGradient id="across" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-color="#11573a"/><stop offset="1" stop-color="#0a3526"/></linearGradient>)svg"
                               R"svg(</defs><rect width="120" height="120" fill="#0b1130"/>)svg"
                            << c.inside << "</svg>";
    }
    rt::Assets assets;
    assets.load_sprites(tmp.path());
    PhoneOutput o;
    ASSERT_NE(o.sdl, nullptr);
    for (const Case& c : cases) {
        platform::Renderer r(o.sdl, assets, o.out.get());
        rt::Draw d;
        d.set_assets(&assets);
        // 80 units at 1.125 pixels a unit, four times: 360 pixels from (72, 72).
        d.sprite_part_ext(assets.sprite(std::string("spr_in_") + c.name), 0, 20, 20, 80, 80, 64, 64, 4, 4, rt::c_white, 1);
        r.frame(d.list(), o.fv, 1080, 1920);
        EXPECT_LE(r.sheet_bytes(), c.max_bytes) << c.name;
        const Region want = region(tmp.path() / (std::string("spr_in_") + c.name + ".svg"), 20, 20, 100, 100, 360, 360);
        const Worst w = worst_against(*o.out, 72, 72, want, 1);
        EXPECT_LE(w.diff, 4) << c.name << " at " << w.x << ", " << w.y;
    }
}

// A bar's middle stretched four times across, where its rounded corners and highlight reach in
// at both ends: it is held by those ends and one column, and shows what its full raster shows.
TEST(SvgRaster, ABarStretchedAcrossIsHeldByItsEndsAndShowsItsFullRaster) {
    support::TempDir tmp{"stillpoint-ends"};
    const fs::path file = tmp.path() / "spr_ends_bar.svg";
    std::ofstream(file) << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="280"><defs>)svg"
                           R"svg(<linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#4a2f8f"/><stop offset="1" stop-color="#2a1a5c"/></linearGradient></defs>)svg"
                           R"svg(<rect x="3" y="60" width="194" height="216" rx="18" fill="url(#g)" stroke="#b9a2ff" stroke-width="4"/>)svg"
                           R"svg(<rect x="10" y="67" width="180" height="6" rx="3" fill="#ffffff" fill-opacity="0.18"/></svg>)svg";
    rt::Assets assets;
    assets.load_sprites(tmp.path());
    PhoneOutput o;
    ASSERT_NE(o.sdl, nullptr);
    platform::Renderer r(o.sdl, assets, o.out.get());
    rt::Draw d;
    d.set_assets(&assets);
    // The middle [20, 180] at 1.125 pixels a unit, four times across: 720 x 315 from (72, 72).
    d.sprite_part_ext(assets.sprite("spr_ends_bar"), 0, 20, 0, 160, 280, 64, 64, 4, 1, rt::c_white, 1);
    r.frame(d.list(), o.fv, 1080, 1920);
    EXPECT_LE(r.sheet_bytes(), 720u * 317u * 4u / 10u) << "held whole";
    const Worst w = worst_against(*o.out, 72, 72, region(file, 20, 0, 180, 280, 720, 315), 0);
    EXPECT_LE(w.diff, 4) << "at " << w.x << ", " << w.y;
}

TEST(SvgRaster, ARegionStretchedUnevenlyKeepsItsEdgesAndStrokes) {
    support::TempDir tmp{"stillpoint-region"};
    const auto file = tmp.path() / "bar.svg";
    // Opaque everywhere, with a 4-unit line across it from y = 10.
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40">)"
                           R"(<rect width="100" height="40" fill="#102030"/><rect y="10" width="100" height="4" fill="#ffffff"/></svg>)";
    struct Case {
        double sx, sy;  // pixels a unit
    };
    for (const Case c : {Case{1.125, 1.125}, Case{6.364, 1.125}, Case{1.125, 5.657}, Case{3.182, 1.59}, Case{9, 0.7}}) {
        const int w = static_cast<int>(std::lround(60 * c.sx)), h = static_cast<int>(std::lround(40 * c.sy));
        const Region r = region(file, 20, 0, 80, 40, w, h);
        ASSERT_EQ(static_cast<int>(r.rows.size()), h + 2) << c.sx << " x " << c.sy;
        // Inside the region every pixel is opaque: its edges fall on whole pixels.
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x)
                ASSERT_EQ(r.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] >> 24, 255u)
                    << c.sx << " x " << c.sy << " at " << x << ", " << y;
        // The line is as thick as the vertical scale makes it, however wide it is stretched.
        double white = 0;
        for (int y = 1; y <= h; ++y) white += ((r.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(w / 2)] >> 8) & 255) - 0x20;
        EXPECT_NEAR(white / (255 - 0x20), 4 * c.sy, 0.3) << c.sx << " x " << c.sy;
    }
    // Above the art there is nothing.
    const Region top = region(file, 20, 0, 80, 40, 380, 45);
    EXPECT_EQ(top.rows.front()[100] >> 24, 0u);
}

TEST(SvgRaster, ABackgroundInBandsHasThePixelsOfOnePass) {
    const auto file = std::filesystem::path(STILLPOINT_SOURCE_DIR) / "assets" / "sprites" / "spr_bg_menu.svg";
    platform::Surface one = platform::rasterise_svg(file, 720, 1280, false);
    int used = 0;
    platform::Surface bands = platform::rasterise_svg(file, 720, 1280, true, &used);
    ASSERT_TRUE(one && bands);
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(used, 1);
    }
    ASSERT_EQ(one->w, bands->w);
    ASSERT_EQ(one->h, bands->h);
    int worst = 0;
    for (int y = 0; y < one->h; ++y) {
        const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(one->pixels) + y * one->pitch);
        const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(bands->pixels) + y * bands->pitch);
        for (int x = 0; x < one->w; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a[x] >> shift) & 255) - static_cast<int>((b[x] >> shift) & 255)));
    }
    EXPECT_LE(worst, 2);
}

}  // namespace
