// The script driver's language, shared by the headless driver and the browser's test hook:
// one command a line, and the JSON lines that `state` and `texts` print.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_host.hpp"

namespace platform {

struct ScriptCommand {
    enum class Kind { frames, finger, tap, key, state, texts, screenshot };
    Kind kind = Kind::state;
    long long n = 0;           // frames
    char finger = 'p';         // 'p'ress, 'm'ove, 'r'elease
    double x = 0, y = 0;       // finger, tap
    rt::Key key = rt::Key::back;
    std::string file;          // screenshot
};

// One line, '#' starting a comment. Nothing with an empty error: a blank line; nothing with
// an error: what was expected.
std::optional<ScriptCommand> parse_script_line(const std::string& line, std::string& error);

// A script line or command-line value as an error message shows it: on one line, at most 200
// characters, and bytes that could act on a terminal escaped.
std::string shown_line(std::string_view line);

// frame, screen, global state, instances, sounds, device, ads.
std::string state_line(Host& h);
// Every text drawn in the last frame, and the box of every sprite draw ("art").
std::string texts_line(Host& h);
// The screen box a sprite draw covers, as x1, y1, x2, y2; a turned sprite gives the box around it.
std::vector<double> art_box(const rt::DrawCmd& c, const rt::Assets& assets);

}  // namespace platform
