// The settings screen in-process, for states a run cannot reach by touch alone: an overlay's
// modal flag, selections held only in memory.
#include <gtest/gtest.h>

#include "app/settings/settings.hpp"
#include "support/app_world.hpp"

namespace {

struct SettingsWorld : ::testing::Test {
    support::AppWorld sw;
    void open() {
        sw.start(app::rm_settings);
        sw.frames(2);
    }
    void tap(const rt::Instance& at) {
        sw.world->queue_press(at.x, at.y);
        sw.frames(1);
        sw.world->queue_release(at.x, at.y);
        sw.frames(1);
    }
};

TEST_F(SettingsWorld, ArrowsAndNewDragsWaitButPlayAndARunningDragGoOn) {
    open();
    app::GlobalState& g = sw.g();
    g.pause = true;
    tap(*sw.first<app::sel_mus_right>());
    tap(*sw.first<app::sel_bell_left>());
    tap(*sw.first<app::med_time_up>());
    tap(*sw.first<app::loop_time_down>());
    EXPECT_EQ(g.music_select, 10);
    EXPECT_EQ(g.bell_select, 10);
    EXPECT_EQ(g.med_time, 21);
    EXPECT_EQ(g.loop_time, 180);
    const std::string data = sw.read_file("data.ini");
    EXPECT_EQ(data.find("music="), std::string::npos);
    EXPECT_EQ(data.find("loop="), std::string::npos);

    app::play* p = sw.first<app::play>();
    tap(*p);
    EXPECT_EQ(p->image_index, 1) << "the preview ignores the flag";

    app::vol_bell_h* bell = sw.first<app::vol_bell_h>();
    const double knob = bell->x;
    sw.world->queue_press(knob, bell->y);
    sw.world->queue_move(knob - 100, bell->y);
    sw.frames(1);
    EXPECT_EQ(bell->press, 0);
    EXPECT_EQ(g.vol_bell, 0.7);
    sw.world->queue_release(knob - 100, bell->y);
    sw.frames(1);

    // A drag begun before the overlay runs on to its release.
    g.pause = false;
    sw.world->queue_press(knob, bell->y);
    sw.frames(1);
    g.pause = true;
    sw.world->queue_move(knob - 115, bell->y);  // a quarter of the bar
    sw.frames(1);
    EXPECT_EQ(bell->press, 1);
    EXPECT_NEAR(g.vol_bell, 0.45, 1e-12);
    sw.world->queue_release(knob - 115, bell->y);
    sw.frames(1);
    EXPECT_EQ(bell->press, 0);
    EXPECT_NE(sw.read_file("data.ini").find("vol_bell=0.45"), std::string::npos);
}

// A chakra session leaves its number in music_select and bell_select, unstored; the screen
// shows it and steps from it.
TEST_F(SettingsWorld, StepsFromTheSelectionHeldInMemory) {
    sw.write_file("data.ini", "[music]\nmusic=8\n[bell]\nbell=8\n");
    app::GlobalState& g = sw.g();
    g.music_select = 3;
    g.bell_select = 3;
    open();
    EXPECT_TRUE(sw.has_text("Music 3"));
    EXPECT_TRUE(sw.has_text("Bell 3"));
    tap(*sw.first<app::sel_mus_right>());
    tap(*sw.first<app::sel_bell_left>());
    EXPECT_EQ(g.music, "snd_mus_04");
    EXPECT_EQ(g.bell, "snd_bell_02");
    const std::string data = sw.read_file("data.ini");
    EXPECT_NE(data.find("music=4"), std::string::npos);
    EXPECT_NE(data.find("bell=2"), std::string::npos);
}

}  // namespace
