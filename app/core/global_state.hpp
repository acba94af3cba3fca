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
void add_field(rt::Fields& f, std::string_view name, const rt::ParticleSystem* ps);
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
        (bool, pause, false),         // an overlay holds the screen's controls
        (Room, pre_room, no_room),    // where back leads from rm_settings
        (double, chakra, 1),          // the chakra session's chakra, 1 Root .. 7 Crown
        (bool, med_all_chk, false),   // the chakra session cleans all seven in turn
        (double, meditation, 1),      // 1 white light, 2 candle light, 3 plain

        // Launch bookkeeping
        (double, _rate_count, 0),         // launches, this one included
        (std::string, _update, "done"),   // "yes" while the update prompt is due
        (double, _month, 0),              // month of the last launch that recorded one
        (double, prev_day, 0),            // day of the month today's counters were last cleared

        // Sounds, volumes and timings
        (double, music_select, 10), (double, bell_select, 10),  // the chosen track and bell by number
        (std::string, music, "snd_mus_10"), (std::string, bell, "snd_bell_10"),
        (std::string, voice, "snd_voice_01"), (double, vol_mus, 0.7), (double, vol_bell, 0.7),
        (double, vol_voice, 0.7),
        (double, loop_time, 180),  // the bell interval, seconds
        (double, med_time, 21),    // minutes

        // Advertising
        (double, ads_counter, 0),  // seconds since the last interstitial, up to 65

        // Particle effects
        (rt::Colour, cc1, (rt::c_purple)),  // the colour light and cleaning types are built with
        (double, max_life1, 200),           // frames a light beam or ring lives, when built
        (rt::ParticleSystem*, part_sys, nullptr), (rt::ParticleTypeRef, pt_white_light_beam, nullptr),
        (rt::ParticleTypeRef, pt_light_ring, nullptr), (rt::ParticleTypeRef, pt_light_wc, nullptr),
        (rt::ParticleTypeRef, pt_cand, nullptr), (rt::ParticleTypeRef, pt_hand, nullptr),
        (rt::ParticleTypeRef, pt_chkra_clean, nullptr),

        // Intuition test
        (double, quiz_type, 2), (double, _prev_quiz, 2),  // the kind played (2..8), and the one before
        (bool, same_type, false),                         // repeat the kind instead of drawing one
        (std::vector<double>, list_quiz, (std::vector<double>{2, 3, 4, 5, 6, 7, 8})),  // kinds to draw from
        (std::vector<double>, list_num, {}),  // what the question dealt
        (double, ans_box, 0),                 // where the right answer is among the controls
        (double, ans_num, 0),                 // the value to guess
        (bool, ans_result, false),            // the last answer was right
        (rt::Colour, color, (rt::c_white)),   // the colour to guess
        (double, num_ans_wrong, 0),           // wrong answers in a row in the number quiz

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

    // The display the banner was measured on (not a field: it only tells when to measure again).
    double banner_for_w = 0, banner_for_h = 0;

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
