// The world's frame: timers, screen changes, destruction, input, motion and draw order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/runtime_fixture.hpp"
#include "support/temp_dir.hpp"

namespace tst {
// Asks for the end of the app from inside its own creation, while the screen that places it is
// still being built.
class tst_quitter : public rt::Instance {
    RT_OBJECT(tst_quitter)
    void on_create() override { world().end_app(); }
};
// Has no handlers of its own, so what appears for it on screen comes from the world's default
// drawing.
class tst_plain : public rt::Instance {
    RT_OBJECT(tst_plain)
};
}  // namespace tst

using namespace tst;
using Log = std::vector<std::string>;

namespace {

// Gives each test a started world on the empty screen and a cleared log, so tests can compare the
// whole log and count instances from zero.
class WorldTest : public ::testing::Test, public WorldFixture {
protected:
    void SetUp() override {
        world.start(scr_empty);
        log().clear();
    }
};

}  // namespace

// --- timers

TEST_F(WorldTest, DueSlotsOfOneInstanceRunInAscendingOrder) {
    // A count of n fires in the nth frame from now. Slot 10 is armed before slot 2 with the same
    // count, so the order in the log can only come from the slot numbers.
    auto* p = probe("p");
    p->timer[10] = 3;
    p->timer[2] = 3;
    p->timer[7] = 2;
    frames(2);
    EXPECT_EQ(log(), (Log{"p:timer7"}));
    frames(1);
    EXPECT_EQ(log(), (Log{"p:timer7", "p:timer2", "p:timer10"}));
}

TEST_F(WorldTest, HandlerReArmingItsSlotWithOneRunsEveryFrame) {
    auto* p = probe("p");
    int runs = 0;
    p->timer_fn = [&](tst_probe& self, int s) {
        ++runs;
        // The slot has already been counted in this frame, so 1 means the next frame, not a second
        // run in this one.
        self.timer[s] = 1;
    };
    p->timer[0] = 1;
    frames(5);
    EXPECT_EQ(runs, 5);
}

TEST_F(WorldTest, TimerArmedDuringTheTimerPhaseWaitsItsFullCount) {
    // a's handler arms a later slot of its own and a slot of b, which counts down after a.
    auto* a = probe("a");
    auto* b = probe("b");
    a->timer[0] = 1;
    a->timer_fn = [&](tst_probe& self, int s) {
        // Without this guard slot 5 would arm itself and b's slot again when it fires.
        if (s != 0) return;
        self.timer[5] = 1;
        b->timer[3] = 1;
    };
    // Both new counts are 1 and both slots come later in this same phase. Counting them down now
    // would fire them a frame early.
    frames(1);
    EXPECT_EQ(log(), (Log{"a:timer0"}));
    frames(1);
    EXPECT_EQ(log(), (Log{"a:timer0", "a:timer5", "b:timer3"}));
}

TEST_F(WorldTest, DueSlotReArmedByAnEarlierSlotWaitsForItsNewCount) {
    auto* p = probe("p");
    p->timer[1] = 1;
    p->timer[4] = 1;
    p->timer_fn = [](tst_probe& self, int s) {
        // Slot 4 was due in this very frame. The new count withdraws that firing, and the slot
        // runs three frames later, in frame 4.
        if (s == 1) self.timer[4] = 3;
    };
    frames(1);
    EXPECT_EQ(log(), (Log{"p:timer1"}));
    frames(3);
    EXPECT_EQ(log(), (Log{"p:timer1", "p:timer4"}));
}

TEST_F(WorldTest, FractionalCountsWaitAWholeNumberOfFrames) {
    // Counts round up: 0.4 waits 1 frame, 1.5 waits 2, 2.5 waits 3 and 59.999 waits 60. The 62
    // frames below cover the longest.
    for (double count : {0.4, 1.5, 2.5, 59.999}) {
        auto* p = probe("p");
        p->timer[0] = count;
        int fired_at = 0;
        // Inside a handler the frame count already includes the running frame, so a timer due in
        // the very next frame gives a difference of 1.
        p->timer_fn = [&](tst_probe&, int) { fired_at = static_cast<int>(world.frame_count()); };
        const int start = static_cast<int>(world.frame_count());
        frames(62);
        EXPECT_EQ(fired_at - start, static_cast<int>(std::ceil(count))) << count;
        world.destroy(p);
    }
}

// --- screens

