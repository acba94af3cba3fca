// The sessions' particle types as the renderer receives them: what a burst of each looks like
// at birth, through its life and at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/global_state.hpp"
#include "app/sessions/sessions.hpp"
#include "runtime/random.hpp"
#include "support/app_world.hpp"

using namespace app;

namespace {

// A burst of one type in a system of its own, stepped and drawn as a world would.
class Burst {
public:
    Burst(const rt::World& w, const rt::ParticleTypeRef& type, double x, double y, int n) {
        ps_.set_random(&random_);
        ps_.set_assets(&w.assets());
        ps_.burst(type, x, y, n);
        look();
    }
    // Steps until the burst is `age` frames old, then draws it.
    Burst& at(int age) {
        for (; age_ < age; ++age_) ps_.step();
        look();
        return *this;
    }
    std::size_t alive() const { return ps_.count(); }
    const std::vector<rt::ParticleQuad>& quads() const { return draw_.list().quads; }
    // The one batch the burst draws as (sprite or shape, blend), or nullptr.
    const rt::DrawCmd* batch() const {
        const auto& cmds = draw_.list().cmds;
        auto it = std::find_if(cmds.begin(), cmds.end(), [](const rt::DrawCmd& c) { return c.kind == rt::CmdKind::particles; });
        return it == cmds.end() ? nullptr : &*it;
    }

private:
    void look() {
        draw_.list().clear();
        ps_.draw(draw_);
    }
    rt::Random random_{7};
    rt::ParticleSystem ps_;
    rt::Draw draw_;
    int age_ = 0;
};

constexpr rt::Colour kCream{250, 250, 200}, kBlush{255, 200, 200};

// With the real sprites, so that animations show their frames.
struct Types : ::testing::Test {
    support::AppWorld aw;
    rt::World& w = *aw.world;
    GlobalState& g = aw.g();
    rt::SpriteId spr(const char* name) { return w.assets().sprite(name); }
};

void expect_batch(const Burst& b, rt::SpriteId sprite, rt::Shape shape) {
    const rt::DrawCmd* c = b.batch();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sprite, sprite);
    if (sprite == rt::kNoSprite) {
        EXPECT_EQ(c->shape, shape);
    }
    EXPECT_EQ(c->blend, rt::Blend::add);  // every light adds to what is under it
}

}  // namespace

TEST_F(Types, BeamsFallFiveAFrameForTheLightsLifeGrowingAndFadingThroughWarmWhite) {
    g.max_life1 = 120;
    init_part__white_light_beam(w);
    Burst b(w, g.pt_white_light_beam, 480, 0, 20);
    expect_batch(b, spr("spr_light"), rt::Shape::flare);
    const std::vector<rt::ParticleQuad> birth = b.quads();
    ASSERT_EQ(birth.size(), 20u);
    bool frames_differ = false;
    for (const auto& q : birth) {
        EXPECT_EQ(q.y, 0);
        EXPECT_FLOAT_EQ(q.alpha, 0.2f);
        EXPECT_EQ(q.colour, rt::c_white);
        EXPECT_GE(q.xscale, 0.8f);
        EXPECT_LE(q.xscale, 1.0f);
        frames_differ |= q.frame != birth[0].frame;
    }
    EXPECT_TRUE(frames_differ) << "each beam starts on a frame of its own";

    // Half-way: 300 down, brightest, cream, grown by 0.004 a frame, two of four frames on.
    b.at(60);
    ASSERT_EQ(b.quads().size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        const rt::ParticleQuad& q = b.quads()[i];
        EXPECT_NEAR(q.x, 480, 1e-3);
        EXPECT_NEAR(q.y, 300, 1e-3);
        EXPECT_FLOAT_EQ(q.alpha, 0.3f);
        EXPECT_EQ(q.colour, kCream);
        EXPECT_NEAR(q.xscale, birth[i].xscale + 0.24f, 1e-4);
        EXPECT_EQ(q.frame, std::fmod(birth[i].frame + 2, 4.0f));
    }
    b.at(119);
    for (const auto& q : b.quads()) {
        EXPECT_NEAR(q.y, 595, 1e-3);
        EXPECT_LT(q.alpha, 0.01f);
        EXPECT_NEAR(q.colour.g, kBlush.g, 1);
    }
    b.at(120);
    EXPECT_EQ(b.alive(), 0u);

    // The start-up life reaches a thousand units down.
    g.max_life1 = 200;
    init_part__white_light_beam(w);
    Burst first(w, g.pt_white_light_beam, 480, 0, 1);
    first.at(199);
    ASSERT_EQ(first.quads().size(), 1u);
    EXPECT_NEAR(first.quads()[0].y, 995, 1e-3);
    first.at(200);
    EXPECT_EQ(first.alive(), 0u);
}

