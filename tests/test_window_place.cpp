// The desktop window's stored place: hostile files read as none, and what is restored always
// lands reachable on a display that is attached now.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sdl/window_place.hpp"
#include "support/temp_dir.hpp"

namespace {

using platform::Rect;

// The window file in a folder of its own.
struct Folder : support::TempDir {
    Folder() : TempDir("stillpoint-place") {}
    const std::filesystem::path& dir = path();
    void put(const std::string& text) const { write(platform::kWindowFile, text); }
};

// The first load must find nothing, so the values read back later can only have come from the
// save. The negative x shows that a position left of the origin survives the round trip; only the
// sides have to be positive.
TEST(WindowPlace, SavedPlaceReadsBack) {
    Folder f;
    rt::IniStore store(f.dir);
    EXPECT_FALSE(platform::load_window_place(store));  // no file yet
    ASSERT_TRUE(platform::save_window_place(store, {{-40, 25, 720, 1280}, true}));
    auto p = platform::load_window_place(store);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->r.x, -40);
    EXPECT_EQ(p->r.y, 25);
    EXPECT_EQ(p->r.w, 720);
    EXPECT_EQ(p->r.h, 1280);
    EXPECT_TRUE(p->fullscreen);
}

TEST(WindowPlace, HostileFilesReadAsNoPlace) {
    const char* files[] = {
        "[window]\nx=10\ny=10\nw=400\n",                           // a side missing
        "[window]\nx=10\ny=10\nw=abc\nh=300\n",                    // not a number
        "[window]\nx=10\ny=10\nw=0\nh=300\n",                      // no size
        "[window]\nx=10\ny=10\nw=-400\nh=300\n",
        "[window]\nx=10\ny=10\nw=400.5\nh=300\n",                  // not whole
        "[window]\nx=1e300\ny=10\nw=400\nh=300\n",                 // beyond any int
        "[window]\nx=10\ny=-9223372036854775808\nw=400\nh=300\n",
        "[window]\nx=10\ny=10\nw=inf\nh=300\n",
        "[window]\nx=10\ny=10\nw=nan\nh=300\n",
        "\xff\xfe\x00garbage\n[[[\n=\n",
        "",
    };
    // Each text gets a folder and a store of its own, so no case can pass on what an earlier one
    // left behind.
    for (const char* text : files) {
        Folder f;
        f.put(text);
        rt::IniStore store(f.dir);
        EXPECT_FALSE(platform::load_window_place(store)) << text;
    }
    Folder f;
    f.put("[window]\nx=10\ny=10\nw=400\nh=300\nfullscreen=7\n");  // a bad flag alone: windowed
    rt::IniStore store(f.dir);
    auto p = platform::load_window_place(store);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->fullscreen);
}

// The table pins down three outcomes. A place that is still well in view is only slid inside its
// display: 1920 - 540 = 1380 for x, 1040 - 960 = 80 for y. One with its top edge above the
// display, or just a sliver showing (20 pixels at x = 1900), is centred instead: (1920 - 540) / 2
// = 690 and (1040 - 960) / 2 = 40. Sizes are cut to the display and raised to at least 120 a side.
TEST(WindowPlace, RestoredPlaceIsReachableOnTheDisplaysOfNow) {
    const std::vector<Rect> one{{0, 0, 1920, 1040}};
    // The second display begins above the first one's top, so a negative y is valid there: a
    // window from -100 to 1600 lies within its -200 to 1700 and is kept. With that display gone,
    // the same window is cut to 1040 high and centred at x = (1920 - 1000) / 2 = 460.
    const std::vector<Rect> two{{0, 0, 1920, 1040}, {1920, -200, 1200, 1900}};
    struct Case {
        const char* what;
        Rect stored;
        const std::vector<Rect>* displays;
        Rect restored;
    } cases[] = {
        {"on screen: kept", {100, 50, 540, 960}, &one, {100, 50, 540, 960}},
        {"partly off the right edge: moved in", {1800, 50, 540, 960}, &one, {1380, 50, 540, 960}},
        {"partly off the bottom: moved up", {100, 900, 540, 960}, &one, {100, 80, 540, 960}},
        {"off the right edge", {1900, 50, 540, 960}, &one, {690, 40, 540, 960}},
        {"title bar above the top", {100, -30, 540, 960}, &one, {690, 40, 540, 960}},
        {"below the bottom", {100, 1030, 540, 960}, &one, {690, 40, 540, 960}},
        {"far away", {-900000, 900000, 540, 960}, &one, {690, 40, 540, 960}},
        {"larger than any display", {0, 0, 5000, 4000}, &one, {0, 0, 1920, 1040}},
        {"tiny", {100, 50, 3, 2}, &one, {100, 50, 120, 120}},
        {"on a second display that is gone", {2000, -100, 1000, 1700}, &one, {460, 0, 1000, 1040}},
        {"on the second display", {2000, -100, 1000, 1700}, &two, {2000, -100, 1000, 1700}},
    };
    for (const Case& c : cases) {
        auto r = platform::fit_to_displays(c.stored, *c.displays);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->x, c.restored.x) << c.what;
        EXPECT_EQ(r->y, c.restored.y) << c.what;
        EXPECT_EQ(r->w, c.restored.w) << c.what;
        EXPECT_EQ(r->h, c.restored.h) << c.what;
    }
    // With no display, or only displays without a positive area, there is nowhere to put the
    // window, and the answer is empty instead of a made-up place.
    EXPECT_FALSE(platform::fit_to_displays({0, 0, 100, 100}, {}));
    EXPECT_FALSE(platform::fit_to_displays({0, 0, 100, 100}, {{0, 0, 0, 0}, {5, 5, -3, 800}}));
}

}  // namespace
