// The one record of app-wide values, owned by the world. Objects read and assign its fields
// directly through state(world()).
#pragma once

#include <string>
#include <vector>

#include "runtime/core.hpp"
#include "runtime/particles.hpp"
#include "runtime/world.hpp"

namespace app {

struct GlobalState {
    // View and bottom inset
    double view_x = 0, view_y = 0, view_w = 960, view_h = 1440, view_ratio = 1;
    double h = 0;         // bottom inset, view units
    double banner_h = 0;  // banner height, display pixels

    // Modal state and navigation
    bool pause = false;
    rt::ScreenId pre_room = rt::kNoScreen;
    double chakra = 1;
    bool med_all_chk = false;
    double meditation = 1;

    // Launch bookkeeping
    double _rate_count = 0;
    std::string _update = "done";
    double _month = 0;
    double prev_day = 0;

    // Sounds, volumes and timings
    double music_select = 10, bell_select = 10;
    std::string music = "snd_mus_10", bell = "snd_bell_10", voice = "snd_voice_01";
    double vol_mus = 0.7, vol_bell = 0.7, vol_voice = 0.7;
    double loop_time = 180;  // seconds
    double med_time = 21;    // minutes

    // Advertising
    double ads_counter = 0;

    // Particle effects
    rt::Colour cc1 = rt::c_purple;
    double max_life1 = 200;
    rt::ParticleSystem* part_sys = nullptr;
    rt::ParticleTypeRef pt_white_light_beam, pt_light_ring, pt_light_wc, pt_cand, pt_hand, pt_chkra_clean;

    // Intuition test
    double quiz_type = 2, _prev_quiz = 2;
    bool same_type = false;
    std::vector<double> list_quiz{2, 3, 4, 5, 6, 7, 8};
    std::vector<double> list_num;
    double ans_box = 0, ans_num = 0;
    bool ans_result = false;
    rt::Colour color = rt::c_white;
    double num_ans_wrong = 0;

    // Score counters: all time and today
    double int_try = 0, try1 = 0, try2 = 0, try3 = 0, try4 = 0, try5 = 0, try6 = 0, try7 = 0;
    double int_score = 0, score1 = 0, score2 = 0, score3 = 0, score4 = 0, score5 = 0, score6 = 0, score7 = 0;
    double int_td_try = 0, td_try1 = 0, td_try2 = 0, td_try3 = 0, td_try4 = 0, td_try5 = 0, td_try6 = 0,
           td_try7 = 0;
    double int_td_score = 0, td_score1 = 0, td_score2 = 0, td_score3 = 0, td_score4 = 0, td_score5 = 0,
           td_score6 = 0, td_score7 = 0;

    // Score board
    bool _today = true;   // the board shows today's counters
    bool _reset = false;  // the reset dialog is open

    // Per-chakra access to the counters (chakra 1..7).
    double& try_n(int c);
    double& score_n(int c);
    double& td_try_n(int c);
    double& td_score_n(int c);
    double try_n(int c) const { return const_cast<GlobalState*>(this)->try_n(c); }
    double score_n(int c) const { return const_cast<GlobalState*>(this)->score_n(c); }
    double td_try_n(int c) const { return const_cast<GlobalState*>(this)->td_try_n(c); }
    double td_score_n(int c) const { return const_cast<GlobalState*>(this)->td_score_n(c); }

    // Writes every field by name (the driver's `state` line).
    void fields(rt::Fields& f, const rt::World& w) const;
};

// The world's record, made by install().
inline GlobalState& state(rt::World& w) { return w.get<GlobalState>(); }
inline const GlobalState& state(const rt::World& w) { return w.get<GlobalState>(); }

}  // namespace app
