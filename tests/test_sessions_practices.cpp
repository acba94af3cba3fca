// In-process checks of the practice screens where the driver's state line cannot see enough:
// the hands' art and opacity by position, and the quick music restart of the all-chakras mode.
#include <gtest/gtest.h>

#include "app/sessions/sessions.hpp"
#include "support/app_world.hpp"

using namespace app;
using support::AppWorld;

// The rows sit on both sides of a change in opacity: in the 14-position sequence both hands are
// opaque at 10 and half transparent at 11, and in the 24-position one the same change falls
// between 18 and 19.
TEST(ReikiHands, SpriteAndOpacityByPosition) {
    struct Case {
        int points, point;
        const char *left, *right;
        double alpha_L, alpha_R;
    } cases[] = {
        {14, 1, "spr_hand_L", "spr_hand_R", 1, 1},       {14, 2, "spr_hand_v_L", "spr_hand_v_R", 1, 1},
        {14, 3, "spr_hand_L", "spr_hand_R", 1, 0.5},     {14, 10, "spr_hand_L", "spr_hand_R", 1, 1},
        {14, 11, "spr_hand_L", "spr_hand_R", 0.5, 0.5},  {14, 14, "spr_hand_L", "spr_hand_R", 0.5, 0.5},
        {24, 1, "spr_hand_L", "spr_hand_R", 1, 1},       {24, 3, "spr_hand_v_L", "spr_hand_v_R", 1, 1},
        {24, 4, "spr_hand_L", "spr_hand_R", 1, 0.5},     {24, 5, "spr_hand_L", "spr_hand_R", 0.5, 0.5},
        {24, 6, "spr_hand_L", "spr_hand_R", 1, 0.5},     {24, 7, "spr_hand_L", "spr_hand_3", 1, 1},
        {24, 18, "spr_hand_L", "spr_hand_R", 1, 1},      {24, 19, "spr_hand_L", "spr_hand_R", 0.5, 0.5},
        {24, 24, "spr_hand_L", "spr_hand_R", 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, position " + std::to_string(c.point));
        // A new world for each row, so that no position or drawing is carried over from the row
        // before.
        AppWorld s;
        rt::Assets& a = s.world->assets();
        const rt::SpriteId hands[] = {a.sprite("spr_hand_L"), a.sprite("spr_hand_R"), a.sprite("spr_hand_v_L"),
                                      a.sprite("spr_hand_v_R"), a.sprite("spr_hand_3")};
        s.start(c.points == 14 ? rm_reiki_14_pt : rm_reiki_24_pt);
        body_reiki* b = s.first<body_reiki>();
        ASSERT_NE(b, nullptr);
        // Set directly on the instance, so that a late position such as 24 needs no stepping
        // through the 23 before it.
        b->_reiki_point = c.point;
        s.frames(1);
        std::vector<const rt::DrawCmd*> drawn;
        // Particle batches are left out because the `pt_hand` type also uses spr_hand_L and could
        // be counted as a third hand.
        for (const rt::DrawCmd& cmd : s.world->draw().list().cmds)
            for (rt::SpriteId h : hands)
                if (cmd.kind != rt::CmdKind::particles && cmd.sprite == h) drawn.push_back(&cmd);
        ASSERT_EQ(drawn.size(), 2u);
        // The right hand first, so that the left lies over it.
        const ReikiPoint& p = reiki_point(c.points, c.point);
        EXPECT_EQ(drawn[0]->sprite, s.assets().sprite(c.right));
        EXPECT_FLOAT_EQ(drawn[0]->alpha, c.alpha_R);
        EXPECT_FLOAT_EQ(drawn[0]->x, b->x + p.hx2);
        EXPECT_FLOAT_EQ(drawn[0]->angle, p.rot_R);
        EXPECT_EQ(drawn[1]->sprite, s.assets().sprite(c.left));
        EXPECT_FLOAT_EQ(drawn[1]->alpha, c.alpha_L);
        EXPECT_FLOAT_EQ(drawn[1]->y, b->y + p.hy1);
        EXPECT_EQ(drawn[1]->colour, rt::c_white);
    }
}

// A loop time of 5 seconds is 300 frames. Each pass of the loop steps 1 + 5 + 294 = 300 frames, so
// the first frame of the second pass is again the one on which the chakra steps. Changing any of
// the three counts moves the later checks off that frame.
TEST(AllChakras, EachStepRestartsTheMixWithinATenthOfASecond) {
    AppWorld s;
    s.g().med_all_chk = true;
    s.g().vol_mus = 0.7;
    s.g().loop_time = 5;
    s.start(rm_chakra_open);
    for (const char* mix : {"snd_mix_01", "snd_mix_02"}) {
        SCOPED_TRACE(mix);
        s.frames(1);  // the step: stopped, restarted silent
        EXPECT_TRUE(s.playing(mix));
        EXPECT_LT(s.mixer.gain(mix), 0.2);
        s.frames(5);  // 100 ms after the restart
        EXPECT_NEAR(s.mixer.gain(mix), 0.7, 1e-6);
        s.frames(300 - 6);
    }
    EXPECT_FALSE(s.playing("snd_mix_01"));
}
