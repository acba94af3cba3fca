// The command line and the script driver, through the built binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/binary.hpp"
#include "support/scenario.hpp"
#include "support/temp_dir.hpp"

namespace {

struct BinRun {
    // Starts at -1, which none of the tests expects, so a result that was never filled in cannot
    // pass for a real exit code.
    int code = -1;
    std::string out, err;
};

// Runs the binary with exactly these arguments.
BinRun run_bin(const std::vector<std::string>& args) {
    // Each run gets a temporary folder of its own, so no run depends on what an earlier one left
    // behind.
    const support::TempDir dir("stillpoint-cli");
    support::Process p = support::run_binary(args, dir.path());
    return {p.exit_code, std::move(p.out), std::move(p.err)};
}

// Counts newline characters, not pieces of text: a last line without its newline adds nothing, so
// a message that is not properly ended fails a check for one line.
int count_lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

}  // namespace

TEST(CommandLine, EveryBadFlagOrValueIsOneLineOnStderrAndExitTwo) {
    // Each entry is a full argument list for a process of its own. Several sit just past a limit:
    // 16385 is one more than the largest side accepted, February 30 has the form of a date but is
    // not in the calendar, and hour 24 is one too many.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"stray"},
        {"--display", "12"},
        {"--display", "0x0"},
        {"--display", "16385x100"},
        {"--display", "100x99999"},
        {"--display", "-5x5"},
        {"--display", "1080x1920x3"},
        {"--display"},
        {"--now", "yesterday"},
        {"--now", "2026-02-30T10:00:00"},
        {"--now", "2026-03-05T24:00:00"},
        {"--now", "2026-03-05 10:00:00"},
        {"--os", "windows"},
        {"--ads", "maybe"},
        {"--frames", "ten"},
        {"--headless", "--frames", "-1"},
        {"--seed", "-3"},
        {"--seed", "7x"},
        {"--seed"},
        {"--data-dir", ""},
        {"--help=yes"},
        {"--frames", "5"},  // frames and scripts are for headless runs
        {"--headless", "--script", "/tmp"},  // a folder is no script
        {"--headless", "--script", "/nonexistent/script.txt"},
        // Quoted values stay on one line and cannot act on the terminal.
        {"--os", "win\ndows"},
        {"--bogus\x1b]0;title\x07\n"},
        {"--data-dir", "/etc/hostname/x\n"},
        {"--headless", "--script", "/nonexistent/\x1b[2J\n"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        BinRun r = run_bin(args);
        EXPECT_EQ(r.code, 2) << shown;
        // Some values contain a newline themselves. The count is still 1, so the program must
        // escape what it quotes.
        EXPECT_EQ(count_lines(r.err), 1) << shown << "-> " << r.err;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.err.rfind("stillpoint: ", 0), 0u) << shown << "-> " << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
}

TEST(CommandLine, ErrorNamesTheFlagAndTheValue) {
    EXPECT_EQ(run_bin({"--display", "12"}).err, "stillpoint: --display: expected WxH, got '12'\n");
    EXPECT_EQ(run_bin({"--os", "windows"}).err, "stillpoint: --os: expected ios or android, got 'windows'\n");
    // Each control byte is shown as a backslash, an x and two hex digits: escape as \x1b, newline
    // as \x0a. Printable characters such as "[2Jios" pass through unchanged.
    EXPECT_EQ(run_bin({"--os", "\x1b[2Jios\n"}).err, "stillpoint: --os: expected ios or android, got '\\x1b[2Jios\\x0a'\n");
}