TEST_F(WorldTest, GoToIsDeferredSoFieldsSetAfterTheRequestReachTheNextScreen) {
    auto* p = probe("p");
    int steps_after_request = 0;
    p->step = [&](tst_probe& self) {
        // The request only takes effect after the handler returns, so the marker written below is
        // in place when tst_first is created and reads it.
        self.world().go_to(scr_b);
        EXPECT_EQ(self.world().screen(), scr_empty);  // still the old screen inside the handler
        journal.marker = 42;
        ++steps_after_request;
    };
    auto* q = probe("q");
    q->step = [&](tst_probe&) { ADD_FAILURE() << "the old screen's later instances take no further part"; };
    frames(1);
    EXPECT_EQ(world.screen(), scr_b);
    EXPECT_EQ(steps_after_request, 1);
    ASSERT_NE(world.first<tst_first>(), nullptr);
    EXPECT_EQ(world.first<tst_first>()->seen, 42);
    // The old screen's clean-up runs before the new screen's first object is created.
    EXPECT_EQ(log(), (Log{"p:cleanup", "q:cleanup", "tst_first:create", "tst_second:create"}));
}

TEST_F(WorldTest, ScreenChangeRemovesTheOldObjectsWithCleanUpInCreationOrder) {
    world.go_to(scr_a);
    frames(1);
    ASSERT_EQ(world.screen(), scr_a);
    ASSERT_EQ(world.instances().size(), 2u);
    EXPECT_EQ(world.instances()[0]->object_name(), "tst_first");  // placements in table order
    EXPECT_EQ(world.instances()[1]->x, 10);
    EXPECT_EQ(world.instances()[1]->depth, 5);
    log().clear();
    world.go_to(scr_b);
    frames(1);
    // The log says tst_second although the count below finds a tst_third: that type derives from
    // tst_second, so the counts are needed to tell which object was placed.
    EXPECT_EQ(log(), (Log{"tst_first:cleanup", "tst_second:cleanup", "tst_first:create", "tst_second:create"}));
    EXPECT_EQ(world.count<tst_first>(), 1);
    EXPECT_EQ(world.count<tst_third>(), 1);
}

TEST_F(WorldTest, EndAppRunsEveryCleanUpAndStopsTheFrames) {
    auto* p = probe("p");
    probe("q");
    // q never gets its step, but still gets its clean-up, in creation order after p.
    p->step = [](tst_probe& self) { self.world().end_app(); };
    frames(1);
    EXPECT_TRUE(world.ended());
    EXPECT_EQ(log(), (Log{"p:cleanup", "q:cleanup"}));
    const auto n = world.frame_count();
    frames(3);
    EXPECT_EQ(world.frame_count(), n);
}

TEST_F(WorldTest, ShutdownFromOutsideAHandlerRunsEveryCleanUpOnce) {
    probe("p");
    probe("q");
    world.shutdown();
    EXPECT_TRUE(world.ended());
    EXPECT_EQ(log(), (Log{"p:cleanup", "q:cleanup"}));
    // Calling it again on an ended world must not repeat a clean-up.
    world.shutdown();
    EXPECT_EQ(log(), (Log{"p:cleanup", "q:cleanup"}));
}

TEST_F(WorldTest, EndAppDuringStartDoesNotHang) {
    // The quitter stands first in the table, so a create entry from tst_first would show that
    // building went on after the request.
    world.add_screen({3, "scr_quit", 960, 1440, {rt::place<tst_quitter>(0, 0, 0), rt::place<tst_first>(0, 0, 0)}});
    world.start(3);
    EXPECT_TRUE(world.ended());
    EXPECT_EQ(log(), Log{});  // creation stops at the request; the quitter has no clean-up
}

// --- instances

TEST_F(WorldTest, DestroyDuringAPassSkipsTheVictimAndRunsItsCleanUpOnce) {
    auto* a = probe("a");
    auto* b = probe("b");
    auto* c = probe("c");
    a->step = [&](tst_probe& self) {
        self.note("step");
        world.destroy(b);
        // The same pointer is passed again within the handler, so the object must stay allocated
        // after the first call. The repeat is ignored and b's clean-up appears once in the log.
        world.destroy(b);
        EXPECT_EQ(world.count<tst_probe>(), 2);  // gone for queries at once
    };
    b->step = [](tst_probe& self) { self.note("step"); };
    c->step = [&](tst_probe& self) {
        self.note("step");
        // An instance may destroy itself while its handler runs. Its clean-up is logged after its
        // step, and it has left the instance list by the end of the frame.
        world.destroy(&self);
    };
    frames(1);
    EXPECT_EQ(log(), (Log{"a:step", "b:cleanup", "c:step", "c:cleanup"}));
    ASSERT_EQ(world.instances().size(), 1u);
    EXPECT_EQ(world.instances()[0].get(), a);
}

