/*
 * Turns one line of a driver script into a ScriptCommand, and makes any text fit to print in an
 * error message. parse_script_line cuts the line at the first '#', takes the first word as the
 * command and lets the matching branch read its arguments from the same stream. The branches also
 * refuse leftover words, so a line is either understood whole or rejected. Nothing is kept between
 * calls.
 */
#include "platform/headless/script.hpp"

#include <sstream>

namespace platform {

namespace {

// Fails on a third word, so "10 20 5" is refused; by then x and y have already been overwritten.
bool parse_xy(std::istringstream& in, double& x, double& y) {
    std::string rest;
    if (!(in >> x >> y)) return false;
    return !(in >> rest);
}

bool no_more(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

}  // namespace

bool parse_script_line(std::string_view raw, ScriptCommand& out, std::string& what) {
    // Clears a reused out, so that no field of an earlier command survives; a bad line may still
    // leave it partly filled.
    out = ScriptCommand{};
    std::string line(raw.substr(0, raw.find('#')));
    std::istringstream ls(line);
    std::string cmd;
    if (!(ls >> cmd)) return true;
    if (cmd == "frames") {
        out.kind = ScriptCommand::frames;
        // The comma expression sets what, then returns false. "frames 2.5" reads 2 and leaves
        // ".5", which no_more refuses.
        if (!(ls >> out.frames_n) || out.frames_n < 0 || !no_more(ls)) return what = "expected frames N", false;
    } else if (cmd == "press" || cmd == "move" || cmd == "release" || cmd == "tap") {
        out.kind = cmd == "press" ? ScriptCommand::press
                   : cmd == "move" ? ScriptCommand::move
                   : cmd == "release" ? ScriptCommand::release
                                      : ScriptCommand::tap;
        if (!parse_xy(ls, out.x, out.y)) return what = cmd == "tap" ? "expected tap X Y" : "expected X Y", false;
    } else if (cmd == "key") {
        out.kind = ScriptCommand::key;
        std::string k;
        // A missing name leaves k empty, which matches no key and ends in the same error.
        ls >> k;
        if (k == "space") out.key_code = rt::Key::space;
        else if (k == "up") out.key_code = rt::Key::up;
        else if (k == "right") out.key_code = rt::Key::right;
        else if (k == "back") out.key_code = rt::Key::back;
        else return what = "expected key space|up|right|back", false;
        if (!no_more(ls)) return what = "expected key space|up|right|back", false;
    } else if (cmd == "state" || cmd == "texts") {
        out.kind = cmd == "state" ? ScriptCommand::state : ScriptCommand::texts;
        if (!no_more(ls)) return what = "expected " + cmd, false;
    } else if (cmd == "screenshot") {
        out.kind = ScriptCommand::screenshot;
        if (!(ls >> out.file) || !no_more(ls)) return what = "expected screenshot FILE", false;
    } else {
        return what = "unknown command", false;
    }
    return true;
}

std::string shown_line(std::string_view line) {
    constexpr std::size_t kMax = 200;
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : line) {
        // Control bytes would act on the terminal; bytes past ASCII may start an 8-bit one.
        std::string piece(1, static_cast<char>(c));
        if (c < 0x20 || c >= 0x7F) piece = std::string("\\x") + hex[c >> 4] + hex[c & 15];
        // Tested with the whole piece, so an escape such as \x1b is never cut in the middle.
        if (out.size() + piece.size() > kMax) return out + "...";
        out += piece;
    }
    return out;
}

}  // namespace platform
