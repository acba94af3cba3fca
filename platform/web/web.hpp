// The browser: the SDL window on the page's canvas, one step of the frame loop per animation
// frame, files kept in IndexedDB, long sounds fetched when first played.
#pragma once

#include "platform/app_host.hpp"
#include "platform/options.hpp"

namespace platform {

// Starts the app and hands its frame loop to the browser; returns at once (0), or 1 when the
// canvas could not be used. The page (web/app.js) is told when the app ends.
int run_web(const Options& opt, const std::string& data_dir, const AppHooks& hooks);

}  // namespace platform