TEST_F(WorldTest, CreationNumberCountsTheLiveInstancesOfTheObject) {
    auto* a = probe("a");
    auto* b = probe("b");
    // An instance of another object does not raise the probes' numbers, and itself starts at 1.
    world.create<tst_first>(0, 0, 0);
    EXPECT_EQ(a->creation_number, 1);
    EXPECT_EQ(b->creation_number, 2);
    // The number does not depend on whether the destroyed one has been swept yet.
    world.destroy(a);
    // Only b is alive now, so c gets 2, the number b already holds. It is a count at creation, not
    // a unique id, and b's own number is not corrected.
    EXPECT_EQ(probe("c")->creation_number, 2);
    frames(1);
    // b and c are alive, which makes this one the third.
    EXPECT_EQ(probe("d")->creation_number, 3);
    EXPECT_EQ(world.first<tst_first>()->creation_number, 1);
}

TEST_F(WorldTest, EachCountAndExistsSeeDerivedObjectsAndSkipDestroyed) {
    world.create<tst_second>(0, 0, 0);
    auto* t = world.create<tst_third>(0, 0, 0);
    probe("p");
    EXPECT_EQ(world.count<tst_second>(), 2);
    EXPECT_EQ(world.count<tst_third>(), 1);
    // Asking for the base type counts everything: one tst_second, one tst_third and one probe.
    EXPECT_EQ(world.count<rt::Instance>(), 3);
    EXPECT_FALSE(world.exists<tst_first>());
    // No frame runs after this, so the queries below must pass over an instance that may still be
    // in the list.
    world.destroy(t);
    int seen = 0;
    world.each<tst_second>([&](tst_second&) { ++seen; });
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(world.exists<tst_third>());
}

TEST_F(WorldTest, InstancesCreatedInAPassTakePartFromTheNextPhase) {
    auto* a = probe("a");
    tst_probe* child = nullptr;
    a->timer[0] = 1;
    a->timer_fn = [&](tst_probe&, int) {
        child = probe("child");
        child->step = [](tst_probe& self) { self.note("step"); };
        // The child misses the timer phase in which it is born, so this count of 1 runs out in the
        // next frame, while its step already runs in this one.
        child->timer[0] = 1;
    };
    frames(1);
    EXPECT_EQ(log(), (Log{"a:timer0", "child:step"}));
    frames(1);
    EXPECT_EQ(log(), (Log{"a:timer0", "child:step", "child:timer0", "child:step"}));
}

// --- input

TEST_F(WorldTest, PressAndReleaseReachOnlyInstancesUnderTheFinger) {
    const rt::SpriteId box = world.assets().sprite("tst_box");  // placeholder art: 64 x 64 around the centre
    auto* in = probe("in", 100, 100);
    auto* out = probe("out", 300, 100);
    auto* bare = probe("bare", 100, 100);  // no sprite: no image to touch
    in->sprite = out->sprite = box;
    // The touch area scales with the image: at 128 wide it spans x from 36 to 164, so the press at
    // 160 hits. Unscaled it would end at 132 and the press would miss. Its height stays 64, from y
    // 68 to 132.
    in->image_xscale = 2;  // 128 wide
    double rx = -1, ry = -1, hx = -1;
    int held = 0;
    // out is centred at 300 and never under the finger, so it shows that the anywhere handlers do
    // not depend on position.
    out->release_anywhere = [&](tst_probe&, double x, double y) { rx = x, ry = y; };
    out->held_anywhere = [&](tst_probe&, double x, double) { ++held, hx = x; };
    world.queue_press(160, 120);
    frames(1);
    EXPECT_EQ(held, 1);
    // 170 lies outside the image of in, whose edge is at 164. The held handler runs once a frame
    // even without a new event, so two frames raise the count from 1 to 3.
    world.queue_move(170, 125);
    frames(2);
    EXPECT_EQ(held, 3);
    EXPECT_EQ(hx, 170);
    // Back inside the image of in, which therefore gets the release as well.
    world.queue_release(163, 131);
    frames(1);
    EXPECT_EQ(log(), (Log{"in:press", "in:release"}));
    EXPECT_EQ(rx, 163);
    EXPECT_EQ(ry, 131);
    EXPECT_EQ(held, 3);  // not held once lifted
    (void)bare;
}