TEST(CommandLine, HelpAndVersion) {
    BinRun help = run_bin({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* flag : {"--display", "--os", "--offline", "--ads", "--data-dir", "--now", "--seed", "--headless",
                             "--frames", "--script", "--help", "--version"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    BinRun version = run_bin({"--version"});
    EXPECT_EQ(version.code, 0);
    // "stillpoint MAJOR.MINOR.PATCH"
    const std::string v = version.out.substr(0, version.out.find('\n'));
    EXPECT_EQ(v.rfind("stillpoint ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2) << version.out;
    // "stillpoint " is 11 characters long, so the search starts at the first digit of the version.
    // With the count of two dots above, this leaves only digits and dots in the rest of the line.
    EXPECT_EQ(v.find_first_not_of("0123456789.", 11), std::string::npos) << version.out;
    // Nothing may follow the first line, and its newline must be there: without one, `v` would be
    // the whole output and this comparison would fail.
    EXPECT_EQ(version.out, v + "\n");
}

TEST(CommandLine, GoodValuesAtTheLimitsAreAccepted) {
    const support::TempDir dir("stillpoint-cli-ok");
    // The accepted side of the limits: 16384 as the largest side, the leap day of 2028 in its last
    // second, and 2^64 - 1 as the seed. It also mixes the two ways to give a value, after an
    // equals sign and as the next argument.
    BinRun r = run_bin({"--headless", "--frames", "2", "--display=1x16384", "--os", "ios", "--ads", "none", "--offline",
                     "--now", "2028-02-29T23:59:59", "--seed", "18446744073709551615", "--data-dir", dir.path().string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

// --- the script driver

TEST(ScriptDriver, AnswersStateAndTextsAsJsonLines) {
    scenario::App app;
    auto r = app.run("# a comment\n\nframes 3   # trailing comment\nstate\ntap 10 10\ntexts\nkey back\nframes 1\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Only the two `state` commands and `texts` answer. Comments, blank lines, `frames`, `tap` and
    // `key` print nothing, so the replies can be matched to commands by position.
    ASSERT_EQ(r.lines.size(), 3u);  // and every stdout line parsed as JSON
    const auto& s = r.lines[0];
    EXPECT_EQ(s["frame"].num(), 3);
    EXPECT_EQ(s["screen"].str(), "rm_start");
    for (const char* key : {"global", "instances", "sounds", "device", "ads"}) EXPECT_TRUE(s.has(key)) << key;
    EXPECT_TRUE(s["device"].has("screen_sleep"));
    EXPECT_TRUE(s["device"].has("opened_urls"));
    for (const char* key : {"banner_h", "loaded", "shown"}) EXPECT_TRUE(s["ads"].has(key)) << key;
    for (std::size_t i = 0; i < s["instances"].size(); ++i)
        for (const char* key : {"object", "x", "y", "depth", "visible", "sprite", "image_index", "image_alpha", "fields"})
            EXPECT_TRUE(s["instances"][i].has(key)) << key;
    EXPECT_EQ(r.lines[1]["frame"].num(), 5);  // tap = press, a frame, release, a frame
    EXPECT_EQ(r.lines[1]["texts"].kind, scenario::Json::array);
    // `key back` takes no frame of its own: the count goes from 5 to 6 through `frames 1` alone.
    EXPECT_EQ(r.lines[2]["frame"].num(), 6);
}

TEST(ScriptDriver, BadCommandsExitTwoWithOneLineAfterEarlierOutput) {
    // Covers an unknown command, missing, negative, surplus and non-numeric arguments, and an
    // unknown key.
    const char* bad[] = {"dance", "frames", "frames -2", "frames 3 4", "tap 1", "press a b", "key escape", "screenshot",
                         "state now", "texts 1"};
    for (const char* cmd : bad) {
        scenario::App app;
        auto r = app.run(std::string("state\n") + cmd + "\nstate\n");
        EXPECT_EQ(r.exit_code, 2) << cmd;
        EXPECT_EQ(r.lines.size(), 1u) << cmd;  // what came before stays, nothing after
        // The app may have its own diagnostics; the driver's is the last line.
        const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
        EXPECT_EQ(last.rfind("stillpoint: script line 2: ", 0), 0u) << cmd << " -> " << r.err;
    }
}

TEST(ScriptDriver, SameInputsGiveTheSameOutput) {
    scenario::App a, b;
    // Runs 30 + 2 + 200 = 232 frames with a tap among them, in two separate apps, so anything
    // taken from the clock or left unseeded has time to show up in the raw output.
    const std::string script = "frames 30\ntap 480 720\nframes 200\nstate\ntexts\n";
    auto ra = a.run(script), rb = b.run(script);
    ASSERT_EQ(ra.exit_code, 0) << ra.err;
    EXPECT_EQ(ra.lines.size(), 2u);
    EXPECT_EQ(ra.out, rb.out);
}
