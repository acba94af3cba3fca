// Interstitial pacing over counted seconds, through the script driver; in process, the gate's
// no-network path, the counter's reload check and the notices' drawing.
#include <gtest/gtest.h>

#include "app/ads/ads.hpp"
#include "app/core/global_state.hpp"
#include "app/core/menu_buttons.hpp"
#include "app/core/notices.hpp"
#include "support/app_world.hpp"
#include "support/scenario.hpp"

namespace {

using scenario::App;
using scenario::Json;

const std::string kTapMeditation = scenario::tap(scenario::main_menu::meditation);
const std::string kTapOpenChakra = scenario::tap(scenario::main_menu::chakra_cleaning);

// A data folder whose introduction flag is already off, so launches go to the main menu.
struct Launched : App {
    Launched() { skip_intro(); }
};

const Json& g(const Json* state) { return (*state)["global"]; }

TEST(AdsPacing, CountsSecondsOnScreensWithABackControlAndStopsAt65) {
    Launched app;
    auto r = app.run("frames 185\nstate\nframes 60\nstate\nframes 3355\nstate\nframes 600\nstate\n");
    auto s = r.states();
    EXPECT_EQ(g(s[0])["ads_counter"].num(), 3);  // the launch screen counts too
    EXPECT_EQ(g(s[1])["ads_counter"].num(), 3);  // the new screen's counter restarts its second
    EXPECT_EQ(g(s[2])["ads_counter"].num(), 59);
    EXPECT_EQ(g(s[3])["ads_counter"].num(), 65);
    EXPECT_EQ((*s[3])["ads"]["shown"].num(), 0);  // no gate on the main menu
}

TEST(AdsPacing, AfterAMinuteTheGateShowsTheNoticeThenTheInterstitial) {
    Launched app;
    auto r = app.run(std::string("frames 3610\nstate\n") + kTapMeditation +
                     "state\ntexts\nframes 59\nstate\nframes 1\nstate\nframes 1\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto s = r.states();
    EXPECT_EQ(g(s[0])["ads_counter"].num(), 60);
    EXPECT_TRUE((*s[0])["ads"]["loaded"].flag());

    EXPECT_EQ((*s[1])["screen"].str(), "rm_med_menu");
    EXPECT_TRUE(g(s[1])["pause"].flag());
    EXPECT_EQ(g(s[1])["ads_counter"].num(), 0);
    const Json* notice = scenario::instance(*s[1], "msg_ads");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ((*notice)["depth"].num(), -1000);
    EXPECT_TRUE(scenario::has_text(*r.texts()[0], "Ads are Loading##Please Wait!"));

    EXPECT_EQ((*s[2])["ads"]["shown"].num(), 0);  // one second of notice first
    EXPECT_EQ((*s[3])["ads"]["shown"].num(), 1);
    EXPECT_EQ(scenario::instance(*s[3], "msg_ads"), nullptr);
    EXPECT_FALSE(g(s[3])["pause"].flag());
    EXPECT_LE(g(s[3])["ads_counter"].num(), 1);
    EXPECT_EQ(g(s[4])["ads_counter"].num(), g(s[3])["ads_counter"].num() + 1);  // counting resumes at once
}

TEST(AdsPacing, FiftyNineSecondsAndASecondGateShowNothing) {
    Launched app;
    auto r = app.run(std::string("frames 3590\n") + kTapMeditation + "state\nframes 120\nstate\n");
    auto s = r.states();
    EXPECT_EQ((*s[0])["screen"].str(), "rm_med_menu");
    EXPECT_EQ(g(s[0])["ads_counter"].num(), 59);
    EXPECT_EQ(scenario::instance(*s[0], "msg_ads"), nullptr);
    EXPECT_FALSE(g(s[0])["pause"].flag());
    EXPECT_EQ((*s[1])["ads"]["shown"].num(), 0);

    // The shown interstitial closes by itself after five seconds.
    r = app.run(std::string("frames 3610\n") + kTapMeditation +
                "frames 400\nkey back\nframes 2\n" + kTapMeditation + "state\nframes 120\nstate\n");
    s = r.states();
    EXPECT_EQ((*s[0])["screen"].str(), "rm_med_menu");
    EXPECT_EQ(scenario::instance(*s[0], "msg_ads"), nullptr);
    EXPECT_EQ((*s[1])["ads"]["shown"].num(), 1);
}

// Mend: leaving during the ad notice must not leave `pause` set for the next screens.
TEST(AdsPacing, LeavingDuringTheNoticeReleasesPause) {
    Launched app;
    auto r = app.run(std::string("frames 3610\n") + kTapMeditation + "key back\nframes 2\nstate\n" +
                     "frames 5\n" + kTapOpenChakra + "state\n");
    auto s = r.states();
    EXPECT_EQ((*s[0])["screen"].str(), "rm_main_menu");
    EXPECT_FALSE(g(s[0])["pause"].flag());
    EXPECT_EQ((*s[0])["ads"]["shown"].num(), 0);
    EXPECT_EQ((*s[1])["screen"].str(), "rm_chakra_open_menu");
}

TEST(AdsSetup, IdentifiersByOperatingSystem) {
    for (const char* os : {"android", "ios"}) {
        Launched app;
        app.os = os;
        auto r = app.run("frames 2\nstate\n");
        const Json* a = scenario::instance(*r.states().back(), "ads");
        ASSERT_NE(a, nullptr);
        const bool android = std::string(os) == "android";
        EXPECT_EQ((*a)["fields"]["APP_ID"].str(), android ? STILLPOINT_ADS_APP_ID_ANDROID : STILLPOINT_ADS_APP_ID_IOS);
        EXPECT_EQ((*a)["fields"]["BANNER_ID"].str(),
                  android ? STILLPOINT_ADS_BANNER_ID_ANDROID : STILLPOINT_ADS_BANNER_ID_IOS);
        EXPECT_EQ((*a)["fields"]["INTERSTITIAL_ID"].str(),
                  android ? STILLPOINT_ADS_INTERSTITIAL_ID_ANDROID : STILLPOINT_ADS_INTERSTITIAL_ID_IOS);
    }
}

TEST(AdsSetup, WithoutAnAdNetworkTheLaunchStillRoutesAndTheInsetStaysZero) {
    Launched app;
    app.extra = {"--ads", "none"};
    auto r = app.run("frames 185\nstate\nframes 1\nstate\n");
    auto s = r.states();
    EXPECT_EQ((*s[0])["screen"].str(), "rm_start");
    EXPECT_EQ((*s[1])["screen"].str(), "rm_main_menu");
    EXPECT_EQ(g(s[1])["banner_h"].num(), 0);
    EXPECT_EQ(g(s[1])["h"].num(), 0);
}

// Mend: the gate's no-network notice holds `pause` only while its screen lasts.
TEST(AdsGate, NoNetworkNoticeHoldsTheMenuUntilItIsLeft) {
    support::AppWorld cw({.ads = true});
    cw.device.net = false;
    cw.start(app::rm_med_menu);
    cw.frames(2);
    EXPECT_TRUE(cw.g().pause);
    auto* n = cw.first<app::msg_no_internet>();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->depth, -1000);
    auto* b = cw.first<app::btn_med_simple>();
    cw.tap(b->x, b->y);
    EXPECT_EQ(cw.screen(), app::rm_med_menu);  // menu buttons wait while it shows
    cw.back();
    cw.frames(1);
    EXPECT_EQ(cw.screen(), app::rm_main_menu);
    EXPECT_FALSE(cw.g().pause);
}

}  // namespace

