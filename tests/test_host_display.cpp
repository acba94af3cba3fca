// The platform host's display following the drawing surface: a new size waits for the next screen.
#include <gtest/gtest.h>

#include <string>

#include "app/app.hpp"
#include "app/core/global_state.hpp"
#include "platform/app_host.hpp"
#include "platform/options.hpp"
#include "support/temp_dir.hpp"

namespace {

class Surface final : public platform::BaseDevice {
public:
    using BaseDevice::BaseDevice;
    bool network_connected() const override { return true; }
    bool open_url(const std::string&) override { return true; }
};

struct HostRun {
    support::TempDir dir{"stillpoint-host"};
    platform::Host h;

    explicit HostRun(platform::Options o, int first_w = 0, int first_h = 0) {
        o.now = rt::LocalTime{2026, 3, 5, 10, 0, 0};
        o.seed = 7;
        h.hooks = {app::install, app::first_screen, app::global_json};
        h.device = std::make_unique<Surface>(o);
        if (first_w) h.drawable_resized(first_w, first_h);
        h.start(o, dir.path().string());
    }
    ~HostRun() { h.world.reset(); }  // clean-ups may still reach the store
    void frames(int n) {
        for (int i = 0; i < n && !h.world->ended(); ++i) h.frame();
    }
    // Runs until the launch screen has routed on.
    void leave_launch_screen() {
        const rt::ScreenId launch = h.world->screen();
        for (int i = 0; i < 400 && h.world->screen() == launch; ++i) frames(1);
        ASSERT_NE(h.world->screen(), launch);
    }
};

TEST(HostDisplay, ANewSurfaceSizeWaitsForTheNextScreen) {
    HostRun r(platform::Options{}, 720, 1280);  // the first screen fits the surface at once
    EXPECT_EQ(r.h.device->display_w(), 720);
    EXPECT_EQ(r.h.device->display_h(), 1280);
    r.frames(40);
    EXPECT_EQ(r.h.ads->banner_height(), 100);  // round(720 * 50 / 360)
    const double view_h = app::state(*r.h.world).view_h;

    r.h.drawable_resized(1440, 1440);
    r.h.drawable_resized(1920, 1080);  // the last size counts
    r.h.drawable_resized(0, 0);        // a minimised window: ignored
    r.h.drawable_resized(-5, 900000);
    r.frames(5);
    // The screen keeps the display it was laid out for; the frame shows it scaled.
    EXPECT_EQ(r.h.device->display_w(), 720);
    EXPECT_EQ(r.h.frame_view().display_w, 720);
    EXPECT_EQ(app::state(*r.h.world).view_h, view_h);
    EXPECT_EQ(r.h.ads->banner_height(), 100);
    EXPECT_TRUE(r.h.device->display_change_pending());

    r.leave_launch_screen();
    EXPECT_EQ(r.h.device->display_w(), 1920);
    EXPECT_EQ(r.h.device->display_h(), 1080);
    EXPECT_FALSE(r.h.device->display_change_pending());
    EXPECT_EQ(app::state(*r.h.world).view_w, 960);  // landscape: the portrait canvas
    EXPECT_EQ(app::state(*r.h.world).view_ratio, 1440.0 / 1080);
    EXPECT_EQ(r.h.ads->banner_height(), 150);
}

TEST(HostDisplay, AForcedDisplayIgnoresTheSurface) {
    platform::Options o;
    o.display_w = 1536;
    o.display_h = 2048;
    o.display_set = true;
    HostRun r(o, 400, 700);
    EXPECT_FALSE(r.h.device->display_follows_drawable());
    r.h.drawable_resized(1920, 1080);
    EXPECT_FALSE(r.h.device->display_change_pending());
    r.leave_launch_screen();
    EXPECT_EQ(r.h.device->display_w(), 1536);
    EXPECT_EQ(r.h.device->display_h(), 2048);
    EXPECT_EQ(app::state(*r.h.world).view_h, 1440);
}

}  // namespace
