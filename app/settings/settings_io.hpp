// What the settings objects share: storing one value, ringing the bell, reaching the
// session frame's countdown.
#pragma once

#include "app/core/settings_store.hpp"
#include "runtime/world.hpp"

namespace app {

// Open, write, close: every change is stored in the handler that makes it.
void store(rt::World& w, const IniKey& k, double v);
// The bell once, at vol_bell and with no gain of its own.
void ring_bell(const GlobalState& g, rt::Mixer& a);
// The frame's countdown from med_time: at once, or through its timer on the next frame.
void restart_countdown_now(rt::World& w);
void restart_countdown_next_frame(rt::World& w);

}  // namespace app
