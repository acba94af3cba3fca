#pragma once

#include "platform/app_host.hpp"
#include "platform/options.hpp"

namespace platform {

// Runs the app headless: the script driver, or --frames N without a script. Returns the exit code.
int run_headless(const Options& opt, const std::string& data_dir, const AppHooks& hooks);

}  // namespace platform