TEST_F(WorldTest, KeyReleasesReachEveryInstance) {
    std::vector<rt::Key> got;
    probe("a")->key = [&](tst_probe&, rt::Key k) { got.push_back(k); };
    probe("b")->key = [&](tst_probe&, rt::Key k) { got.push_back(k); };
    world.queue_key(rt::Key::back);
    world.queue_key(rt::Key::space);
    frames(2);
    // Both instances see the first key before either sees the second.
    EXPECT_EQ(got, (std::vector<rt::Key>{rt::Key::back, rt::Key::back, rt::Key::space, rt::Key::space}));
}

// --- motion

TEST_F(WorldTest, SpeedAndDirectionAreDegreesCounterClockwiseWithYDown) {
    struct Case {
        double dir, dx, dy;
    };
    // Since y grows downwards, 90 degrees moves up by -10. At 45 degrees each axis gets 10 times
    // 0.7071.
    for (Case c : {Case{0, 10, 0}, Case{90, 0, -10}, Case{180, -10, 0}, Case{270, 0, 10}, Case{45, 7.0710678, -7.0710678}}) {
        auto* p = probe("p", 100, 100);
        p->speed = 10;
        p->direction = c.dir;
        frames(1);
        EXPECT_NEAR(p->x - 100, c.dx, 1e-6) << c.dir;
        EXPECT_NEAR(p->y - 100, c.dy, 1e-6) << c.dir;
        world.destroy(p);
    }
}

TEST_F(WorldTest, RouteIsFollowedFromWhereItStartsAndStopsAtItsEnd) {
    // Up 100, then left 50: relative to the start point.
    auto route = std::make_shared<rt::Route>(rt::Route{{{0, 0}, {0, -100}, {-50, -100}}});
    auto* car = probe("car", 500, 1000);
    car->follow_route(route, 30, rt::RouteEnd::stop);
    frames(1);
    EXPECT_DOUBLE_EQ(car->x, 500);
    EXPECT_DOUBLE_EQ(car->y, 970);
    EXPECT_DOUBLE_EQ(car->direction, 90);
    frames(3);  // 120 along: 20 into the second leg
    EXPECT_DOUBLE_EQ(car->x, 480);
    EXPECT_DOUBLE_EQ(car->y, 900);
    EXPECT_DOUBLE_EQ(car->direction, 180);
    // The route is 150 long, so at 30 a frame the end is reached in the fifth frame, and the rest
    // of these frames must not move the car.
    frames(5);
    EXPECT_DOUBLE_EQ(car->x, 450);
    EXPECT_DOUBLE_EQ(car->y, 900);
    // Reaching the end with stop releases the route, which tells other code that the drive is
    // over.
    EXPECT_EQ(car->route, nullptr);
    frames(1);
    EXPECT_DOUBLE_EQ(car->x, 450);  // stopped, not drifting on
}

TEST(Route, SamplesThePointAndSegmentAtADistanceClampedToItsEnds) {
    // Right 30, a point repeated (a segment of no length), then down 40, off the origin.
    const rt::Route r({{10, 10}, {40, 10}, {40, 10}, {40, 50}});
    EXPECT_DOUBLE_EQ(r.length(), 70);
    struct Case {
        double d, x, y, dx, dy;
    };
    // Distance 30 falls exactly on the corner and still belongs to the first leg, and 30.5 is half
    // a unit into the last. The segment of no length is never chosen, as it would give no heading.
    // -5 and 95 clamp to the two ends.
    for (Case c : {Case{0, 10, 10, 30, 0}, Case{12, 22, 10, 30, 0}, Case{30, 40, 10, 30, 0}, Case{30.5, 40, 10.5, 0, 40},
                   Case{70, 40, 50, 0, 40}, Case{-5, 10, 10, 30, 0}, Case{95, 40, 50, 0, 40}}) {
        const rt::RouteSample s = r.at(c.d);
        EXPECT_DOUBLE_EQ(s.x, c.x) << c.d;
        EXPECT_DOUBLE_EQ(s.y, c.y) << c.d;
        EXPECT_DOUBLE_EQ(s.dx, c.dx) << c.d;
        EXPECT_DOUBLE_EQ(s.dy, c.dy) << c.d;
    }
    // A route that ends in a point of no length stands there without a heading.
    const rt::RouteSample end = rt::Route({{0, 0}, {0, 0}}).at(3);
    EXPECT_EQ(end.x, 0);
    EXPECT_EQ(end.dx, 0);
    EXPECT_EQ(end.dy, 0);
    EXPECT_EQ(rt::Route({{5, 5}}).length(), 0);
}

