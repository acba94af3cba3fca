/*
 * Enters the light rooms in a fresh in-process world, steps it by exact frame counts and inspects
 * the instances and particles left behind. The first test watches `light` objects, which are
 * instances in the world; the second watches beams and rings, which are particles in a system held
 * by the global state. The expected counts follow from the number of frames stepped before them.
 */
#include <gtest/gtest.h>

#include "app/sessions/sessions.hpp"
#include "support/app_world.hpp"

using namespace app;
using support::AppWorld;

TEST(LightRays, FanStopsGrowingWhenTheFirstRayFadesAndRaysRestartFromTheTop) {
    AppWorld s;
    s.start(rm_reiki_14_pt);
    s.frames(249);
    EXPECT_TRUE(s.first<light_cont>()->_creat_light);
    s.frames(2);  // the first ray fades on its 250th step
    EXPECT_FALSE(s.first<light_cont>()->_creat_light);
    const int rays = s.world->count<light>();
    EXPECT_NEAR(rays, 250, 2);
    s.frames(300);
    EXPECT_EQ(s.world->count<light>(), rays);
    s.world->each<light>([&](light& l) {
        EXPECT_GE(l.image_angle, 255);
        EXPECT_LT(l.image_angle, 285);
        EXPECT_EQ(l.direction, l.image_angle);
        EXPECT_GE(l.speed, 2);
        EXPECT_LT(l.speed, 5);
        EXPECT_LE(l.image_xscale, 2.5 + 1e-9);
        EXPECT_EQ(l.image_xscale, l.image_yscale);
        EXPECT_GT(l.image_alpha, -1e-9);
    });
}

TEST(LightBeams, ContParticleFeedsItsOwnSystemAndRemovesIt) {
    AppWorld s;
    s.start(rm_breathing_settings);
    s.world->create<body>(480, 700, 0);
    // The life is the fall from the top of the view to 380 below the body, at 5 units a frame.
    EXPECT_NEAR(s.g().max_life1, (700 + 380 - s.g().view_y) / 5, 1e-9);
    s.world->create<cont_particle>(0, 0, 0);
    ASSERT_NE(s.g().part_sys, nullptr);
    EXPECT_EQ(s.g().part_sys->depth, -100);
    EXPECT_EQ(s.g().pt_white_light_beam->life_max, s.g().max_life1);
    s.frames(1);
    EXPECT_EQ(s.g().part_sys->count(), 5u + 1u);  // five beams and a ring on the first frame
    s.frames(60);
    // Beams every 6 to 10 frames: 7 to 11 bursts by now, and a second ring.
    const std::size_t n = s.g().part_sys->count();
    EXPECT_GE(n, 5u * 7 + 2);
    EXPECT_LE(n, 5u * 11 + 2);
    s.world->go_to(rm_breathing);
    s.frames(1);
    EXPECT_EQ(s.g().part_sys, nullptr);
    EXPECT_TRUE(s.world->particle_systems().empty());
}
