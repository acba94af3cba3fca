// The command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/core.hpp"
#include "runtime/device.hpp"

namespace platform {

struct Options {
    int display_w = 1080, display_h = 1920;
    bool display_set = false;             // --display given: the window does not change it
    rt::OsKind os = rt::OsKind::android;
    bool offline = false;
    bool ads = true;
    std::string data_dir;                 // empty: the per-user folder
    std::optional<rt::LocalTime> now;     // empty: the real clock
    std::optional<std::uint64_t> seed;    // empty: from the clock
    bool headless = false;
    std::optional<long long> frames;      // headless without a script: run this many frames
    std::string script;                   // headless: script file ("-" for standard input)
    bool help = false, version = false;
};

// Parses argv. On a bad flag or value returns nullopt and sets error to the one-line message.
std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error);
const char* usage_text();

// The display sides --display accepts.
inline constexpr int kMaxDisplaySide = 16384;

}  // namespace platform