TEST_F(WorldTest, RouteEndActionsRestartAndReverse) {
    // Both probes follow the same route object, so progress and travel direction have to be kept
    // per instance.
    auto line = std::make_shared<rt::Route>(rt::Route{{{0, 0}, {100, 0}}});
    auto* r = probe("r", 0, 0);
    r->follow_route(line, 40, rt::RouteEnd::restart);
    auto* v = probe("v", 0, 0);
    v->follow_route(line, 40, rt::RouteEnd::reverse);
    // Restart carries the 20 units of overshoot into the new lap. Reverse drops them and stands at
    // 100 for this frame; carrying them over would give 80.
    frames(3);  // 120: restart wraps to 20, reverse turns at 100
    EXPECT_DOUBLE_EQ(r->x, 20);
    EXPECT_DOUBLE_EQ(v->x, 100);
    frames(1);
    EXPECT_DOUBLE_EQ(v->x, 60);
    EXPECT_DOUBLE_EQ(v->direction, 180);
    // From 60 the way back goes to 20, then is held at 0 instead of passing to -20.
    frames(2);  // back at the start, heading out again
    EXPECT_DOUBLE_EQ(v->x, 0);
    frames(1);
    EXPECT_DOUBLE_EQ(v->x, 40);
    EXPECT_DOUBLE_EQ(v->direction, 0);
}

// --- drawing

namespace {
// Returns the x of each sprite command in drawing order. The tests give every sprite its own x, so
// the list reads as a list of instances.
std::vector<float> sprite_xs(const rt::DrawList& dl) {
    std::vector<float> xs;
    for (const auto& c : dl.cmds)
        if (c.kind == rt::CmdKind::sprite) xs.push_back(c.x);
    return xs;
}
}  // namespace

TEST_F(WorldTest, LowerDepthIsDrawnOnTopAndEqualDepthKeepsCreationOrder) {
    const rt::SpriteId box = world.assets().sprite("tst_box");
    tst_probe* p[5];
    const double depths[5] = {0, 10, 0, -5, 10};
    for (int i = 0; i < 5; ++i) {
        p[i] = probe("p", i, 0, depths[i]);
        p[i]->sprite = box;
    }
    frames(1);
    // Depth 10 comes first with 1 and 4, then depth 0 with 0 and 2, then depth -5 with 3.
    EXPECT_EQ(sprite_xs(world.draw().list()), (std::vector<float>{1, 4, 0, 2, 3}));
    p[3]->depth = 20;  // a depth change re-sorts
    p[2]->visible = false;
    // It shares depth 0 with the first probe but is younger, so it is drawn last.
    auto* late = probe("late", 9, 0, 0);
    late->sprite = box;
    frames(1);
    EXPECT_EQ(sprite_xs(world.draw().list()), (std::vector<float>{3, 1, 4, 0, 9}));
    world.destroy(p[1]);
    // Depths run from 40 down to 1 while x runs from 100 to 139, and all of them must sort in
    // among the older instances.
    for (int i = 0; i < 40; ++i) probe("many", 100 + i, 0, 40 - i)->sprite = box;  // many out of place
    frames(1);
    auto xs = sprite_xs(world.draw().list());
    // The 40 new ones plus 0, 3, 4 and 9: number 1 is destroyed and number 2 hidden.
    ASSERT_EQ(xs.size(), 44u);
    EXPECT_EQ(xs[0], 100);
    EXPECT_EQ(xs[19], 119);
    // The probe at x 120 also has depth 20, but number 3 is older and so keeps its place in front
    // of it in the list.
    EXPECT_EQ(xs[20], 3);
    EXPECT_EQ(xs.back(), 9);
}

