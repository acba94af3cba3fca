// The script driver's command language, one command a line, parsed apart from running it.
#pragma once

#include <string>
#include <string_view>

#include "runtime/core.hpp"

namespace platform {

struct ScriptCommand {
    enum Kind { none, frames, press, move, release, tap, key, state, texts, screenshot } kind = none;
    long long frames_n = 0;  // frames
    double x = 0, y = 0;     // press, move, release, tap
    rt::Key key_code{};      // key
    std::string file;        // screenshot
};

// Parses one script line: a blank or comment-only line is `none`. On a bad line returns
// false and sets `what` to what was expected.
bool parse_script_line(std::string_view line, ScriptCommand& out, std::string& what);

// A line as an error message shows it: at most 200 characters, control bytes escaped.
std::string shown_line(std::string_view line);

}  // namespace platform
