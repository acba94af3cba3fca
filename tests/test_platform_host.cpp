// The platform host: assets found beside the program; a display that changes size (a resized window or canvas, a turned phone)
// reaches the app at its next screen, and until then the picture keeps the old layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.hpp"
#include "app/core/global_state.hpp"
#include "platform/app_host.hpp"
#include "support/temp_dir.hpp"

namespace {

class TestDevice final : public platform::BaseDevice {
public:
    using BaseDevice::BaseDevice;
    bool network_connected() const override { return true; }
    bool open_url(const std::string& url) override {
        opened_urls_.push_back(url);
        return true;
    }
};

TEST(PlatformHost, DisplayFollowsTheOutputFromTheNextScreenOn) {
    support::TempDir dir("stillpoint-host");
    platform::Options o;
    o.display_w = 824;
    o.display_h = 1830;
    o.ads = false;
    o.seed = 7;
    o.now = rt::LocalTime{2026, 3, 5, 10, 0, 0};
    platform::Host h;
    h.hooks = {app::install, app::first_screen, app::global_json};
    h.device = std::make_unique<TestDevice>(o);
    h.start(o, dir.path().string());
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) h.frame();
    };
    run(300);  // past the launch screen, onto the introduction
    const rt::ScreenId intro = h.world->screen();
    ASSERT_EQ(h.world->screen_name(intro), "rm_help");
    const rt::View view = h.world->view();

    h.device->follow_output(1830, 824);  // turned to landscape
    run(30);
    platform::FrameView fv = h.frame_view();
    EXPECT_EQ(fv.display_w, 824);
    EXPECT_EQ(fv.display_h, 1830);
    EXPECT_EQ(fv.surface_w, 824);
    EXPECT_EQ(h.world->view().h, view.h);

    h.key(rt::Key::back);  // leaves the introduction for the main menu
    run(10);
    ASSERT_NE(h.world->screen(), intro);
    fv = h.frame_view();
    EXPECT_EQ(fv.display_w, 1830);
    EXPECT_EQ(fv.display_h, 824);
    // A landscape display lays out the portrait canvas unchanged.
    EXPECT_EQ(fv.surface_w, 960);
    EXPECT_EQ(fv.surface_h, 1440);
    EXPECT_EQ(h.world->view().w, 960);
    EXPECT_EQ(h.world->view().h, 1440);
}

// A host on a fresh data folder whose output is first_w x first_h pixels from the start.
struct HostRun {
    support::TempDir dir{"stillpoint-host"};
    platform::Host h;

    HostRun(platform::Options o, int first_w, int first_h) {
        o.now = rt::LocalTime{2026, 3, 5, 10, 0, 0};
        o.seed = 7;
        h.hooks = {app::install, app::first_screen, app::global_json};
        h.device = std::make_unique<TestDevice>(o);
        h.device->follow_output(first_w, first_h);
        h.start(o, dir.path().string());
    }
    ~HostRun() { h.world.reset(); }  // clean-ups may still reach the store
    void frames(int n) {
        for (int i = 0; i < n && !h.world->ended(); ++i) h.frame();
    }
    void leave_launch_screen() {
        const rt::ScreenId launch = h.world->screen();
        for (int i = 0; i < 400 && h.world->screen() == launch; ++i) frames(1);
        ASSERT_NE(h.world->screen(), launch);
    }
    const app::GlobalState& g() const { return app::state(*h.world); }
};

TEST(PlatformHost, TheFirstScreenFitsTheOutputAndTheBannerAndInsetFollowOnlyWithTheDisplay) {
    HostRun r(platform::Options{}, 720, 1280);
    EXPECT_EQ(r.h.device->display_w(), 720);
    EXPECT_EQ(r.h.device->display_h(), 1280);
    r.frames(40);
    EXPECT_EQ(r.h.ads->banner_height(), 100);  // round(720 * 50 / 360)

    r.h.device->follow_output(1440, 1440);
    r.h.device->follow_output(1920, 1080);  // the last size counts
    r.h.device->follow_output(0, 0);        // a minimised window: ignored
    r.h.device->follow_output(-5, 900000);
    EXPECT_TRUE(r.h.device->display_change_pending());
    r.frames(5);
    EXPECT_EQ(r.h.device->display_w(), 720);
    EXPECT_EQ(r.h.ads->banner_height(), 100);  // the banner keeps the screen's display too

    r.leave_launch_screen();
    EXPECT_FALSE(r.h.device->display_change_pending());
    EXPECT_EQ(r.h.device->display_w(), 1920);
    EXPECT_EQ(r.h.device->display_h(), 1080);
    EXPECT_EQ(r.g().view_ratio, 1440.0 / 1080);
    EXPECT_EQ(r.h.ads->banner_height(), 150);
    // The app measured the banner on the old display; the new screen's inset is the new banner's.
    r.frames(6);
    EXPECT_EQ(r.g().banner_h, 150);
    EXPECT_DOUBLE_EQ(r.g().h, 150 * 1440.0 / 1080);
}

// An installed or moved build reads its sprites, sounds and fonts from beside the program,
// not from where the build tree was: a sprite missing from the moved copy is reported.
TEST(PlatformHost, AMovedBuildFindsItsAssetsBesideTheProgram) {
    namespace fs = std::filesystem;
    support::TempDir dir("stillpoint-moved");
    const fs::path built = fs::path(STILLPOINT_BIN).parent_path(), moved = dir.path() / "app";
    fs::create_directories(moved);
    fs::copy_file(STILLPOINT_BIN, moved / "stillpoint");
    fs::permissions(moved / "stillpoint", fs::perms::owner_all);
    for (const char* sub : {"assets", "fonts"}) fs::copy(built / sub, moved / sub, fs::copy_options::recursive);
    fs::remove(moved / "assets/sprites/spr_logo.svg");
    std::ofstream(dir.path() / "script.txt") << "frames 30\n";
    auto stderr_of = [&](const fs::path& program) {
        const fs::path err = dir.path() / "err.txt";
        const std::string cmd = "'" + program.string() + "' --headless --data-dir '" + (dir.path() / "data").string() +
                                "' --script '" + (dir.path() / "script.txt").string() + "' >/dev/null 2>'" +
                                err.string() + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::stringstream text;
        text << std::ifstream(err).rdbuf();
        return text.str();
    };
    EXPECT_NE(stderr_of(moved / "stillpoint").find("no art for sprite 'spr_logo'"), std::string::npos);
    EXPECT_EQ(stderr_of(STILLPOINT_BIN).find("no art for sprite"), std::string::npos);
}

}  // namespace