TEST_F(WorldTest, ObjectWithoutDrawHandlerIsDrawnAsItsImage) {
    auto* p = world.create<tst_plain>(5, 6, 0);
    p->sprite = world.assets().sprite("tst_box");
    p->image_index = 0;
    p->image_xscale = 2;
    p->image_angle = 30;
    p->image_alpha = 0.5;
    p->image_blend = rt::c_red;
    frames(1);
    // Exactly one command, so the default image is drawn once and nothing is added to it.
    ASSERT_EQ(world.draw().list().cmds.size(), 1u);
    const rt::DrawCmd& c = world.draw().list().cmds[0];
    EXPECT_EQ(c.kind, rt::CmdKind::sprite);
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.xscale, 2);
    EXPECT_EQ(c.angle, 30);
    EXPECT_EQ(c.alpha, 0.5f);
    EXPECT_EQ(c.colour, rt::c_red);
}

TEST_F(WorldTest, TextStateCarriesAcrossObjectsAndFrames) {
    const rt::FontId big = world.assets().font("fnt_40_tst_b");
    int frame = 0;
    auto* setter = probe("setter", 0, 0, 10);  // drawn first
    auto* user = probe("user", 0, 0, 0);
    setter->draw = [&](tst_probe& self) {
        rt::Draw& d = self.world().draw();
        if (frame == 0) {
            d.set_font(big);
            d.set_halign(rt::HAlign::center);
            d.set_valign(rt::VAlign::bottom);
            d.set_colour(rt::c_aqua);
            d.set_alpha(0.25);
        }
        d.text(0, 0, "a");
    };
    user->draw = [&](tst_probe& self) {
        rt::Draw& d = self.world().draw();
        d.text(0, 0, "b");
        // This comes after both texts of the first frame, so red shows only in the second. There
        // even the setter, which now sets nothing, draws with it.
        if (frame == 0) d.set_colour(rt::c_red);  // changes one item; the rest stays
    };
    frames(1);
    frame = 1;
    frames(1);
    const auto& dl = world.draw().list();
    // Two commands after two frames: the list is started afresh each frame, while the text state
    // is kept.
    ASSERT_EQ(dl.cmds.size(), 2u);
    for (const auto& c : dl.cmds) {
        EXPECT_EQ(c.font, big);
        EXPECT_EQ(c.halign, rt::HAlign::center);
        EXPECT_EQ(c.valign, rt::VAlign::bottom);
        EXPECT_EQ(c.colour, rt::c_red);
        EXPECT_EQ(c.alpha, 0.25f);
    }
}

TEST_F(WorldTest, BlendModeIsRecordedOnEachCommand) {
    auto* p = probe("p");
    p->draw = [](tst_probe& self) {
        rt::Draw& d = self.world().draw();
        d.set_blend(rt::Blend::add);
        d.circle(0, 0, 5, rt::c_white, 1);
        // The circle keeps the mode that was set when it was issued, so a later change does not
        // reach back to it.
        d.set_blend(rt::Blend::normal);
        d.rect(0, 0, 1, 1, rt::c_white, 1);
    };
    frames(1);
    const auto& cmds = world.draw().list().cmds;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].blend, rt::Blend::add);
    EXPECT_EQ(cmds[1].blend, rt::Blend::normal);
}

TEST_F(WorldTest, ImagesAnimateAtTheirSpeedAndWrapBothWays) {
    {
        // The directory object goes out of scope before any frame runs, so animation has to work
        // from what load_sprites recorded.
        const support::TempDir dir("stillpoint-anim");
        for (int i = 0; i < 4; ++i) dir.write("tst_spin_" + std::to_string(i) + ".svg", "<svg width=\"10\" height=\"10\"></svg>");
        world.assets().load_sprites(dir.path());
    }
    auto* fwd = probe("fwd");
    auto* back = probe("back");
    auto* still = probe("still");
    fwd->sprite = back->sprite = still->sprite = world.assets().sprite("tst_spin");
    fwd->image_speed = 0.5;
    back->image_speed = -1;
    still->image_speed = 0;
    still->image_index = 2;
    frames(3);
    EXPECT_DOUBLE_EQ(fwd->image_index, 1.5);
    EXPECT_DOUBLE_EQ(back->image_index, 1);  // 0 -> 3 -> 2 -> 1
    // Eight frames at 0.5 add up to 4, the number of sub-images, so the index wraps to exactly 0.
    frames(5);
    EXPECT_DOUBLE_EQ(fwd->image_index, 0);  // 4 frames of sub-images, then round again
    EXPECT_DOUBLE_EQ(still->image_index, 2);
    EXPECT_EQ(world.frame_rate(), 60);
}