TEST_F(Types, RingsFallLikeBeamsGatheringSpeedAndFadeOnlyInTheirSecondHalf) {
    g.max_life1 = 100;
    init_part__white_light_beam(w);
    Burst b(w, g.pt_light_ring, 480, 0, 1);
    expect_batch(b, rt::kNoSprite, rt::Shape::flare);
    struct Look {
        int age;
        float alpha;
        rt::Colour colour;
    };
    for (const Look& l : {Look{0, 1, rt::c_white}, Look{50, 1, kCream}, Look{75, 0.5f, rt::Colour{253, 225, 200}}}) {
        b.at(l.age);
        ASSERT_EQ(b.quads().size(), 1u) << l.age;
        const rt::ParticleQuad& q = b.quads()[0];
        // 5 a frame, 0.01 faster every frame.
        EXPECT_NEAR(q.y, 5 * l.age + 0.01 * l.age * (l.age - 1) / 2, 1e-2) << l.age;
        EXPECT_FLOAT_EQ(q.alpha, l.alpha) << l.age;
        EXPECT_EQ(q.colour, l.colour) << l.age;
        EXPECT_FLOAT_EQ(q.xscale, 1) << l.age;
    }
    b.at(100);
    EXPECT_EQ(b.alive(), 0u);
}

TEST_F(Types, CoresGrowInPlaceFromWhiteToTheChakraColourInAHundredFrames) {
    g.max_life1 = 40;  // the beams' life, not the cores'
    g.cc1 = {10, 20, 30};
    init_part__white_light_beam(w);
    Burst b(w, g.pt_light_wc, 480, 300, 10);
    expect_batch(b, rt::kNoSprite, rt::Shape::flare);
    const std::vector<rt::ParticleQuad> birth = b.quads();
    ASSERT_EQ(birth.size(), 10u);
    for (const auto& q : birth) {
        EXPECT_EQ(q.colour, rt::c_white);
        EXPECT_FLOAT_EQ(q.alpha, 1);
        EXPECT_LE(q.xscale, 1.0f);
    }
    b.at(50);
    for (std::size_t i = 0; i < 10; ++i) {
        const rt::ParticleQuad& q = b.quads()[i];
        EXPECT_EQ(q.x, 480);
        EXPECT_EQ(q.y, 300);
        EXPECT_EQ(q.colour, (rt::Colour{133, 138, 143}));  // half-way to the chakra colour
        EXPECT_FLOAT_EQ(q.alpha, 1);
        EXPECT_NEAR(q.xscale, birth[i].xscale + 1, 1e-4);  // 0.02 a frame
    }
    b.at(99);
    for (const auto& q : b.quads()) {
        EXPECT_NEAR(q.colour.r, 10, 3);
        EXPECT_NEAR(q.colour.b, 30, 3);
        EXPECT_LT(q.alpha, 0.05f);
    }
    b.at(100);
    EXPECT_EQ(b.alive(), 0u);
}

TEST_F(Types, RebuiltTypesLeaveLiveParticlesTheirOldColour) {
    g.cc1 = rt::c_purple;
    init_part__white_light_beam(w);
    rt::Random rnd(7);
    rt::ParticleSystem ps;
    ps.set_random(&rnd);
    ps.burst(g.pt_light_wc, 480, 300, 1);
    g.cc1 = rt::c_red;
    init_part__white_light_beam(w);
    ps.burst(g.pt_light_wc, 480, 300, 1);
    for (int i = 0; i < 98; ++i) ps.step();
    rt::Draw d;
    ps.draw(d);
    const auto& q = d.list().quads;
    ASSERT_EQ(q.size(), 2u);
    // Near the end of their life each core shows its own chakra colour.
    EXPECT_NEAR(q[0].colour.r, 128, 8);
    EXPECT_NEAR(q[0].colour.b, 128, 8);
    EXPECT_NEAR(q[1].colour.r, 255, 8);
    EXPECT_NEAR(q[1].colour.b, 0, 8);
}

