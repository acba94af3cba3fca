#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "app/core/menu_buttons.hpp"
#include "app/sessions/sessions.hpp"
#include "support/app_world.hpp"

using namespace app;
using support::AppWorld;

namespace {

// The countdown text drawn in the last frame (the outlined text's last copy is the letters).
std::string countdown(const AppWorld& s) {
    const rt::DrawList& dl = s.world->draw().list();
    std::string last;
    for (const rt::DrawCmd& c : dl.cmds)
        if (c.kind == rt::CmdKind::text && c.colour == rt::c_grey && c.halign == rt::HAlign::left)
            last = dl.texts[c.text];
    return last;
}

}  // namespace

TEST(SessionClock, WholeSecondsSurviveRounding) {
    struct Case {
        double minutes, min, sec;
    } cases[] = {
        {21, 21, 0}, {1 - 1.0 / 60, 0, 59}, {1 - 2.0 / 60, 0, 58}, {20 + 5.0 / 60, 20, 5}, {10.5, 10, 30}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        Clock k = clock_of(c.minutes);
        EXPECT_EQ(k.min, c.min) << c.minutes;
        EXPECT_EQ(k.sec, c.sec) << c.minutes;
    }
    // Stepped down a second at a time as the frame does, every value shows its whole second.
    for (double start : {1.0, 21.0, 72.0}) {
        double t = start;
        for (int i = 1; i <= start * 60; ++i) {
            t -= 1.0 / 60;
            Clock k = clock_of(t);
            ASSERT_EQ(k.min * 60 + k.sec, start * 60 - i) << start << " min, after " << i << " s";
        }
    }
}

TEST(SessionFrame, CountsDownOnceASecond) {
    AppWorld s;
    s.g().med_time = 1;
    s.start(rm_settings);
    s.frames(1);
    EXPECT_EQ(countdown(s), "1:0");
    s.frames(59);  // the first tick, one second after entry
    EXPECT_EQ(countdown(s), "0:59");
    s.frames(60);
    EXPECT_EQ(countdown(s), "0:58");
    const frame* f = s.first<frame>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->med_min, 0);
    EXPECT_EQ(f->med_sec, 58);
    EXPECT_FALSE(s.device.screen_sleep());
}

TEST(SessionFrame, StartingLimitByScreen) {
    struct Case {
        rt::ScreenId screen;
        double loop_time;
        const char* shown;
    } cases[] = {
        {rm_meditation, 180, "21:0"}, {rm_reiki_14_pt, 180, "42:0"}, {rm_reiki_14_pt, 45, "10:30"},
        {rm_reiki_24_pt, 180, "72:0"}, {rm_breathing, 180, "21:0"},
    };
    for (const Case& c : cases) {
        AppWorld s;
        s.g().loop_time = c.loop_time;
        s.start(c.screen);
        s.frames(1);
        EXPECT_EQ(countdown(s), c.shown) << c.screen;
    }
}

TEST(SessionFrame, RunsOutFadesAndEndsTheAppOnAndroid) {
    AppWorld s;
    s.g().med_time = 1;
    s.start(rm_settings);
    s.mixer.play(s.g().music, true);
    s.mixer.set_gain(s.g().music, 0.7);
    s.frames(3599);
    EXPECT_EQ(countdown(s), "0:1");
    s.frames(1);  // the sixtieth tick reaches zero
    EXPECT_EQ(countdown(s), "Bless You");
    s.frames(59);
    EXPECT_GT(s.mixer.gain(s.g().music), 0.69);  // the fade waits for the next tick
    s.frames(1);
    s.frames(180);
    EXPECT_NEAR(s.mixer.gain(s.g().music), 0, 1e-9);
    EXPECT_EQ(s.run_to_end(1000), 3600 + 60 + 300);
}

TEST(SessionFrame, OnIosLetsTheScreenSleepInsteadOfEnding) {
    AppWorld s({.os = rt::OsKind::ios});
    s.g().med_time = 1;
    s.start(rm_settings);
    s.frames(3959);
    EXPECT_FALSE(s.device.screen_sleep());
    s.frames(1);
    EXPECT_TRUE(s.device.screen_sleep());
    s.frames(600);
    EXPECT_FALSE(s.world->ended());
    EXPECT_EQ(s.world->screen(), rm_settings);
    EXPECT_EQ(countdown(s), "Bless You");
}

TEST(SessionFrame, ReikiLimitEndsOnTheFrameItsLengthGives) {
    // 24 positions of 5 s: two minutes, reached on frame 7200 and not a second later.
    AppWorld s;
    s.g().loop_time = 5;
    s.start(rm_reiki_24_pt);
    s.frames(7199);
    EXPECT_EQ(countdown(s), "0:1");
    s.frames(1);
    EXPECT_EQ(countdown(s), "Bless You");
    EXPECT_EQ(s.run_to_end(2000), 7200 + 60 + 300);
}

TEST(SessionFrame, TimerTwoRestartsFromTheMeditationLength) {
    AppWorld s;
    s.start(rm_settings);
    s.frames(120);
    EXPECT_EQ(countdown(s), "20:58");
    s.g().med_time = 5;
    s.first<frame>()->timer[2] = 1;
    s.frames(1);
    EXPECT_EQ(countdown(s), "5:0");
    s.frames(58);  // the tick keeps its own phase
    EXPECT_EQ(countdown(s), "5:0");
    s.frames(1);
    EXPECT_EQ(countdown(s), "4:59");
}

