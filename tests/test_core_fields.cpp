// The state line's fields as its readers expect them: the app's record in its order, a screen
// by name (null for none), a particle system by depth and count, a particle type as whether it
// is built, the board's per-chakra percentages as _tp1.._tp7 and _p1.._p7.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.hpp"
#include "app/core/menu_buttons.hpp"
#include "app/core/navigation.hpp"
#include "app/scoreboard/scoreboard.hpp"
#include "runtime/json.hpp"
#include "support/app_world.hpp"
#include "support/scenario.hpp"

namespace {

std::string global_line(const rt::World& w) {
    std::string out;
    app::global_json(out, w);
    return out;
}

std::string fields_line(const rt::Instance& i) {
    std::string out = "{";
    rt::Fields f(out);
    i.fields(f);
    return out + "}";
}

TEST(StateFields, RecordPrintsEveryFieldInItsOrder) {
    support::StateWorld sw;
    const std::string line = global_line(sw.world);
    EXPECT_EQ(line.rfind("{\"view_x\":0,\"view_y\":0,\"view_w\":960,\"view_h\":1440,\"view_ratio\":1,\"h\":0,"
                         "\"banner_h\":0,\"pause\":false,\"pre_room\":null,\"chakra\":1,",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find("\"max_life1\":200,\"part_sys\":null,\"pt_white_light_beam\":false,\"pt_light_ring\":false,"
                        "\"pt_light_wc\":false,\"pt_cand\":false,\"pt_hand\":false,\"pt_chkra_clean\":false,"
                        "\"quiz_type\":2,"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("\"td_score7\":0,\"_today\":true,\"_reset\":false}"), std::string::npos) << line;
    // Seven groups: view 7, navigation 5, launch 4, sounds 10, ads 1, particles 9, quiz 10,
    // counters 32, board 2.
    EXPECT_EQ(scenario::Json::parse(line).size(), 80u);
}

TEST(StateFields, ScreenAndParticleFieldsPrintWhatTheyStandFor) {
    support::StateWorld sw;
    app::GlobalState& g = sw.g();
    g.pre_room = app::rm_med_menu;
    rt::ParticleSystem* ps = sw.world.create_particle_system(-100);
    g.part_sys = ps;
    g.pt_hand = std::make_shared<const rt::ParticleType>();
    ps->burst(g.pt_hand, 0, 0, 3);
    const scenario::Json j = scenario::Json::parse(global_line(sw.world));
    EXPECT_EQ(j["pre_room"].str(), "rm_med_menu");
    EXPECT_EQ(j["part_sys"]["depth"].num(), -100);
    EXPECT_EQ(j["part_sys"]["count"].num(), 3);
    EXPECT_TRUE(j["pt_hand"].flag());
    EXPECT_FALSE(j["pt_cand"].flag());

    app::btn_med_menu button;
    app::setting settings;
    EXPECT_EQ(fields_line(button), "{\"my_room\":\"rm_med_menu\",\"txt\":\"Meditation\"}");
    EXPECT_EQ(fields_line(settings), "{\"room_go\":null}");  // set when it is created
    settings.room_go = app::rm_settings;
    EXPECT_EQ(fields_line(settings), "{\"room_go\":\"rm_settings\"}");
}

TEST(StateFields, BoardPercentagesPrintOnePerChakraBetweenTheirNeighbours) {
    app::int_recrd board;
    for (int i = 0; i < 7; ++i) board._tp[i] = i + 1, board._p[i] = 10 * (i + 1);
    EXPECT_EQ(fields_line(board),
              "{\"_ww\":0,\"_hh\":1040,\"_tp1\":1,\"_tp2\":2,\"_tp3\":3,\"_tp4\":4,\"_tp5\":5,\"_tp6\":6,\"_tp7\":7,"
              "\"_total_tp\":0,\"_p1\":10,\"_p2\":20,\"_p3\":30,\"_p4\":40,\"_p5\":50,\"_p6\":60,\"_p7\":70,"
              "\"_total_p\":0,\"_itxt\":1,\"_show_msg\":0}");
}

}  // namespace
