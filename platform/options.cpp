/*
 * Turns argv into an Options, or into a single error line. parse_options walks the arguments once,
 * splits each into a flag and an optional inline value, and passes the value to a small parser
 * that accepts it only if the whole text fits. Options starts out holding the defaults, so a flag
 * changes just its own fields and a repeated flag overwrites the earlier one. The first bad
 * argument ends the parse, and rules between flags are checked after the loop.
 */
#include "platform/options.hpp"

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/script.hpp"

namespace platform {

namespace {

// Accepts the text only if all of it is a number: "12x" stops at the 'x', short of the end, and
// fails. from_chars takes a leading '-' but no '+' or space, and reports overflow through ec.
// Callers check the range themselves.
bool parse_int(std::string_view s, long long& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Empty on success, else what is wrong with the value.
std::string parse_display(std::string_view s, int& w, int& h) {
    // Splits at the first 'x', so "1080x1920" gives 1080 and 1920, while "1x2x3" leaves "2x3" for
    // the second number, which fails.
    std::size_t x = s.find('x');
    long long a = 0, b = 0;
    if (x == std::string_view::npos || !parse_int(s.substr(0, x), a) || !parse_int(s.substr(x + 1), b))
        return "expected WxH";
    // The range is checked while the sides are still long long, so the casts below cannot lose
    // anything. w and h are written only once both sides pass.
    if (a < 1 || b < 1 || a > kMaxDisplaySide || b > kMaxDisplaySide) return "expected each side in 1..16384";
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return {};
}

// m must already be in 1..12, as it indexes the table.
bool days_ok(int y, int m, int d) {
    static const int dm[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The condition adds one day to February in leap years: 2000 gets 29 days, 2100 gets 28.
    int n = dm[m - 1] + (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
    return d >= 1 && d <= n;
}

// Takes one fixed layout of 19 characters, with leading zeros required, and writes t only when
// every field is valid.
bool parse_now(std::string_view s, rt::LocalTime& t) {
    // YYYY-MM-DDTHH:MM:SS
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
    long long v[6];
    // Where each field starts and how long it is: the day, v[2], is the two characters from
    // position 8.
    const std::size_t at[6] = {0, 5, 8, 11, 14, 17}, len[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i)
        if (!parse_int(s.substr(at[i], len[i]), v[i]) || s[at[i]] == '-' || s[at[i]] == '+') return false;
    // Signs were refused above, so hours, minutes and seconds cannot be negative and need only an
    // upper bound. A leap second, 60, is refused.
    if (v[0] < 1970 || v[0] > 9999 || v[1] < 1 || v[1] > 12 || v[3] > 23 || v[4] > 59 || v[5] > 59) return false;
    // Has to follow the month check, because days_ok indexes its table by month.
    if (!days_ok(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]))) return false;
    t = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
         static_cast<int>(v[3]), static_cast<int>(v[4]), static_cast<int>(v[5])};
    return true;
}

}  // namespace

const char* usage_text() {
    return "usage: stillpoint [--display WxH] [--os ios|android] [--offline] [--ads sim|none] [--data-dir DIR]\n"
           "                  [--now YYYY-MM-DDTHH:MM:SS] [--seed N] [--headless] [--frames N] [--script FILE]\n"
           "                  [--help] [--version]\n"
           "\n"
           "  --display WxH   display size in pixels (default 1080x1920, each side 1..16384)\n"
           "  --os KIND       ios or android (default android)\n"
           "  --offline       report no network connection\n"
           "  --ads KIND      sim (simulated ad network, default) or none\n"
           "  --data-dir DIR  folder for the settings files (default: the per-user data folder)\n"
           "  --now TIME      start the clock at this local time (default: the real clock)\n"
           "  --seed N        seed for random numbers (default: from the clock)\n"
           "  --headless      run without a window or sound device\n"
           "  --frames N      headless: run N frames (without a script)\n"
           "  --script FILE   headless: run the commands of FILE ('-' for standard input)\n"
           "  --help          show this help\n"
           "  --version       show the version\n";
}

std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error) {
    Options o;
    // Sets the message and gives the empty result, so that a caller can report and leave in one
    // return.
    auto fail = [&](const std::string& msg) -> std::optional<Options> {
        error = "stillpoint: " + msg;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        std::string_view val;
        // Stays the whole argument unless it holds an inline value: "--seed=5" becomes "--seed"
        // and "5". Only the first '=' splits, so "--data-dir=a=b" gives the folder "a=b".
        std::string flag(a);
        bool has_inline = false;
        if (a.substr(0, 2) == "--") {
            std::size_t eq = a.find('=');
            if (eq != std::string_view::npos) {
                flag = std::string(a.substr(0, eq));
                val = a.substr(eq + 1);
                has_inline = true;
            }
        }
        // Takes the inline value or else consumes the next argument by moving i, so a branch must
        // call it only once. The next argument is taken as it is, even when it looks like a flag.
        // An inline value may be empty, as in "--seed=", and still counts as given.
        auto need = [&](std::string_view& v) -> bool {
            if (has_inline) {
                v = val;
                return true;
            }
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        // A switch written with a value, such as "--help=1", fails this test and falls through to
        // the unknown option error.
        auto no_value = [&]() { return !has_inline; };
        std::string_view v;
        if (flag == "--help" && no_value()) {
            o.help = true;
        } else if (flag == "--version" && no_value()) {
            o.version = true;
        } else if (flag == "--offline" && no_value()) {
            o.offline = true;
        } else if (flag == "--headless" && no_value()) {
            o.headless = true;
        } else if (flag == "--display") {
            if (!need(v)) return fail("--display: expected WxH");
            if (std::string why = parse_display(v, o.display_w, o.display_h); !why.empty())
                return fail("--display: " + why + ", got '" + shown_line(v) + "'");
            o.display_set = true;
        } else if (flag == "--os") {
            if (!need(v)) return fail("--os: expected ios or android");
            if (v == "ios")
                o.os = rt::OsKind::ios;
            else if (v == "android")
                o.os = rt::OsKind::android;
            else
                return fail("--os: expected ios or android, got '" + shown_line(v) + "'");
        } else if (flag == "--ads") {
            if (!need(v)) return fail("--ads: expected sim or none");
            if (v == "sim")
                o.ads = true;
            else if (v == "none")
                o.ads = false;
            else
                return fail("--ads: expected sim or none, got '" + shown_line(v) + "'");
        } else if (flag == "--data-dir") {
            // The empty check catches "--data-dir=", which need accepts; an empty data_dir would
            // otherwise mean the per-user folder.
            if (!need(v) || v.empty()) return fail("--data-dir: expected a folder");
            o.data_dir = std::string(v);
        } else if (flag == "--now") {
            if (!need(v)) return fail("--now: expected YYYY-MM-DDTHH:MM:SS");
            rt::LocalTime t;
            if (!parse_now(v, t)) return fail("--now: expected YYYY-MM-DDTHH:MM:SS, got '" + shown_line(v) + "'");
            o.now = t;
        } else if (flag == "--seed") {
            if (!need(v)) return fail("--seed: expected a whole number");
            // Parsed apart from parse_int because a seed may use all 64 bits; from_chars accepts
            // no minus sign for an unsigned type.
            std::uint64_t s = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), s);
            if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size())
                return fail("--seed: expected a whole number, got '" + shown_line(v) + "'");
            o.seed = s;
        } else if (flag == "--frames") {
            if (!need(v)) return fail("--frames: expected a whole number");
            long long n = 0;
            if (!parse_int(v, n) || n < 0) return fail("--frames: expected a whole number, got '" + shown_line(v) + "'");
            o.frames = n;
        } else if (flag == "--script") {
            if (!need(v) || v.empty()) return fail("--script: expected a file");
            o.script = std::string(v);
        } else {
            return fail("unknown option '" + shown_line(a) + "' (see --help)");
        }
    }
    // Checked after the loop so that the flags may come in any order. o.frames tests whether the
    // option was given, not its value, so "--frames 0" needs --headless too.
    if ((o.frames || !o.script.empty()) && !o.headless) return fail("--frames and --script need --headless");
    return o;
}

}  // namespace platform
