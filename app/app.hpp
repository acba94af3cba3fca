// The app's entry points for the platform layer.
#pragma once

#include <string>

#include "runtime/world.hpp"

namespace app {

// Registers the screens (objects register themselves) and resets the global record.
void install(rt::World& w);
// The first screen.
rt::ScreenId first_screen();
// The `global` object of the driver's state line.
void global_json(std::string& out, const rt::World& w);

}  // namespace app