namespace {

// The reload check 240 frames into a screen requests an interstitial only when none is
// loaded, and then measures the banner 60 frames later; the launch screen and the main menu
// make no check at all.
TEST(AdsCounter, ReloadCheckAndBannerMeasurementByScreen) {
    struct Case {
        rt::ScreenId screen;
        bool loaded_before;
        bool measures;
    } cases[] = {
        {app::rm_contact, false, true},
        {app::rm_contact, true, false},
        {app::rm_main_menu, false, false},
    };
    for (const Case& c : cases) {
        support::AppWorld cw({.ads = true});
        cw.ads->initialise();
        cw.ads->create_banner(0, true);
        if (c.loaded_before) {
            cw.ads->request_interstitial();
            for (int i = 0; i < 181; ++i) cw.ads->step();
            ASSERT_TRUE(cw.ads->interstitial_loaded());
        }
        cw.start(c.screen);
        const std::string where = std::string(cw.world->screen_name(c.screen)) + (c.loaded_before ? ", loaded" : "");
        cw.frames(240);
        EXPECT_EQ(cw.ads->interstitial_loaded(), c.loaded_before) << where;
        cw.frames(59);
        EXPECT_EQ(cw.g().banner_h, 0) << where;
        cw.frames(1);
        EXPECT_EQ(cw.g().banner_h, c.measures ? 150 : 0) << where;
        EXPECT_NEAR(cw.g().h, cw.g().banner_h * cw.g().view_ratio, 1e-12) << where;
        cw.frames(180);
        // Without a check nothing was requested; a check that found none loaded has one now.
        EXPECT_EQ(cw.ads->interstitial_loaded(), c.loaded_before || c.measures) << where;
    }
}

}  // namespace

