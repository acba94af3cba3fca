// The script driver's error lines, alone and through the binary, the boxes its `texts` line
// gives for sprite draws, and the strict JSON reading of the scenario tests.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/script.hpp"
#include "support/scenario.hpp"
#include "support/temp_dir.hpp"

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

// A 120 x 60 sprite whose origin is 20 in from its left and 10 down: only a box that honours
// the origin, the scale's sign and the turn's direction lands right.
TEST(ScriptArt, BoxesCoverEachKindOfSpriteDrawAsDrawn) {
    support::TempDir dir{"stillpoint-art"};
    std::ofstream(dir.path() / "spr_art_box.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" data-origin="20 10">)"
        << R"(<rect width="120" height="60" fill="#ffffff"/></svg>)";
    rt::Assets assets;
    assets.load_sprites(dir.path());
    const rt::SpriteId s = assets.sprite("spr_art_box");
    rt::Draw d;
    d.set_assets(&assets);
    d.sprite(s, 0, 100, 200);
    d.sprite_ext(s, 0, 100, 200, 2, -1, 0, rt::c_white, 1);  // flipped upwards about the origin
    d.sprite_ext(s, 0, 100, 200, 1, 1, 90, rt::c_white, 1);  // a quarter turn counter-clockwise
    d.sprite_part_ext(s, 0, 20, 0, 40, 60, 10, 20, 3, 1, rt::c_white, 1);
    d.sprite_stretched(s, 0, 50, 60, -40, 30);
    const std::vector<std::vector<double>> want = {
        {80, 190, 200, 250}, {60, 150, 300, 210}, {90, 100, 150, 220}, {10, 20, 130, 80}, {10, 60, 50, 90}};
    const auto& cmds = d.list().cmds;
    ASSERT_EQ(cmds.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::vector<double> got = platform::art_box(cmds[i], assets);
        ASSERT_EQ(got.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[i][k], 1e-4) << "draw " << i << " edge " << k;
    }
}

TEST(ScenarioJson, ReadsStrictly) {
    for (const char* bad : {"1-2", "[1,]", "{\"a\":1,}", "\"\\ud800\"", "01", "\"\xff\"", "{} {}"})
        EXPECT_THROW(scenario::Json::parse(bad), std::runtime_error) << bad;
    EXPECT_EQ(scenario::Json::parse("\"\\ud83d\\ude00\"").str(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(scenario::Json::parse("{\"n\":-1.5e2}")["n"].num(), -150);
}

}  // namespace
