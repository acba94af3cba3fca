#pragma once

#include "platform/app_host.hpp"
#include "platform/options.hpp"

namespace platform {

// Opens the window and runs the app until it ends or the window is closed. Returns the exit code.
int run_desktop(const Options& opt, const std::string& data_dir, const AppHooks& hooks);

}  // namespace platform