TEST(SessionFrame, IntuitionMinuteRestartsOnEveryReleaseUntilItRunsOut) {
    AppWorld s;
    s.start(rm_intuition);
    s.frames(3000);
    s.world->queue_release(480, 700);
    s.frames(1);
    EXPECT_DOUBLE_EQ(s.first<frame>()->my_med_time, 1);
    EXPECT_EQ(countdown(s), "");  // no countdown on this screen
    // The full minute from the release runs out on the ticks' own phase (frame 6600); one
    // more tick fades the music and 300 frames later the app ends.
    s.frames(3000);
    EXPECT_FALSE(s.world->ended());
    EXPECT_EQ(s.run_to_end(2000), 3000 + 3600 + 60 + 300);

    // A release after the limit ran out changes the time but not the end.
    AppWorld t;
    t.start(rm_intuition);
    t.frames(3700);
    t.world->queue_release(480, 700);
    EXPECT_EQ(t.run_to_end(1000), 3600 + 60 + 300);
}

TEST(SessionFrame, MenusFadeTheMusicOnEntryAndStillRunTheLimit) {
    AppWorld s;
    s.g().med_time = 1;
    s.mixer.play(s.g().music, true);
    s.start(rm_med_menu);
    s.frames(40);
    EXPECT_NEAR(s.mixer.gain(s.g().music), 0, 1e-9);
    EXPECT_TRUE(s.playing(s.g().music));  // faded, not stopped
    EXPECT_EQ(countdown(s), "");
    EXPECT_EQ(s.run_to_end(5000), 3960);
}

TEST(SessionFrame, BorderFollowsTheBottomInset) {
    AppWorld s;
    s.start(rm_meditation);
    s.frames(1);
    const rt::SpriteId border = s.assets().sprite("spr_frame");
    auto pieces = s.cmds_of(border);
    ASSERT_EQ(pieces.size(), 8u);
    for (const rt::DrawCmd* c : pieces) {
        EXPECT_EQ(c->colour, rt::c_dkgrey);
        EXPECT_EQ(c->alpha, 1);
        EXPECT_EQ(c->sw, 32);
        EXPECT_EQ(c->sh, 32);
    }
    const GlobalState& g = s.g();
    const double bottom = g.view_y + g.view_h;
    EXPECT_FLOAT_EQ(pieces[2]->y, bottom - 32);                       // bottom-left corner
    EXPECT_FLOAT_EQ(pieces[4]->xscale, (g.view_w - 64) / 32);         // top edge
    EXPECT_FLOAT_EQ(pieces[6]->yscale, (g.view_h - 64) / 32);         // left edge
    s.world->queue_key(rt::Key::space);
    s.frames(1);
    EXPECT_EQ(s.g().h, 100);
    pieces = s.cmds_of(border);
    EXPECT_FLOAT_EQ(pieces[2]->y, bottom - 100 - 32);
    EXPECT_FLOAT_EQ(pieces[6]->yscale, (g.view_h - 100 - 64) / 32);
    EXPECT_FLOAT_EQ(pieces[0]->y, g.view_y);  // the top keeps its place
    s.world->queue_key(rt::Key::space);
    s.frames(1);
    EXPECT_EQ(s.g().h, 0);
}

TEST(SessionFrame, MainMenuVersionAndChakraMenuHint) {
    AppWorld s;
    s.start(rm_main_menu);
    s.frames(1);
    const rt::DrawCmd* v = s.text_cmd("vs:1.0.17");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->colour, rt::c_grey);
    EXPECT_FLOAT_EQ(v->y, s.g().view_y + s.g().view_h - s.g().h - 32);

    AppWorld t;
    t.start(rm_chakra_open_menu);
    t.frames(1);
    const rt::DrawCmd* hint =
        t.text_cmd("Wear Headphones#CLICK ON CHAKRA SYMBLE#Visualize on your body#what you see on screen");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->colour, rt::c_aqua);
    EXPECT_EQ(t.assets().font_info(hint->font).name, "fnt_22_cent_gothic");
    EXPECT_EQ(t.cmds_of(t.assets().sprite("spr_700")).size(), 9u);
    EXPECT_GT(hint->sep, 0);  // the four lines spaced apart
}

TEST(SessionFrame, ChakraMenuHintInsideTheBorderBelowTheButtons) {
    for (auto [w, h] : {std::pair{1080, 1920}, {720, 1280}, {1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        AppWorld t({.display_w = w, .display_h = h});
        t.start(rm_chakra_open_menu);
        t.frames(1);
        double top = 1e9, bottom = -1e9;
        for (const rt::DrawCmd* c : t.cmds_of(t.assets().sprite("spr_700"))) {
            top = std::min<double>(top, c->y);
            bottom = std::max<double>(bottom, c->y + c->sh * c->yscale);
        }
        EXPECT_LE(bottom, t.first<frame>()->bottom - 32);  // the border's pieces are 32 high
        int buttons = 0;
        t.world->each<chakra_button>([&](chakra_button& b) {
            const rt::SpriteInfo& si = t.assets().sprite_info(b.sprite);
            EXPECT_LT(b.y - si.yorig + si.height, top) << b.txt;
            ++buttons;
        });
        EXPECT_EQ(buttons, 7);
    }
}

TEST(SessionFrame, BreathingSettingsHaveTheBorderWithoutACountdown) {
    AppWorld s;
    s.start(rm_breathing_settings);
    s.frames(1);
    EXPECT_EQ(s.cmds_of(s.sprite("spr_frame")).size(), 8u);
    EXPECT_EQ(countdown(s), "");
}
