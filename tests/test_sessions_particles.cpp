#include <gtest/gtest.h>

#include "app/core/global_state.hpp"
#include "app/sessions/sessions.hpp"
#include "runtime/random.hpp"
#include "support/app_world.hpp"

using namespace app;

namespace {

struct Types : ::testing::Test {
    support::StateWorld sw;
    rt::World& w = sw.world;
};

void expect_alpha(const rt::ParticleType& t, double a, double b, double c) {
    EXPECT_EQ(t.alpha[0], a);
    EXPECT_EQ(t.alpha[1], b);
    EXPECT_EQ(t.alpha[2], c);
}

// Particles of one system as drawn this frame.
std::vector<rt::ParticleQuad> quads(const rt::ParticleSystem& ps) {
    rt::Draw d;
    ps.draw(d);
    return d.list().quads;
}

}  // namespace

TEST_F(Types, LightTypesTakeLifeAndCoreColourWhenBuilt) {
    sw.g().max_life1 = 123;
    sw.g().cc1 = {10, 20, 30};
    init_part__white_light_beam(w);
    const GlobalState& g = sw.g();
    ASSERT_TRUE(g.pt_white_light_beam && g.pt_light_ring && g.pt_light_wc && g.pt_cand && g.pt_hand);

    const rt::ParticleType& beam = *g.pt_white_light_beam;
    EXPECT_EQ(beam.sprite, w.assets().sprite("spr_light"));
    EXPECT_TRUE(beam.animate && beam.stretch && beam.random_frame);
    EXPECT_EQ(beam.life_min, 123);
    EXPECT_EQ(beam.life_max, 123);
    expect_alpha(beam, 0.2, 0.3, 0);
    EXPECT_EQ(beam.colours, 3);
    EXPECT_EQ(beam.colour[1], (rt::Colour{250, 250, 200}));
    EXPECT_EQ(beam.colour[2], (rt::Colour{255, 200, 200}));
    EXPECT_EQ(beam.size_incr, 0.004);
    EXPECT_EQ(beam.speed_min, 5);
    EXPECT_EQ(beam.speed_incr, 0);
    EXPECT_EQ(beam.dir_min, 270);

    const rt::ParticleType& ring = *g.pt_light_ring;
    EXPECT_EQ(ring.sprite, rt::kNoSprite);
    EXPECT_EQ(ring.shape, rt::Shape::flare);
    EXPECT_EQ(ring.life_max, 123);
    expect_alpha(ring, 1, 1, 0);
    EXPECT_EQ(ring.speed_incr, 0.01);

    const rt::ParticleType& core = *g.pt_light_wc;
    EXPECT_EQ(core.life_min, 100);
    EXPECT_EQ(core.colours, 2);
    EXPECT_EQ(core.colour[0], rt::c_white);
    EXPECT_EQ(core.colour[1], (rt::Colour{10, 20, 30}));
    EXPECT_EQ(core.size_min, 0);
    EXPECT_EQ(core.size_incr, 0.02);
    EXPECT_EQ(core.speed_max, 0);

    const rt::ParticleType& cand = *g.pt_cand;
    EXPECT_EQ(cand.sprite, w.assets().sprite("spr_fire"));
    EXPECT_TRUE(cand.animate && !cand.stretch && !cand.random_frame);
    expect_alpha(cand, 0, 0.05, 0);
    EXPECT_EQ(cand.colour[0], rt::c_aqua);
    EXPECT_EQ(cand.colour[1], rt::c_orange);
    EXPECT_EQ(cand.colour[2], rt::c_red);
    EXPECT_EQ(cand.size_incr, -0.02);
    EXPECT_EQ(cand.speed_max, 2);
    EXPECT_EQ(cand.speed_incr, 0.1);
    EXPECT_EQ(cand.dir_min, 85);
    EXPECT_EQ(cand.dir_max, 95);
    EXPECT_EQ(cand.dir_wiggle, 10);
    EXPECT_EQ(cand.orient_min, 270);
    EXPECT_EQ(cand.orient_wiggle, 1);
    EXPECT_TRUE(cand.orient_relative);

    const rt::ParticleType& hand = *g.pt_hand;
    EXPECT_EQ(hand.sprite, w.assets().sprite("spr_hand_L"));
    EXPECT_EQ(hand.life_min, 5);
    EXPECT_EQ(hand.life_max, 10);
    EXPECT_EQ(hand.colour[2], rt::c_purple);

    for (const auto* t : {&beam, &ring, &core, &cand, &hand}) EXPECT_TRUE(t->additive);
}

