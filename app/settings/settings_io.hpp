// What the settings objects share: storing one value, ringing the bell, reaching the
// session frame's countdown.
#pragma once

#include <string_view>

#include "runtime/world.hpp"

namespace app {

// Open, write, close: every change is stored in the handler that makes it.
void store_number(rt::World& w, std::string_view file, std::string_view section, std::string_view key, double v);
// The bell once, at vol_bell and with no gain of its own.
void ring_bell(rt::Mixer& a);
// The frame's countdown from med_time: at once, or through its timer on the next frame.
void restart_countdown_now(rt::World& w);
void restart_countdown_next_frame(rt::World& w);

}  // namespace app