TEST_F(Types, CandleFlamesRiseUprightFlickeringAndShrinkAwayThroughFireColours) {
    init_part__white_light_beam(w);
    Burst b(w, g.pt_cand, 480, 700, 200);
    expect_batch(b, spr("spr_fire"), rt::Shape::flare);
    for (const auto& q : b.quads()) {
        EXPECT_EQ(q.frame, 0);  // every flame starts on the first frame
        EXPECT_FLOAT_EQ(q.alpha, 0);
        EXPECT_EQ(q.colour, rt::c_aqua);
        EXPECT_GE(q.xscale, 1.0f);
        EXPECT_LE(q.xscale, 2.0f);
    }
    // Pointing up, within the spread of directions and the flicker.
    auto upright = [](float angle) { return std::min(angle, 360 - angle) <= 16.01f; };
    const double deg15 = 15 * std::numbers::pi / 180;
    b.at(30);
    for (const auto& q : b.quads()) {
        // Up at 0 to 2 a frame, 0.1 faster every frame, within 15 degrees of straight up.
        const double rise = 700 - q.y;
        EXPECT_GE(rise, 0.1 * 30 * 29 / 2 * std::cos(deg15) - 1e-3);
        EXPECT_LE(rise, 2 * 30 + 0.1 * 30 * 29 / 2 + 1e-3);
        EXPECT_LE(std::fabs(q.x - 480), rise * std::tan(deg15) + 1e-3);
        EXPECT_TRUE(upright(q.angle)) << q.angle;
        EXPECT_EQ(q.frame, 2);  // cycling through the four frames, one a frame
    }
    b.at(49);
    ASSERT_EQ(b.quads().size(), 200u);  // none has shrunk to nothing before 50 frames
    b.at(50);
    for (const auto& q : b.quads()) {
        EXPECT_FLOAT_EQ(q.alpha, 0.05f);
        EXPECT_EQ(q.colour, rt::c_orange);
        EXPECT_LE(q.xscale, 1.0001f);  // 0.02 smaller every frame
    }
    b.at(95);
    EXPECT_FALSE(b.quads().empty());
    for (const auto& q : b.quads()) {  // the largest few, nearly red
        EXPECT_EQ(q.colour.r, 255);
        EXPECT_LT(q.colour.g, 20);
        EXPECT_LT(q.colour.b, 10);
    }
    b.at(100);
    EXPECT_EQ(b.alive(), 0u);
}

TEST_F(Types, HandGlowsBrieflyFromRedToPurple) {
    init_part__white_light_beam(w);
    Burst b(w, g.pt_hand, 480, 700, 50);
    expect_batch(b, spr("spr_hand_L"), rt::Shape::flare);
    for (const auto& q : b.quads()) {
        EXPECT_FLOAT_EQ(q.alpha, 0);
        EXPECT_EQ(q.colour, rt::c_red);
        EXPECT_EQ(q.x, 480);
    }
    b.at(4);
    EXPECT_EQ(b.alive(), 50u);  // five to ten frames each
    for (const auto& q : b.quads()) EXPECT_GT(q.alpha, 0);
    b.at(9);
    for (const auto& q : b.quads()) {  // the few still alive: near purple
        EXPECT_NEAR(q.colour.b, rt::c_purple.b, 13);
        EXPECT_LT(q.colour.g, 35);
    }
    b.at(10);
    EXPECT_EQ(b.alive(), 0u);
}

TEST_F(Types, ChakraCleanPuffTurnsInPlaceAndEndsInTheChakraColour) {
    g.cc1 = {250, 120, 0};
    init_part_chkra_clean(w);
    Burst b(w, g.pt_chkra_clean, 300, 500, 50);
    expect_batch(b, rt::kNoSprite, rt::Shape::flare);
    for (const auto& q : b.quads()) {
        EXPECT_FLOAT_EQ(q.alpha, 0);
        EXPECT_EQ(q.colour, rt::c_white);
        EXPECT_EQ(q.angle, 0);
        EXPECT_GE(q.xscale, 1.0f);
        EXPECT_LE(q.xscale, 2.0f);
    }
    b.at(125);  // past half of every life (150 to 250 frames)
    ASSERT_EQ(b.alive(), 50u);
    for (const auto& q : b.quads()) {
        EXPECT_EQ(q.x, 300);
        EXPECT_EQ(q.y, 500);
        EXPECT_FLOAT_EQ(q.angle, 125);  // a degree a frame
        EXPECT_EQ(q.colour, (rt::Colour{250, 120, 0}));
        EXPECT_GT(q.alpha, 0);
        EXPECT_LE(q.alpha, 0.2f);
        EXPECT_GE(q.xscale, 1 + 0.05 * 125 - 1e-3);  // 0.05 larger every frame
        EXPECT_LE(q.xscale, 2 + 0.05 * 125 + 1e-3);
    }
    b.at(149);
    EXPECT_EQ(b.alive(), 50u);
    b.at(250);
    EXPECT_EQ(b.alive(), 0u);
}