namespace {

// Every notice, wherever its creator put it, dims the whole view to half, shows its panel at
// twice its size at the centre of the screen and its two-line message over it.
TEST(Notices, DimTheViewAndShowTheirMessageAtTheCentre) {
    support::AppWorld cw({.display_w = 1536, .display_h = 2048, .ads = true});
    cw.start(app::rm_help);
    cw.frames(1);
    cw.world->create<app::msg_no_internet>(100, 100, -1000);
    cw.world->create<app::msg_ads>(700, 1300, -1000);
    cw.world->create<app::msg_use_headphone>(0, 0, -1000);
    cw.frames(1);
    const app::GlobalState& g = cw.g();
    const rt::DrawList& dl = cw.world->draw().list();
    const rt::SpriteId dim = cw.assets().sprite("spr_bg_1"), panel = cw.assets().sprite("spr_msg");
    for (const char* txt : {"No Internet!##Check and Restart", "Ads are Loading##Please Wait!",
                            "Use Headphones##for Better Results"}) {
        std::size_t i = 0;
        while (i < dl.cmds.size() && !(dl.cmds[i].kind == rt::CmdKind::text && dl.texts[dl.cmds[i].text] == txt)) ++i;
        ASSERT_LT(i, dl.cmds.size()) << txt;
        ASSERT_GE(i, 2u);
        const rt::DrawCmd &bg = dl.cmds[i - 2], &spr = dl.cmds[i - 1], &text = dl.cmds[i];
        EXPECT_EQ(bg.kind, rt::CmdKind::sprite_stretched) << txt;
        EXPECT_EQ(bg.sprite, dim) << txt;
        EXPECT_FLOAT_EQ(bg.x, g.view_x);
        EXPECT_FLOAT_EQ(bg.y, g.view_y);
        EXPECT_FLOAT_EQ(bg.w, g.view_w);
        EXPECT_FLOAT_EQ(bg.h, g.view_h);
        EXPECT_FLOAT_EQ(bg.alpha, 0.5);
        EXPECT_EQ(bg.colour, rt::c_white);
        EXPECT_EQ(spr.sprite, panel) << txt;
        EXPECT_FLOAT_EQ(spr.x, 480);
        EXPECT_FLOAT_EQ(spr.y, 720);
        EXPECT_FLOAT_EQ(spr.xscale, 2);
        EXPECT_FLOAT_EQ(spr.yscale, 2);
        EXPECT_FLOAT_EQ(spr.alpha, 1);
        EXPECT_FLOAT_EQ(text.x, 480);
        EXPECT_FLOAT_EQ(text.y, 720);
        EXPECT_EQ(cw.assets().font_info(text.font).name, "fnt_24_cent_goth_b");
        EXPECT_EQ(text.halign, rt::HAlign::center);
        EXPECT_EQ(text.valign, rt::VAlign::middle);
        EXPECT_EQ(text.colour, rt::c_white);
    }
}

}  // namespace