TEST_F(Types, ChakraCleanPuffEndsInTheChakraColour) {
    sw.g().cc1 = {250, 120, 0};
    init_part_chkra_clean(w);
    const rt::ParticleType& t = *sw.g().pt_chkra_clean;
    EXPECT_EQ(t.shape, rt::Shape::flare);
    EXPECT_EQ(t.life_min, 150);
    EXPECT_EQ(t.life_max, 250);
    expect_alpha(t, 0, 0.2, 0);
    EXPECT_EQ(t.colours, 3);
    EXPECT_EQ(t.colour[0], rt::c_white);
    EXPECT_EQ(t.colour[1], (rt::Colour{250, 120, 0}));
    EXPECT_EQ(t.colour[2], (rt::Colour{250, 120, 0}));
    EXPECT_EQ(t.size_min, 1);
    EXPECT_EQ(t.size_max, 2);
    EXPECT_EQ(t.size_incr, 0.05);
    EXPECT_EQ(t.orient_incr, 1);
    EXPECT_EQ(t.speed_max, 0);
    EXPECT_TRUE(t.additive);
}

TEST_F(Types, BeamWithStartUpLifeFadesOutAThousandUnitsDown) {
    init_part__white_light_beam(w);  // max_life1 is still 200
    rt::Random rnd(7);
    rt::ParticleSystem ps;
    ps.set_random(&rnd);
    ps.burst(sw.g().pt_white_light_beam, 480, 0, 1);
    for (int i = 0; i < 199; ++i) ps.step();
    auto q = quads(ps);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0].y, 995, 1e-3);
    EXPECT_NEAR(q[0].x, 480, 1e-3);
    ps.step();
    EXPECT_EQ(ps.count(), 0u);
}

TEST_F(Types, RebuiltTypesLeaveLiveParticlesTheirOldColour) {
    sw.g().cc1 = rt::c_purple;
    init_part__white_light_beam(w);
    rt::Random rnd(7);
    rt::ParticleSystem ps;
    ps.set_random(&rnd);
    ps.burst(sw.g().pt_light_wc, 480, 300, 1);
    sw.g().cc1 = rt::c_red;
    init_part__white_light_beam(w);
    ps.burst(sw.g().pt_light_wc, 480, 300, 1);
    for (int i = 0; i < 98; ++i) ps.step();
    auto q = quads(ps);
    ASSERT_EQ(q.size(), 2u);
    // Near the end of their life each core shows its own chakra colour.
    EXPECT_NEAR(q[0].colour.r, 128, 8);
    EXPECT_NEAR(q[0].colour.b, 128, 8);
    EXPECT_NEAR(q[1].colour.r, 255, 8);
    EXPECT_NEAR(q[1].colour.b, 0, 8);
}

TEST_F(Types, CandleFlamesShrinkAwayWithinTheirLife) {
    init_part__white_light_beam(w);
    rt::Random rnd(7);
    rt::ParticleSystem ps;
    ps.set_random(&rnd);
    ps.burst(sw.g().pt_cand, 480, 700, 200);
    for (int i = 0; i < 49; ++i) ps.step();
    EXPECT_EQ(quads(ps).size(), 200u);  // none has shrunk to nothing before 50 frames
    for (int i = 0; i < 51; ++i) ps.step();
    EXPECT_EQ(quads(ps).size(), 0u);
}
