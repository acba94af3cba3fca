// The script driver's error lines, alone and through the binary, and the strict JSON reading
// of the scenario tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/script.hpp"
#include "support/scenario.hpp"

namespace {

TEST(ScriptLine, ErrorsShowAtMost200CharactersWithControlBytesEscaped) {
    EXPECT_EQ(platform::shown_line("dance \x1b[2J\x07\x7f"), "dance \\x1b[2J\\x07\\x7f");
    const std::string shown = platform::shown_line(std::string(10 << 20, 'z'));
    EXPECT_EQ(shown, std::string(200, 'z') + "...");
    // An escape is never cut in half.
    EXPECT_EQ(platform::shown_line(std::string(198, 'z') + "\x01"), std::string(198, 'z') + "...");
}

TEST(ScriptDriver, AHugeHostileLineGivesOneShortLineAndExitTwo) {
    scenario::App app;
    auto r = app.run("frames 1\nbogus \x1b]0;title\x07" + std::string(10 << 20, 'q') + "\n");
    EXPECT_EQ(r.exit_code, 2);
    const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
    EXPECT_EQ(last.rfind("stillpoint: script line 2: unknown command: 'bogus \\x1b]0;title\\x07qqq", 0), 0u) << last.substr(0, 300);
    EXPECT_LT(last.size(), 300u);
    EXPECT_EQ(last.find('\x1b'), std::string::npos);
}

TEST(ScriptDriver, AFailedScreenshotExitsTwoLikeAnyScriptError) {
    scenario::App app;
    auto r = app.run("frames 1\nscreenshot " + (app.data_dir() / "no" / "such" / "folder" / "x.png").string() + "\nstate\n");
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_TRUE(r.states().empty());
}

TEST(ScenarioJson, ReadsStrictly) {
    for (const char* bad : {"1-2", "[1,]", "{\"a\":1,}", "\"\\ud800\"", "01", "\"\xff\"", "{} {}"})
        EXPECT_THROW(scenario::Json::parse(bad), std::runtime_error) << bad;
    EXPECT_EQ(scenario::Json::parse("\"\\ud83d\\ude00\"").str(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(scenario::Json::parse("{\"n\":-1.5e2}")["n"].num(), -150);
}

}  // namespace
