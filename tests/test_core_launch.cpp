// Launch over the stored files: bookkeeping, routing, the daily reset, the timeline and the
// no-network notice, through the script driver.
#include <gtest/gtest.h>

#include "support/scenario.hpp"

namespace {

using scenario::App;
using scenario::ini_value;
using scenario::Json;

// back() needs at least one state line, so the script behind r must contain a state command, as
// each script passed through here does. Read the reference before r is assigned again.
const Json& last_state(const scenario::Result& r) { return *r.states().back(); }

// No file is written beforehand, so the values checked are the ones a new user gets. The two
// states are taken on neighbouring frames, 185 and 186, which pins the switch to one exact frame:
// a launch screen that leaves a frame early or late fails one of the two screen checks. The stored
// month 3 and day 5 come from the App's default clock.
TEST(CoreLaunch, FirstLaunchStoresItsBookkeepingAndOpensTheIntroduction) {
    App app;
    auto r = app.run("frames 185\nstate\nframes 1\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto s = r.states();
    EXPECT_EQ((*s[0])["screen"].str(), "rm_start");  // routing comes 186 frames after the start
    EXPECT_EQ((*s[1])["screen"].str(), "rm_help");
    const Json& g = (*s[1])["global"];
    EXPECT_EQ(g["_rate_count"].num(), 1);
    EXPECT_EQ(g["_month"].num(), 3);
    EXPECT_EQ(g["_update"].str(), "done");
    EXPECT_EQ(g["music"].str(), "snd_mus_10");
    EXPECT_EQ(g["bell"].str(), "snd_bell_10");
    EXPECT_EQ(g["med_time"].num(), 21);
    EXPECT_EQ(g["loop_time"].num(), 180);
    EXPECT_EQ(g["vol_mus"].num(), 0.7);
    EXPECT_EQ(g["vol_bell"].num(), 0.7);
    EXPECT_EQ(g["vol_voice"].num(), 0.7);
    EXPECT_EQ(g["quiz_type"].num(), 2);
    EXPECT_EQ(g["int_try"].num(), 0);
    EXPECT_EQ(g["voice"].str(), "snd_voice_01");
    // Taken from the first state, so sleep must already be off while the launch screen is still
    // showing.
    EXPECT_FALSE((*s[0])["device"]["screen_sleep"].flag());
    const std::string rate = app.read_file("rate.ini");
    EXPECT_EQ(ini_value(rate, "rate", "count"), "1");
    EXPECT_EQ(ini_value(rate, "update", "month"), "3");
    // The record says "done" while the stored value reads empty: on a first launch the default
    // stays in memory, and only the month is stored for later comparison.
    EXPECT_EQ(ini_value(rate, "update", "update"), "");
    EXPECT_EQ(ini_value(app.read_file("data.ini"), "time", "day"), "5");
}

// The stored count is the one before this launch, and the launch adds one before it decides. So 3,
// 9, 19, 99 and 149 stand for launches 4, 10, 20, 100 and 150, which ask for a rating, while 29
// and 59 become 30 and 60, which do not. The order of precedence is introduction, rating, update,
// main menu; the rows where two of them apply at once pin it.
TEST(CoreLaunch, RoutingTableByStoredFiles) {
    struct Case {
        const char* rate_ini;
        const char* now;
        const char* screen;
    } cases[] = {
        {"[help]\nshow=0\n[rate]\ncount=3\n", "2026-03-05T10:00:00", "rm_help"},  // the rate launch is skipped
        {"[help]\nshow=1\n[rate]\ncount=3\n[update]\nmonth=3\n", "2026-03-05T10:00:00", "rm_rate_it"},
        {"[help]\nshow=1\n[rate]\ncount=9\n[update]\nmonth=3\n", "2026-03-05T10:00:00", "rm_rate_it"},
        {"[help]\nshow=1\n[rate]\ncount=19\n[update]\nmonth=3\n", "2026-03-05T10:00:00", "rm_rate_it"},
        {"[help]\nshow=1\n[rate]\ncount=99\n[update]\nmonth=3\n", "2026-03-05T10:00:00", "rm_rate_it"},
        {"[help]\nshow=1\n[rate]\ncount=149\n[update]\nmonth=3\n", "2026-03-05T10:00:00", "rm_rate_it"},
        {"[help]\nshow=1\n[rate]\ncount=29\n[update]\nmonth=3\n", "2026-03-05T10:00:00", "rm_main_menu"},
        {"[help]\nshow=1\n[rate]\ncount=59\n[update]\nmonth=3\n", "2026-03-05T10:00:00", "rm_main_menu"},
        {"[help]\nshow=1\n[rate]\ncount=5\n[update]\nmonth=2\n", "2026-03-05T10:00:00", "rm_update"},
        {"[help]\nshow=1\n[rate]\ncount=5\n[update]\nmonth=3\nupdate=yes\n", "2026-03-05T10:00:00", "rm_update"},
        // A rate launch goes first; the pending update waits for the next launch.
        {"[help]\nshow=1\n[rate]\ncount=9\n[update]\nmonth=3\nupdate=yes\n", "2026-03-05T10:00:00", "rm_rate_it"},
        // Twelve months later, in the same month: no update.
        {"[help]\nshow=1\n[rate]\ncount=5\n[update]\nmonth=3\n", "2027-03-05T10:00:00", "rm_main_menu"},
    };
    for (const Case& c : cases) {
        // A fresh App for each row keeps the count and month that one launch stores from reaching
        // the next row.
        App app;
        app.now = c.now;
        app.write_file("rate.ini", c.rate_ini);
        auto r = app.run("frames 186\nstate\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(last_state(r)["screen"].str(), c.screen) << c.rate_ini << " at " << c.now;
    }
}

// The stored month 2 differs from the current 3, so the launch overwrites "done" with "yes" and
// stores month 3 at once. The counts become 6 and then 7, neither a rating launch, so nothing
// hides the update screen.
TEST(CoreLaunch, NewMonthMarksTheUpdateUntilItIsDone) {
    App app;
    app.write_file("rate.ini", "[help]\nshow=1\n[rate]\ncount=5\n[update]\nmonth=2\nupdate=done\n");
    auto r = app.run("frames 186\nstate\n");
    EXPECT_EQ(last_state(r)["screen"].str(), "rm_update");
    std::string rate = app.read_file("rate.ini");
    EXPECT_EQ(ini_value(rate, "update", "update"), "yes");
    EXPECT_EQ(ini_value(rate, "update", "month"), "3");
    EXPECT_EQ(ini_value(rate, "rate", "count"), "6");
    // The next launch in the same month still finds it due.
    r = app.run("frames 186\nstate\n");
    // The months now match, 3 and 3, so only the stored "yes" can lead here. Without that mark the
    // update would be lost after one launch.
    EXPECT_EQ(last_state(r)["screen"].str(), "rm_update");
    EXPECT_EQ(ini_value(app.read_file("rate.ini"), "rate", "count"), "7");
}

TEST(CoreLaunch, SecondLaunchGoesToTheMainMenuOnceTheIntroductionIsOff) {
    App app;
    auto r = app.run("frames 186\nstate\n");
    EXPECT_EQ(last_state(r)["screen"].str(), "rm_help");
    // The introduction's "Don't show this msg again" stores the flag.
    std::string rate = app.read_file("rate.ini");
    // The new section is added to the text already stored, which keeps the count of 1; that is why
    // the second launch reports 2.
    app.write_file("rate.ini", rate + "[help]\nshow=1\n");
    r = app.run("frames 186\nstate\n");
    EXPECT_EQ(last_state(r)["screen"].str(), "rm_main_menu");
    EXPECT_EQ(last_state(r)["global"]["_rate_count"].num(), 2);
}

// Lifetime counters must survive each launch, while the four td_ counters go to zero when the
// stored day differs from today's. The test is for a difference, not for a later day: the last row
// goes back from 5 to 4 and still clears. The second row shows the limit of comparing days alone,
// since 5 March and 5 April count as the same day.
TEST(CoreLaunch, DailyResetComparesTheDayOfTheMonthOnly) {
    const char* data =
        "[time]\nday=5\n[try]\ntry=30\ntry2=6\ntd_try=4\ntd_try2=3\n[score]\nscore=20\nscr2=5\ntd_score=2\n"
        "td_scr2=1\n";
    struct Case {
        const char* now;
        bool cleared;
    } cases[] = {
        {"2026-03-05T10:00:00", false},
        {"2026-04-05T10:00:00", false},  // a month later, same day of the month
        {"2026-03-06T10:00:00", true},
        {"2026-02-04T10:00:00", true},
    };
    for (const Case& c : cases) {
        App app;
        app.now = c.now;
        app.skip_intro();
        app.write_file("data.ini", data);
        // One frame is enough, because loading and the reset are both done before the first state
        // is printed, long before the launch screen moves on.
        auto r = app.run("frames 1\nstate\n");
        const Json& g = last_state(r)["global"];
        // Characters 8 and 9 of the time text are the day, so "2026-03-05T10:00:00" gives "05" and
        // then 5. It is cast back to int further down because to_string on a double would give
        // "5.000000".
        const double day = std::stoi(std::string(c.now).substr(8, 2));
        EXPECT_EQ(g["prev_day"].num(), day) << c.now;
        EXPECT_EQ(g["int_try"].num(), 30) << c.now;
        EXPECT_EQ(g["try2"].num(), 6) << c.now;
        EXPECT_EQ(g["int_score"].num(), 20) << c.now;
        EXPECT_EQ(g["score2"].num(), 5) << c.now;
        EXPECT_EQ(g["int_td_try"].num(), c.cleared ? 0 : 4) << c.now;
        EXPECT_EQ(g["td_try2"].num(), c.cleared ? 0 : 3) << c.now;
        EXPECT_EQ(g["int_td_score"].num(), c.cleared ? 0 : 2) << c.now;
        EXPECT_EQ(g["td_score2"].num(), c.cleared ? 0 : 1) << c.now;
        const std::string text = app.read_file("data.ini");
        EXPECT_EQ(ini_value(text, "time", "day"), std::to_string(static_cast<int>(day))) << c.now;
        // The zeros must reach the file in the same launch. The new day is stored too, so the next
        // launch that day sees no difference and would load the old counts again.
        EXPECT_EQ(ini_value(text, "try", "td_try2"), c.cleared ? "0" : "3") << c.now;
        EXPECT_EQ(ini_value(text, "score", "td_scr2"), c.cleared ? "0" : "1") << c.now;
        EXPECT_EQ(ini_value(text, "score", "scr2"), "5") << c.now;
    }
}

// Bad values are handled in two ways. Finite volumes are clamped to 0..1, so 3 becomes 1 and -1
// becomes 0, while an infinite volume, a negative loop time, text in place of a number and
// selections out of range fall back to the default. The bell's 7 is valid and shows that good
// values beside bad ones are kept.
TEST(CoreLaunch, OutsideValuesLoadAsDefaultsAndTheirFileKeepsEverythingElse) {
    App app;
    app.skip_intro();
    // The stored day 4 differs from the default clock's 5, which forces the daily reset and so a
    // rewrite of this file.
    app.write_file("data.ini",
                   "[time]\nday=4\nloop=-30\nmed=abc\n[vol]\nvol_mus=3\nvol_bell=-1\nvol_voice=inf\n"
                   "[music]\nmusic=12\n[bell]\nbell=7\n[quiz]\nquiz=9\n[try]\ntry=8\n[mine]\nnote=keep me\n");
    auto r = app.run("frames 1\nstate\n");
    const Json& g = last_state(r)["global"];
    EXPECT_EQ(g["loop_time"].num(), 180);
    EXPECT_EQ(g["med_time"].num(), 21);
    EXPECT_EQ(g["vol_mus"].num(), 1);
    EXPECT_EQ(g["vol_bell"].num(), 0);
    EXPECT_EQ(g["vol_voice"].num(), 0.7);
    EXPECT_EQ(g["music_select"].num(), 10);
    EXPECT_EQ(g["music"].str(), "snd_mus_10");
    EXPECT_EQ(g["bell_select"].num(), 7);
    EXPECT_EQ(g["bell"].str(), "snd_bell_07");
    EXPECT_EQ(g["quiz_type"].num(), 2);
    EXPECT_EQ(g["int_try"].num(), 8);
    // The daily reset rewrote the file; nothing else in it was lost.
    const std::string text = app.read_file("data.ini");
    EXPECT_EQ(ini_value(text, "time", "day"), "5");
    // The record uses 180, but the file keeps -30: a replacement made while loading is not written
    // back.
    EXPECT_EQ(ini_value(text, "time", "loop"), "-30");
    EXPECT_EQ(ini_value(text, "music", "music"), "12");
    EXPECT_EQ(ini_value(text, "mine", "note"), "keep me");
    EXPECT_EQ(ini_value(text, "try", "try"), "8");
}

TEST(CoreLaunch, LoadingTextAndTheLaunchScreenStayWithoutANetwork) {
    App app;
    app.skip_intro();
    app.extra = {"--offline"};
    // The second state comes after 610 frames, far beyond the 186 at which a launch with a network
    // leaves this screen.
    auto r = app.run("frames 10\ntexts\nstate\nframes 600\nstate\ntexts\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Json& t0 = *r.texts()[0];
    auto loading = scenario::texts_equal(t0, "Loading...");
    ASSERT_EQ(loading.size(), 1u);
    const Json& s0 = *r.states()[0];
    EXPECT_EQ((*loading[0])["x"].num(), 480);
    // The offset is measured from the view's top in the same state, so the check holds wherever
    // the view begins.
    EXPECT_NEAR((*loading[0])["y"].num(), s0["global"]["view_y"].num() + 100, 1e-3);
    EXPECT_EQ((*loading[0])["font"].str(), "fnt_30_cent_goth_b");
    EXPECT_EQ(scenario::instance(s0, "msg_no_internet"), nullptr);

    const Json& s1 = *r.states()[1];
    EXPECT_EQ(s1["screen"].str(), "rm_start");
    auto notes = scenario::instances(s1, "msg_no_internet");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ((*notes[0])["x"].num(), 480);
    EXPECT_EQ((*notes[0])["y"].num(), 720);
    EXPECT_EQ((*notes[0])["depth"].num(), -1000);
    const Json& t1 = *r.texts()[1];
    EXPECT_TRUE(scenario::has_text(t1, "Loading..."));
    auto msg = scenario::texts_equal(t1, "No Internet!##Check and Restart");
    ASSERT_EQ(msg.size(), 1u);
    EXPECT_EQ((*msg[0])["font"].str(), "fnt_24_cent_goth_b");
    EXPECT_EQ((*msg[0])["halign"].str(), "center");
    // The launch screen shows "Loaded" at its centre once an interstitial has loaded.
    auto loaded = scenario::texts_equal(t1, "Loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ((*loaded[0])["y"].num(), 720);
    // Back there ends the app, by the key or by the back control, which shows where it answers.
    const Json* back = scenario::instance(s1, "backspace");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE((*back)["visible"].flag());
    // The tap is turned into script text here, while the state that back points into still exists;
    // the next line replaces r.
    const std::string tap_back = scenario::tap({(*back)["x"].num(), (*back)["y"].num()});
    // Each run is a new launch with the same files and the same --offline option. The 200 frames
    // go past the usual switch at 186, so back is tried on a launch screen that would otherwise
    // have gone.
    r = app.run("frames 200\nkey back\nframes 2\n");
    EXPECT_TRUE(r.ended());
    r = app.run("frames 200\n" + tap_back + "frames 2\n");
    EXPECT_TRUE(r.ended());
}

}  // namespace
