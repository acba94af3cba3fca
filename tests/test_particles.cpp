/*
 * The tests burst particles into an rt::ParticleSystem, advance it step by step, and look at what
 * it would draw. A plain ParticleType is filled in, frozen by make() into a shared constant, and
 * handed to burst(); Frame then draws the system into a fresh rt::Draw and exposes the quads and
 * the particle batches. A Frame is a snapshot, so a new one is needed after further steps. Many
 * types set their minimum and maximum alike, which keeps the expected numbers free of the random
 * generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "runtime/particles.hpp"
#include "runtime/random.hpp"
#include "support/temp_dir.hpp"

namespace {

using rt::Colour;
using rt::ParticleQuad;
using rt::ParticleSystem;
using rt::ParticleType;
using rt::ParticleTypeRef;

// Copies the type, so changing the caller's t afterwards does not reach particles already burst
// from the result.
ParticleTypeRef make(const ParticleType& t) { return std::make_shared<const ParticleType>(t); }

// Minimum and maximum life are equal, so each particle of the type dies on the same step. The
// other fields keep their defaults, under which a particle stays where it was burst.
ParticleType still(double life) {
    ParticleType t;
    t.life_min = t.life_max = life;
    return t;
}

// One frame's output of a system.
struct Frame {
    // The system is drawn once, at construction. What quads() and batches() hand out points into
    // this Draw, so it must not be used after the Frame is gone.
    rt::Draw d;
    explicit Frame(const ParticleSystem& ps) { ps.draw(d); }
    const std::vector<ParticleQuad>& quads() const { return d.list().quads; }
    std::vector<const rt::DrawCmd*> batches() const {
        std::vector<const rt::DrawCmd*> out;
        for (const auto& c : d.list().cmds)
            if (c.kind == rt::CmdKind::particles) out.push_back(&c);
        return out;
    }
};

void steps(ParticleSystem& ps, int n) {
    for (int i = 0; i < n; ++i) ps.step();
}

TEST(Particles, LiveForTheirLifeThenDie) {
    ParticleSystem ps;
    // With a life of 100 the particles are there after 99 steps and gone on the 100th.
    ps.burst(make(still(100)), 0, 0, 3);
    steps(ps, 99);
    EXPECT_EQ(ps.count(), 3u);
    ps.step();
    EXPECT_EQ(ps.count(), 0u);

    // A life range: every particle dies within it, not all at once.
    rt::Random r(3);
    ps.set_random(&r);
    ParticleType t = still(0);
    t.life_min = 10;
    t.life_max = 20;
    ps.burst(make(t), 0, 0, 200);
    // A life of exactly 10 would end on this tenth step, so finding all 200 means that seed 3 drew
    // nothing that short. By step 20 even the longest life is over.
    steps(ps, 10);
    EXPECT_EQ(ps.count(), 200u);
    steps(ps, 5);
    EXPECT_GT(ps.count(), 0u);
    EXPECT_LT(ps.count(), 200u);
    steps(ps, 5);
    EXPECT_EQ(ps.count(), 0u);
}

TEST(Particles, BurstMakesExactlyTheCountAsked) {
    ParticleSystem ps;
    auto t = make(still(10));
    ps.burst(t, 5, 6, 37);
    EXPECT_EQ(ps.count(), 37u);
    // A count of zero, a negative count and a null type each add nothing, so the total stays at
    // 37.
    ps.burst(t, 5, 6, 0);
    ps.burst(t, 5, 6, -4);
    ps.burst(nullptr, 5, 6, 10);
    EXPECT_EQ(ps.count(), 37u);
    Frame f(ps);
    ASSERT_EQ(f.quads().size(), 37u);
    EXPECT_EQ(f.quads()[0].x, 5);
    EXPECT_EQ(f.quads()[0].y, 6);
    ps.clear();
    EXPECT_EQ(ps.count(), 0u);
}

// The opacity and colour expected once a particle has taken age steps.
struct Point {
    int age;
    float alpha;
    Colour colour;
};

TEST(Particles, OpacityAndColourFollowTheirPointsOverTheLife) {
    // The three opacity points sit at the start, middle and end of the life. At age 75 of 100 the
    // value is halfway from 1 to 0.5, so 0.75; at 99 it is 1 - 0.5 * 49 / 50 = 0.51, and red is
    // 200 - 200 * 49 / 50 = 4.
    ParticleType t = still(100);
    t.alpha[0] = 0;
    t.alpha[1] = 1;
    t.alpha[2] = 0.5;
    t.colours = 3;
    t.colour[0] = {0, 0, 0};
    t.colour[1] = {200, 100, 0};
    t.colour[2] = {0, 100, 200};
    const Point three[] = {
        {0, 0, {0, 0, 0}},          {25, 0.5f, {100, 50, 0}},  {50, 1, {200, 100, 0}},
        {75, 0.75f, {100, 100, 100}}, {99, 0.51f, {4, 100, 196}},
    };
    // Two colours span the whole life while opacity still turns at the middle: at age 50 the
    // colour is halfway, (0, 50, 100), and opacity is at its peak of 1.
    ParticleType two = t;
    two.colours = 2;
    two.colour[1] = {0, 100, 200};
    const Point two_pts[] = {{0, 0, {0, 0, 0}}, {50, 1, {0, 50, 100}}, {75, 0.75f, {0, 75, 150}}};

    auto check = [](const ParticleType& type, const Point* pts, std::size_t n) {
        ParticleSystem ps;
        ps.burst(make(type), 0, 0, 1);
        int age = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // One particle is carried through all the points by stepping the difference, so the
            // ages must be listed in ascending order.
            steps(ps, pts[i].age - age);
            age = pts[i].age;
            Frame f(ps);
            ASSERT_EQ(f.quads().size(), 1u) << "age " << age;
            EXPECT_NEAR(f.quads()[0].alpha, pts[i].alpha, 1e-4) << "age " << age;
            EXPECT_EQ(f.quads()[0].colour, pts[i].colour) << "age " << age;
        }
    };
    check(t, three, std::size(three));
    check(two, two_pts, std::size(two_pts));
}

TEST(Particles, DeadSlotsAreReusedAndSurvivorsKeepTheirState) {
    ParticleSystem ps;
    ParticleType brief = still(3);
    brief.colour[0] = rt::c_red;
    ParticleType lasting = still(10);
    lasting.colour[0] = rt::c_blue;
    lasting.speed_min = lasting.speed_max = 1;  // rightwards
    auto a = make(brief), b = make(lasting);
    // Interleaved, so deaths happen in the middle of the storage.
    for (int i = 0; i < 50; ++i) {
        ps.burst(a, 0, 0, 1);
        ps.burst(b, 100, 0, 1);
    }
    // Taken with 100 particles alive, the most this test ever has at once, so the storage has no
    // reason to grow later.
    const std::size_t cap = ps.capacity();
    steps(ps, 3);
    EXPECT_EQ(ps.count(), 50u);
    Frame f(ps);
    ASSERT_EQ(f.quads().size(), 50u);
    for (const auto& q : f.quads()) {
        EXPECT_EQ(q.colour, rt::c_blue);
        // Started at 100 and moved 1 to the right in each of 3 steps.
        EXPECT_FLOAT_EQ(q.x, 103);
    }
    // 50 survivors and 50 new ones make 100 again, which fits only if the dead particles' room is
    // reused.
    ps.burst(a, 0, 0, 50);
    EXPECT_EQ(ps.capacity(), cap);
    // The lasting particles reach their tenth step here, and the new brief ones have died after
    // three.
    steps(ps, 7);
    EXPECT_EQ(ps.count(), 0u);
    ps.burst(b, 0, 0, 100);
    EXPECT_EQ(ps.capacity(), cap);
}

TEST(Particles, ReplacedTypeKeepsOldParticlesColour) {
    ParticleSystem ps;
    ParticleType t = still(100);
    t.colours = 2;
    t.colour[1] = rt::c_red;
    ParticleTypeRef core = make(t);
    ps.burst(core, 0, 0, 4);
    t.colour[1] = rt::c_lime;
    core = make(t);  // the owner drops the old type; the system's particles still hold it
    ps.burst(core, 0, 0, 6);
    steps(ps, 99);  // the first four are at the end of their life
    Frame f(ps);
    ASSERT_EQ(f.batches().size(), 1u);  // same image: one batch
    int red = 0, lime = 0;
    for (const auto& q : f.quads()) {
        // At age 99 of 100, one hundredth of the starting white is left: 255 * 0.01 = 2.55, which
        // rounds to 3.
        red += q.colour == Colour{255, 3, 3};
        lime += q.colour == Colour{3, 255, 3};
    }
    EXPECT_EQ(red, 4);
    EXPECT_EQ(lime, 6);
}

TEST(Particles, OneBatchPerImageAndBlend) {
    ParticleSystem ps;
    ParticleType flare = still(10), flare2 = still(20), disc = still(10), glow = still(10);
    flare2.colour[0] = rt::c_red;
    disc.shape = rt::Shape::disc;
    glow.additive = true;
    ps.burst(make(flare), 0, 0, 2);
    ps.burst(make(disc), 0, 0, 3);
    ps.burst(make(flare2), 0, 0, 4);
    ps.burst(make(glow), 0, 0, 5);
    Frame f(ps);
    auto b = f.batches();
    // The two flare types differ in life and colour but share image and blend, so they join in one
    // batch of 2 + 4 even though the discs were burst between them. The glow batch starts at quad
    // 6 + 3 = 9.
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0]->shape, rt::Shape::flare);
    EXPECT_EQ(b[0]->count, 6u);
    EXPECT_EQ(b[0]->blend, rt::Blend::normal);
    EXPECT_EQ(b[1]->shape, rt::Shape::disc);
    EXPECT_EQ(b[1]->count, 3u);
    EXPECT_EQ(b[2]->blend, rt::Blend::add);
    EXPECT_EQ(b[2]->first, 9u);
    EXPECT_EQ(f.quads().size(), 14u);
}

TEST(Particles, MotionFollowsSpeedDirectionAndIncrements) {
    ParticleSystem ps;
    ParticleType beam = still(200);
    beam.speed_min = beam.speed_max = 5;
    beam.dir_min = beam.dir_max = 270;
    ps.burst(make(beam), 300, 0, 1);
    steps(ps, 199);
    {
        Frame f(ps);
        ASSERT_EQ(f.quads().size(), 1u);
        EXPECT_NEAR(f.quads()[0].x, 300, 1e-3);
        // Direction 270 points down the screen, where y grows: 199 steps of 5 make 995.
        EXPECT_NEAR(f.quads()[0].y, 995, 1e-3);  // reaches 1000 as it dies
    }
    ps.step();
    EXPECT_EQ(ps.count(), 0u);

    ParticleType up = still(100);
    up.speed_incr = 0.5;
    up.dir_min = up.dir_max = 90;
    up.dir_incr = 90;  // turns to the left after the first step
    ps.burst(make(up), 0, 0, 1);
    steps(ps, 3);  // speeds 0, 0.5, 1 along 90, 180, 270
    Frame f(ps);
    // Each step moves first and applies the increments afterwards. The first move has speed 0, the
    // second goes 0.5 to the left, the third 1 downwards.
    EXPECT_NEAR(f.quads()[0].x, -0.5, 1e-5);
    EXPECT_NEAR(f.quads()[0].y, 1, 1e-5);
}

TEST(Particles, SizeScalesAndVanishesAtZero) {
    ParticleSystem ps;
    ParticleType t = still(100);
    t.size_min = t.size_max = 1;
    t.size_incr = -0.25;
    t.xscale = 2;
    t.yscale = 0.5;
    ps.burst(make(t), 0, 0, 1);
    ps.step();
    {
        Frame f(ps);
        ASSERT_EQ(f.quads().size(), 1u);
        // One step leaves a size of 1 - 0.25 = 0.75, which is multiplied by the type's own scales
        // of 2 and 0.5.
        EXPECT_FLOAT_EQ(f.quads()[0].xscale, 1.5f);
        EXPECT_FLOAT_EQ(f.quads()[0].yscale, 0.375f);
    }
    steps(ps, 3);
    EXPECT_EQ(ps.count(), 1u);  // still alive, but not drawn
    Frame f(ps);
    EXPECT_TRUE(f.quads().empty());
    EXPECT_TRUE(f.batches().empty());
}

TEST(Particles, WiggleSwingsBackAndForthWithinItsWidth) {
    ParticleSystem ps;
    ParticleType t = still(1000);
    t.orient_min = t.orient_max = 270;
    t.orient_wiggle = 10;
    t.dir_min = t.dir_max = 90;
    t.orient_relative = true;  // drawn at 270 + 90, give or take the swing
    ps.burst(make(t), 0, 0, 1);
    std::vector<float> a;
    for (int i = 0; i < 200; ++i) {
        Frame f(ps);
        float v = f.quads()[0].angle;
        // Angles just under 360 become small negative ones, so that a swing around 0 reads as one
        // continuous range.
        a.push_back(v > 180 ? v - 360 : v);
        ps.step();
    }
    float lo = *std::min_element(a.begin(), a.end()), hi = *std::max_element(a.begin(), a.end());
    EXPECT_GE(lo, -10.001f);
    EXPECT_LE(hi, 10.001f);
    EXPECT_GT(hi - lo, 19.0f);  // it reaches both ends of the swing
    // Periodic: some period under 200 frames repeats every value.
    bool periodic = false;
    for (std::size_t p = 2; p < 100 && !periodic; ++p) {
        periodic = true;
        // The period stays under 100 and there are 200 samples, so each candidate has to hold over
        // at least 101 pairs.
        for (std::size_t i = 0; i + p < a.size() && periodic; ++i) periodic = std::fabs(a[i] - a[i + p]) < 1e-2f;
    }
    EXPECT_TRUE(periodic);
}

TEST(Particles, SameSeedSameParticles) {
    ParticleType t = still(0);
    t.life_min = 20;
    t.life_max = 60;
    t.size_min = 0.5;
    t.size_max = 2;
    t.speed_max = 3;
    t.dir_max = 360;
    t.dir_wiggle = 15;
    auto type = make(t);
    auto run = [&](rt::Random* r) {
        ParticleSystem ps;
        ps.set_random(r);
        for (int i = 0; i < 30; ++i) {
            ps.burst(type, 100, 100, 5);
            ps.step();
        }
        Frame f(ps);
        // The lambda's return type is a plain vector, so the quads are copied out before f is
        // destroyed.
        return f.quads();
    };
    // Equal seeds in separate generators, because each run advances the one it is given.
    rt::Random r1(11), r2(11), r3(12);
    auto a = run(&r1), b = run(&r2), c = run(&r3);
    // Lives of 20 to 60 steps let early particles die within the 30 steps, so the number left
    // depends on the draws and must agree before the lists are compared by index.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].xscale, b[i].xscale);
    }
    EXPECT_NE(a[0].x, c[0].x);
    // Without a world's generator the system seeds its own, just as repeatably.
    auto d = run(nullptr), e = run(nullptr);
    ASSERT_EQ(d.size(), e.size());
    EXPECT_EQ(d.back().y, e.back().y);
}

TEST(Particles, SpriteAnimationStretchedOrCycling) {
    const support::TempDir dir("stillpoint-particle-sprites");
    for (int i = 0; i < 4; ++i)
        dir.write("spr_ptest_" + std::to_string(i) + ".svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"></svg>");
    rt::Assets assets;
    assets.load_sprites(dir.path());
    const rt::SpriteId spr = assets.sprite("spr_ptest");
    ASSERT_EQ(assets.sprite_frames(spr), 4);

    ParticleType stretch = still(8);
    stretch.sprite = spr;
    stretch.animate = stretch.stretch = true;
    ParticleType cycle = stretch;
    cycle.stretch = false;
    cycle.life_min = cycle.life_max = 100;
    ParticleType fixed = cycle;
    fixed.animate = false;
    // Stretched, the 4 frames are spread over the life of 8: age 3 gives 3 * 4 / 8 = 1.5, so frame
    // 1. Cycling moves on one frame a step and wraps: age 6 gives 6 mod 4 = 2.
    struct Case {
        const ParticleType* type;
        int age;
        float frame;
    } cases[] = {{&stretch, 0, 0}, {&stretch, 3, 1}, {&stretch, 4, 2}, {&stretch, 7, 3},
                 {&cycle, 1, 1},   {&cycle, 6, 2},   {&fixed, 6, 0}};
    for (const Case& c : cases) {
        ParticleSystem ps;
        ps.set_assets(&assets);
        ps.burst(make(*c.type), 0, 0, 1);
        steps(ps, c.age);
        Frame f(ps);
        ASSERT_EQ(f.quads().size(), 1u);
        EXPECT_EQ(f.quads()[0].frame, c.frame) << "age " << c.age;
        EXPECT_EQ(f.batches()[0]->sprite, spr);
    }

    ParticleType random = fixed;
    random.random_frame = true;
    ParticleSystem ps;
    ps.set_assets(&assets);
    // No generator is set, so the system's own repeatable one picks the frames and the outcome is
    // the same on each run.
    ps.burst(make(random), 0, 0, 100);
    Frame f(ps);
    int seen[4] = {};
    for (const auto& q : f.quads()) ++seen[static_cast<int>(q.frame)];
    for (int n : seen) EXPECT_GT(n, 0);
}

}  // namespace
