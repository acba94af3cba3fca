// The renderer over the app's own screens, frame after frame: what it presents and what art it
// keeps. Drawn small (the decisions do not depend on the output's size).
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/fonts.hpp"
#include "platform/sdl/renderer.hpp"
#include "support/app_world.hpp"

namespace {

constexpr int kW = 135, kH = 240;

struct Output {
    platform::Surface surface{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888)};
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
    std::unique_ptr<platform::Renderer> r;
    explicit Output(const rt::Assets& assets) : r(std::make_unique<platform::Renderer>(sdl, assets, surface.get())) {}
    ~Output() {
        r.reset();
        SDL_DestroyRenderer(sdl);
    }
};

platform::FrameView view_of(const rt::World& w) { return {w.view(), kW, kH, kW, kH}; }

// Frames presented among the next n, one logic frame each.
int presented(support::AppWorld& s, Output& out, int n) {
    int k = 0;
    for (int i = 0; i < n; ++i) {
        s.frames(1);
        k += out.r->frame_if_changed(s.world->draw().list(), view_of(*s.world), kW, kH);
    }
    return k;
}

TEST(RenderFrames, StillScreensStopPresentingAndAnimatedOnesDoNot) {
    struct Case {
        rt::ScreenId screen;
        bool still;
    };
    const Case cases[] = {{app::rm_main_menu, true},   {app::rm_settings, true},  {app::rm_int_record, true},
                          {app::rm_chakra_open, false}, {app::rm_meditation, false}, {app::rm_reiki_24_pt, false}};
    for (const Case& c : cases) {
        support::AppWorld s;
        s.g().med_time = 1e6;
        s.start(c.screen);
        s.frames(120);  // two seconds for the entry animations
        Output out(s.world->assets());
        presented(s, out, 1);
        const int n = presented(s, out, 60);
        // A still screen may show the time left, which changes once a second.
        if (c.still) EXPECT_LE(n, 1) << s.world->screen_name(c.screen);
        else EXPECT_EQ(n, 60) << s.world->screen_name(c.screen);
    }
}

TEST(RenderFrames, AStillPictureIsDrawnAgainOnceTheOutputLostIt) {
    support::AppWorld s;
    s.start(app::rm_main_menu);
    s.frames(120);
    Output out(s.world->assets());
    presented(s, out, 1);
    EXPECT_EQ(presented(s, out, 10), 0);
    out.r->invalidate();
    EXPECT_EQ(presented(s, out, 10), 1);
    // Another output size is another picture.
    s.frames(1);
    EXPECT_TRUE(out.r->frame_if_changed(s.world->draw().list(), view_of(*s.world), kW - 2, kH));
}

TEST(RenderFrames, AScreensArtIsReleasedSomeSecondsAfterLeavingIt) {
    support::AppWorld s;
    s.g().med_time = 1e6;
    s.start(app::rm_intuition);
    Output out(s.world->assets());
    presented(s, out, 600);
    const std::size_t on_quiz = out.r->sheet_bytes();

    // What the main menu alone needs.
    support::AppWorld menu;
    menu.start(app::rm_main_menu);
    Output fresh(menu.world->assets());
    presented(menu, fresh, 60);
    ASSERT_LT(fresh.r->sheet_bytes(), on_quiz);

    s.start(app::rm_main_menu);
    presented(s, out, 60);
    EXPECT_GT(out.r->sheet_bytes(), fresh.r->sheet_bytes()) << "released at once";
    // The menu stands still from here on: nothing is drawn, and the quiz's art still goes.
    presented(s, out, 600);
    EXPECT_EQ(out.r->sheet_bytes(), fresh.r->sheet_bytes());
    EXPECT_EQ(out.r->sheet_count(), fresh.r->sheet_count());
}

TEST(RenderFrames, TextSizesNotDrawnForSomeSecondsAreClosedAndThoseInUseStay) {
    platform::Fonts* fonts = platform::Fonts::get();
    ASSERT_NE(fonts, nullptr);
    support::AppWorld s;
    s.g().med_time = 1e6;
    s.start(app::rm_intuition);
    Output out(s.world->assets());
    presented(s, out, 600);

    s.start(app::rm_main_menu);
    presented(s, out, 60);
    const std::size_t both = fonts->open_sizes();  // the quiz's sizes are not closed at once
    presented(s, out, 600);  // the menu stands still
    const std::size_t on_menu = fonts->open_sizes();
    EXPECT_LT(on_menu, both);
    // Drawing the still menu again needs no size it closed.
    out.r->invalidate();
    EXPECT_EQ(presented(s, out, 1), 1);
    EXPECT_EQ(fonts->open_sizes(), on_menu);
}

}  // namespace
