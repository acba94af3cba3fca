/*
 * Starts the looped session music and manages the particle system held in GlobalState.
 */
#include "app/core/global_state.hpp"
#include "app/sessions/sessions.hpp"

namespace app {

void start_session_music(rt::World& w, double fade_ms) {
    GlobalState& g = state(w);
    w.audio().stop_all();
    w.audio().play(g.music, true);
    w.audio().set_gain(g.music, 0);
    w.audio().set_gain(g.music, g.vol_mus, fade_ms);
}

void open_part_sys(rt::World& w) { state(w).part_sys = w.create_particle_system(-100); }

void close_part_sys(rt::World& w) {
    GlobalState& g = state(w);
    if (g.part_sys) w.destroy_particle_system(g.part_sys);
    // Clearing the pointer makes a second close harmless and stops the bursts that test part_sys.
    g.part_sys = nullptr;
}

}  // namespace app
