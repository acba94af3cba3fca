// Fitting the view to portrait, square and landscape displays, and the controls kept above
// the banner, through the script driver and in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/core/menu_buttons.hpp"
#include "support/app_world.hpp"

#include "support/scenario.hpp"

namespace {

using scenario::App;
using scenario::Json;

TEST(CoreView, FittingByDisplayShape) {
    struct Case {
        const char* display;
        double view_x, view_y, view_w, view_h, port_w, port_h, ratio;
    } cases[] = {
        {"640x960", 0, 0, 960, 1440, 640, 960, 1.5},  // 2:3 keeps the canvas
        {"1280x1920", 0, 0, 960, 1440, 1280, 1920, 0.75},
        {"1080x1920", 0, 720 - 960 * 16.0 / 9 / 2, 960, 1706, 1080, 1920, 1706.0 / 1920},
        {"1536x2048", 480 - 540, 0, 1080, 1440, 1536, 2048, 1440.0 / 2048},
        {"1440x1440", -240, 0, 1440, 1440, 1440, 1440, 1},  // square counts as portrait
        // The size is rounded down but the position comes from the unrounded width.
        {"1000x1333", 480 - 1440 / (1333.0 / 1000) / 2, 0, 1080, 1440, 1000, 1333, 1440.0 / 1333},
        {"1920x1080", 0, 0, 960, 1440, 960, 1440, 1440.0 / 1080},  // landscape: canvas and surface
    };
    for (const Case& c : cases) {
        App app;
        app.display = c.display;
        auto r = app.run("frames 1\nstate\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const Json& s = *r.states().back();
        const Json& g = s["global"];
        EXPECT_NEAR(g["view_x"].num(), c.view_x, 1e-9) << c.display;
        EXPECT_NEAR(g["view_y"].num(), c.view_y, 1e-9) << c.display;
        EXPECT_EQ(g["view_w"].num(), c.view_w) << c.display;
        EXPECT_EQ(g["view_h"].num(), c.view_h) << c.display;
        EXPECT_NEAR(g["view_ratio"].num(), c.ratio, 1e-12) << c.display;
        const Json* cam = scenario::instance(s, "cam_view_reset");
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ((*cam)["fields"]["port_w"].num(), c.port_w) << c.display;
        EXPECT_EQ((*cam)["fields"]["port_h"].num(), c.port_h) << c.display;
    }
}

TEST(CoreView, BottomControlsSitAboveTheBanner) {
    for (const char* display : {"1080x1920", "1536x2048", "1920x1080"}) {
        App app;
        app.display = display;
        app.skip_intro();
        auto r = app.run(scenario::to_main_menu() + "frames 10\nstate\n");
        const Json& s = *r.states().back();
        ASSERT_EQ(s["screen"].str(), "rm_main_menu");
        const Json& g = s["global"];
        const std::string d = display;
        const double disp_w = std::stod(d), disp_h = std::stod(d.substr(d.find('x') + 1));
        const double banner = std::round(std::min(disp_w, disp_h) * 50 / 360);  // 150 on both 1080 sides
        EXPECT_EQ(s["ads"]["banner_h"].num(), banner);
        EXPECT_EQ(g["banner_h"].num(), banner);
        EXPECT_NEAR(g["h"].num(), banner * g["view_ratio"].num(), 1e-9);
        const double bottom = g["view_y"].num() + g["view_h"].num() - 64 - g["h"].num();
        const Json* back = scenario::instance(s, "backspace");
        const Json* help = scenario::instance(s, "help");
        ASSERT_TRUE(back && help);
        EXPECT_NEAR((*back)["x"].num(), g["view_x"].num() + 128, 1e-9);
        EXPECT_NEAR((*back)["y"].num(), bottom, 1e-9);
        EXPECT_NEAR((*help)["x"].num(), g["view_x"].num() + g["view_w"].num() - 128, 1e-9);
        EXPECT_NEAR((*help)["y"].num(), bottom, 1e-9);
        EXPECT_EQ((*back)["depth"].num(), -1000);
    }
}

}  // namespace

namespace {

// The menus keep every button above the bottom controls and the banner, clear of each other
// and of the chakra menu's hint panel, on tall, short, square and 2:3 displays.
TEST(CoreView, MenuButtonsFitAboveTheBannerOnEveryDisplay) {
    struct Menu {
        rt::ScreenId screen;
        double reserve;  // room kept free above the inset: the version line, or the hint panel
    } menus[] = {{app::rm_main_menu, 48}, {app::rm_med_menu, 0}, {app::rm_chakra_open_menu, 176}};
    for (auto [dw, dh] : {std::pair{1080, 1920}, {1536, 2048}, {1440, 1440}, {640, 960}}) {
        for (const Menu& m : menus) {
            support::AppWorld cw({.display_w = dw, .display_h = dh, .ads = true});
            cw.g().banner_h = std::round(std::min(dw, dh) * 50.0 / 360);
            cw.start(m.screen);
            cw.frames(7);
            const app::GlobalState& g = cw.g();
            ASSERT_GT(g.h, 0);
            const double top = g.view_y, bottom = g.view_y + g.view_h - g.h - m.reserve;
            std::vector<std::pair<double, double>> spans;
            for (const auto& in : cw.world->instances()) {
                const bool menu = dynamic_cast<app::menu_button*>(in.get()) != nullptr;
                if (!menu && !dynamic_cast<app::chakra_button*>(in.get())) continue;
                spans.push_back({in->y - 64, in->y + 64});
            }
            ASSERT_GE(spans.size(), 5u);
            std::sort(spans.begin(), spans.end());
            const std::string where = std::string(cw.world->screen_name(m.screen)) + " at " +
                                      std::to_string(dw) + "x" + std::to_string(dh);
            EXPECT_GE(spans.front().first, top + 20) << where;
            EXPECT_LE(spans.back().second, bottom) << where;
            for (std::size_t i = 1; i < spans.size(); ++i)
                EXPECT_GE(spans[i].first, spans[i - 1].second) << where << ", button " << i;
        }
    }
}

}  // namespace

namespace {

// A screen that does not fit its view first would lay its objects out for a stale view.
TEST(CoreScreens, EveryScreenFitsTheViewFirst) {
    support::AppWorld cw({.ads = true});
    for (rt::ScreenId s = 0; s < app::screen_count; ++s) {
        const rt::Screen& def = cw.world->screen_def(s);
        SCOPED_TRACE(def.name);
        EXPECT_EQ(def.id, s);
        ASSERT_FALSE(def.placements.empty());
        EXPECT_EQ(def.placements.front().object, "cam_view_reset");
    }
}

}  // namespace
