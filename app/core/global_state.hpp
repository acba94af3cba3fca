// The one record of app-wide values, owned by the world. Objects read and assign its fields
// directly through state(world()).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/screens.hpp"
#include "runtime/core.hpp"
#include "runtime/fields.hpp"
#include "runtime/particles.hpp"
#include "runtime/world.hpp"

namespace app {

// On the state line the particle system shows its depth and particle count, and a particle
// type only whether it has been built.
void add_field(rt::Fields& f, std::string_view name, rt::ParticleSystem* ps);
void add_field(rt::Fields& f, std::string_view name, const rt::ParticleTypeRef& t);

// Every field, in the order the state line prints them.
struct GlobalState {
    RT_RECORD_FIELDS(
        // View and bottom inset
        (double, view_x, 0), (double, view_y, 0), (double, view_w, 960), (double, view_h, 1440),
        (double, view_ratio, 1),
        (double, h, 0),         // bottom inset, view units
        (double, banner_h, 0),  // banner height, display pixels

        // Modal state and navigation
        (bool, pause, false), (Room, pre_room, no_room), (double, chakra, 1), (bool, med_all_chk, false),
        (double, meditation, 1),

        // Launch bookkeeping
        (double, _rate_count, 0), (std::string, _update, "done"), (double, _month, 0), (double, prev_day, 0),

        // Sounds, volumes and timings
        (double, music_select, 10), (double, bell_select, 10), (std::string, music, "snd_mus_10"),
        (std::string, bell, "snd_bell_10"), (std::string, voice, "snd_voice_01"), (double, vol_mus, 0.7),
        (double, vol_bell, 0.7), (double, vol_voice, 0.7),
        (double, loop_time, 180),  // seconds
        (double, med_time, 21),    // minutes

        // Advertising
        (double, ads_counter, 0),

        // Particle effects
        (rt::Colour, cc1, (rt::c_purple)), (double, max_life1, 200),
        (rt::ParticleSystem*, part_sys, nullptr), (rt::ParticleTypeRef, pt_white_light_beam, nullptr),
        (rt::ParticleTypeRef, pt_light_ring, nullptr), (rt::ParticleTypeRef, pt_light_wc, nullptr),
        (rt::ParticleTypeRef, pt_cand, nullptr), (rt::ParticleTypeRef, pt_hand, nullptr),
        (rt::ParticleTypeRef, pt_chkra_clean, nullptr),

        // Intuition test
        (double, quiz_type, 2), (double, _prev_quiz, 2), (bool, same_type, false),
        (std::vector<double>, list_quiz, (std::vector<double>{2, 3, 4, 5, 6, 7, 8})),
        (std::vector<double>, list_num, {}), (double, ans_box, 0), (double, ans_num, 0),
        (bool, ans_result, false), (rt::Colour, color, (rt::c_white)), (double, num_ans_wrong, 0),

        // Score counters: all time and today
        (double, int_try, 0), (double, try1, 0), (double, try2, 0), (double, try3, 0), (double, try4, 0),
        (double, try5, 0), (double, try6, 0), (double, try7, 0),
        (double, int_score, 0), (double, score1, 0), (double, score2, 0), (double, score3, 0),
        (double, score4, 0), (double, score5, 0), (double, score6, 0), (double, score7, 0),
        (double, int_td_try, 0), (double, td_try1, 0), (double, td_try2, 0), (double, td_try3, 0),
        (double, td_try4, 0), (double, td_try5, 0), (double, td_try6, 0), (double, td_try7, 0),
        (double, int_td_score, 0), (double, td_score1, 0), (double, td_score2, 0), (double, td_score3, 0),
        (double, td_score4, 0), (double, td_score5, 0), (double, td_score6, 0), (double, td_score7, 0),

        // Score board
        (bool, _today, true),   // the board shows today's counters
        (bool, _reset, false))  // the reset dialog is open

    // Per-chakra access to the counters (chakra 1..7).
    double& try_n(int c);
    double& score_n(int c);
    double& td_try_n(int c);
    double& td_score_n(int c);
    double try_n(int c) const { return const_cast<GlobalState*>(this)->try_n(c); }
    double score_n(int c) const { return const_cast<GlobalState*>(this)->score_n(c); }
    double td_try_n(int c) const { return const_cast<GlobalState*>(this)->td_try_n(c); }
    double td_score_n(int c) const { return const_cast<GlobalState*>(this)->td_score_n(c); }
};

// The world's record, made by install().
inline GlobalState& state(rt::World& w) { return w.get<GlobalState>(); }
inline const GlobalState& state(const rt::World& w) { return w.get<GlobalState>(); }

}  // namespace app
