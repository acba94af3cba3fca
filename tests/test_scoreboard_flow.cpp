// The score board through the script driver: the guide flag across launches, guide paging,
// the reset dialog and its storage, Continue and back with each overlay.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.hpp"

namespace {

using scenario::App;
using scenario::instance;
using scenario::ini_value;

// No banner, so the bottom inset stays 0 and the board's centre is (480, 720) at 1080 x 1920.
const std::string kToBoard = scenario::to_main_menu() + scenario::tap(scenario::main_menu::intuition) + "frames 2\n";
constexpr double Y = 720;
const std::string kContinue = scenario::tap({480, 1508}) + "frames 1\n";  // view bottom - 64
const std::string kDontShow = scenario::tap({480, 1184}) + "frames 1\n";  // Y + 464
const std::string kReset = scenario::tap({160, 1184}) + "frames 1\n";
const std::string kInfo = scenario::tap({800, 1184}) + "frames 1\n";
// The reset dialog's answers.
const std::string kYes = scenario::tap({320, 912}), kNo = scenario::tap({640, 912});

const char* kCounters =
    "[try]\ntry=30\ntry1=4\ntry2=6\ntry3=5\ntry4=8\ntry5=3\ntry6=2\ntry7=2\n"
    "td_try=12\ntd_try1=2\ntd_try2=2\ntd_try3=2\ntd_try4=2\ntd_try5=2\ntd_try6=1\ntd_try7=1\n"
    "[score]\nscore=11\nscr1=3\nscr2=2\nscr3=1\nscr4=2\nscr5=1\nscr6=1\nscr7=1\n"
    "td_score=5\ntd_scr1=1\ntd_scr2=1\ntd_scr3=1\ntd_scr4=1\ntd_scr5=0\ntd_scr6=1\ntd_scr7=0\n";

const char* const kCounterFields[] = {
    "int_try",    "try1",      "try2",      "try3",      "try4",      "try5",      "try6",      "try7",
    "int_score",  "score1",    "score2",    "score3",    "score4",    "score5",    "score6",    "score7",
    "int_td_try", "td_try1",   "td_try2",   "td_try3",   "td_try4",   "td_try5",   "td_try6",   "td_try7",
    "int_td_score", "td_score1", "td_score2", "td_score3", "td_score4", "td_score5", "td_score6", "td_score7"};

struct Key {
    const char* section;
    const char* key;
};
const Key kCounterKeys[] = {
    {"try", "try"},          {"try", "try1"},         {"try", "try2"},         {"try", "try3"},
    {"try", "try4"},         {"try", "try5"},         {"try", "try6"},         {"try", "try7"},
    {"score", "score"},      {"score", "scr1"},       {"score", "scr2"},       {"score", "scr3"},
    {"score", "scr4"},       {"score", "scr5"},       {"score", "scr6"},       {"score", "scr7"},
    {"try", "td_try"},       {"try", "td_try1"},      {"try", "td_try2"},      {"try", "td_try3"},
    {"try", "td_try4"},      {"try", "td_try5"},      {"try", "td_try6"},      {"try", "td_try7"},
    {"score", "td_score"},   {"score", "td_scr1"},    {"score", "td_scr2"},    {"score", "td_scr3"},
    {"score", "td_scr4"},    {"score", "td_scr5"},    {"score", "td_scr6"},    {"score", "td_scr7"}};

// Launch count 20 keeps up to 29 further launches clear of the rate prompt; no introduction.
void prepare(App& app, const std::string& data) {
    app.extra = {"--ads", "none"};
    app.write_file("rate.ini", "[rate]\ncount=20\n[update]\nupdate=done\nmonth=3\n[help]\nshow=1\n");
    app.write_file("data.ini", "[time]\nday=5\n" + data);
}

const scenario::Json& board(const scenario::Json& state) {
    const scenario::Json* b = instance(state, "int_recrd");
    EXPECT_NE(b, nullptr);
    static const scenario::Json none;
    return b ? (*b)["fields"] : none;
}

TEST(ScoreBoardGuide, OpensUntilDismissedAndTheFlagPersistsAcrossLaunches) {
    App app;
    prepare(app, "");
    auto r = app.run(std::string(kToBoard) + "state\ntexts\ntap 680 245\nframes 1\nstate\n" + kDontShow + "state\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 3u) << r.err;
    EXPECT_EQ((*s[0])["screen"].str(), "rm_int_record");
    EXPECT_TRUE((*s[0])["global"]["pause"].flag());
    EXPECT_EQ(board(*s[0])["_itxt"].num(), 1);
    EXPECT_TRUE(scenario::has_text(*r.texts()[0], "Don't show this msg again"));
    EXPECT_TRUE((*s[1])["global"]["_today"].flag());  // the Life tab ignores taps under the guide
    EXPECT_FALSE((*s[2])["global"]["pause"].flag());
    EXPECT_EQ(ini_value(app.read_file("data.ini"), "msg", "show"), "1");

    // Next launch: the table at once; info reopens the guide without the label; the label's
    // area toggles the flag back to 0 and keeps the guide open, then closes it again.
    r = app.run(std::string(kToBoard) + "state\n" + kInfo + "state\ntexts\n" + kDontShow + "state\ntexts\n" +
                kDontShow + "state\n");
    s = r.states();
    ASSERT_EQ(s.size(), 4u) << r.err;
    EXPECT_FALSE((*s[0])["global"]["pause"].flag());
    EXPECT_TRUE((*s[1])["global"]["pause"].flag());
    EXPECT_FALSE(scenario::has_text(*r.texts()[0], "Don't show this msg again"));
    EXPECT_TRUE((*s[2])["global"]["pause"].flag());
    EXPECT_EQ(board(*s[2])["_show_msg"].num(), 0);
    EXPECT_TRUE(scenario::has_text(*r.texts()[1], "Don't show this msg again"));
    EXPECT_FALSE((*s[3])["global"]["pause"].flag());
    EXPECT_EQ(ini_value(app.read_file("data.ini"), "msg", "show"), "1");
}

// Unseen on the bare table, the band would lie under reset and info: a tap there flips nothing.
TEST(ScoreBoardGuide, TheBandAnswersOnlyWhileTheGuideShows) {
    App app;
    prepare(app, "[msg]\nshow=1\n");
    auto r = app.run(std::string(kToBoard) + kDontShow + "frames 2\nstate\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 1u) << r.err;
    EXPECT_FALSE((*s[0])["global"]["pause"].flag());
    EXPECT_EQ(board(*s[0])["_show_msg"].num(), 1);
    EXPECT_EQ(ini_value(app.read_file("data.ini"), "msg", "show"), "1");
}

TEST(ScoreBoardGuide, PagesTurnBothWaysAndWrap) {
    App app;
    prepare(app, "");
    std::string script = kToBoard;
    // Left of centre from page 1, right from page 6, and exactly on the centre counts as left.
    for (const char* tap : {"tap 200 720", "tap 700 720", "tap 480 720", "tap 700 770", "tap 700 671"})
        script += std::string(tap) + "\nframes 1\nstate\n";
    auto r = app.run(script);
    auto s = r.states();
    ASSERT_EQ(s.size(), 5u) << r.err;
    EXPECT_EQ(board(*s[0])["_itxt"].num(), 6);
    EXPECT_EQ(board(*s[1])["_itxt"].num(), 1);
    EXPECT_EQ(board(*s[2])["_itxt"].num(), 6);
    EXPECT_EQ(board(*s[3])["_itxt"].num(), 6);  // Y + 50: outside the page band
    EXPECT_EQ(board(*s[4])["_itxt"].num(), 1);  // Y - 49: inside
}

TEST(ScoreBoardReset, NoAndTheBandLeaveCountersYesZeroesAll32AndNothingElse) {
    App app;
    const std::string others = "[vol]\nvol_mus=0.4\nvol_bell=0.6\nvol_voice=0.2\n[music]\nmusic=3\n[bell]\nbell=12\n"
                               "[quiz]\nquiz=5\n[msg]\nshow=1\n[extra]\nnote=kept\n";
    prepare(app, std::string(kCounters) + others);
    const std::string before = app.read_file("data.ini");
    // Outside the button band nothing happens; NO (right of YES) closes; a release at the far
    // edge of the band closes too; YES clears.
    auto r = app.run(std::string(kToBoard) + kReset + "tap 480 720\nframes 1\nstate\n" + kNo + "frames 1\nstate\n" +
                     kReset + "tap 950 900\nframes 1\nstate\n" + kReset + kYes + "frames 1\nstate\ntexts\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 4u) << r.err;
    EXPECT_TRUE((*s[0])["global"]["_reset"].flag());
    EXPECT_TRUE((*s[0])["global"]["pause"].flag());
    for (int i : {1, 2}) {
        EXPECT_FALSE((*s[i])["global"]["_reset"].flag());
        EXPECT_FALSE((*s[i])["global"]["pause"].flag());
        EXPECT_EQ((*s[i])["global"]["int_try"].num(), 30);
        EXPECT_EQ((*s[i])["global"]["td_score6"].num(), 1);
    }
    const auto& g = (*s[3])["global"];
    for (const char* f : kCounterFields) EXPECT_EQ(g[f].num(), 0) << f;
    EXPECT_FALSE(g["pause"].flag());
    EXPECT_TRUE(scenario::has_text(*r.texts()[0], "WELCOME"));

    const std::string after = app.read_file("data.ini");
    for (const Key& k : kCounterKeys) EXPECT_EQ(ini_value(after, k.section, k.key), "0") << k.key;
    EXPECT_EQ(ini_value(after, "msg", "show"), "0");  // the guide opens at the next entry
    for (auto [sec, key] : {std::pair{"vol", "vol_mus"}, {"vol", "vol_bell"}, {"vol", "vol_voice"},
                            {"music", "music"}, {"bell", "bell"}, {"quiz", "quiz"}, {"time", "day"},
                            {"extra", "note"}})
        EXPECT_EQ(ini_value(after, sec, key), ini_value(before, sec, key)) << key;

    r = app.run(std::string(kToBoard) + "state\n");
    ASSERT_EQ(r.states().size(), 1u);
    EXPECT_TRUE((*r.states()[0])["global"]["pause"].flag());
}

TEST(ScoreBoardOverlays, ContinueAndBackCloseAnOverlayBeforeLeaving) {
    App app;
    prepare(app, kCounters);  // no stored flag: the guide opens
    // Guide, closed by Continue (nothing stored), then Continue starts the test.
    auto r = app.run(std::string(kToBoard) + kContinue + "state\n" + kContinue + "frames 1\nstate\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 2u) << r.err;
    EXPECT_EQ((*s[0])["screen"].str(), "rm_int_record");
    EXPECT_FALSE((*s[0])["global"]["pause"].flag());
    EXPECT_EQ(ini_value(app.read_file("data.ini"), "msg", "show"), "");
    EXPECT_EQ((*s[1])["screen"].str(), "rm_intuition");

    // Guide closed by back; reset dialog closed by Continue and by back, after which YES's
    // place answers nothing; a second back leaves for the main menu.
    r = app.run(std::string(kToBoard) + "key back\nframes 2\nstate\n" + kReset + kContinue + "state\n" + kReset +
                "key back\nframes 2\nstate\n" + kYes + "frames 1\nstate\nkey back\nframes 2\nstate\n");
    s = r.states();
    ASSERT_EQ(s.size(), 5u) << r.err;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*s[i])["screen"].str(), "rm_int_record");
        EXPECT_FALSE((*s[i])["global"]["pause"].flag());
        EXPECT_FALSE((*s[i])["global"]["_reset"].flag());
        EXPECT_EQ((*s[i])["global"]["int_try"].num(), 30);
    }
    EXPECT_EQ((*s[4])["screen"].str(), "rm_main_menu");
    EXPECT_EQ(ini_value(app.read_file("data.ini"), "msg", "show"), "");
    EXPECT_EQ(ini_value(app.read_file("data.ini"), "try", "try"), "30");
}

TEST(ScoreBoardOverlays, SpaceOnContinueLiftsTheBoardAndItsControls) {
    App app;
    prepare(app, "[msg]\nshow=1\n");
    // After the view fitting has derived the inset (5 frames into the screen).
    auto r = app.run(std::string(kToBoard) + "frames 5\nkey space\nframes 2\nstate\ntap 480 1408\nframes 1\nstate\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 2u) << r.err;
    EXPECT_EQ((*s[0])["global"]["h"].num(), 100);
    EXPECT_EQ((*instance(*s[0], "int_recrd"))["y"].num(), Y - 50);
    EXPECT_NEAR((*instance(*s[0], "continue"))["y"].num(), 1408.67, 0.01);
    EXPECT_EQ((*s[1])["screen"].str(), "rm_intuition");  // Continue answers at its new place
}

}  // namespace
