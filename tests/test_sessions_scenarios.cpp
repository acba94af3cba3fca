// The practices driven through the headless script driver, from the main menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/scenario.hpp"

using scenario::App;
using scenario::Json;
using scenario::Result;

namespace {

namespace main_menu = scenario::main_menu;
namespace med_menu = scenario::med_menu;

// Each string is a script fragment that taps a point on one particular screen, so the order of
// joining matters: kWhiteLight, kCandle, kBreathing and kCleanAll work only after kToMedMenu, and
// chakra_button() only after kToChakraMenu.
const std::string kToChakraMenu = scenario::tap(main_menu::chakra_cleaning);
const std::string kToMedMenu = scenario::tap(main_menu::meditation);
const std::string kToReiki14 = scenario::tap(main_menu::reiki_14);
const std::string kToReiki24 = scenario::tap(main_menu::reiki_24);
const std::string kWhiteLight = scenario::tap(med_menu::white_light);
const std::string kCandle = scenario::tap(med_menu::candle);
const std::string kBreathing = scenario::tap(med_menu::breathing);
const std::string kCleanAll = scenario::tap(med_menu::clean_all);
std::string chakra_button(int n) { return scenario::tap(scenario::chakra_menu::chakra(n)); }
// The breath settings' Continue, and a point above their rows where nothing answers.
const std::string kStartBreathing = scenario::tap({480, 1400});
const std::string kAboveTheRows = scenario::tap({480, 200});

// The bottom inset on a 1080 x 1920 display: the 150-pixel banner in view units.
const double kInset = 150.0 * std::floor(960.0 * 1920 / 1080) / 1920;
// 960 x 1920 / 1080 is 1706.67, half of it 853.33, so the view starts at -133.33, above the room's
// zero. Distances measured from the top of the view are therefore longer than the plain y
// coordinate.
const double kViewY = 720 - 960.0 * 1920 / 1080 / 2;  // centred with the unrounded height

// Every test gets an App of its own with the intro already skipped. Files written through
// settings() or write_file() have to be in place before run(), which plays the whole script before
// it returns.
struct Session : ::testing::Test {
    App app;
    void SetUp() override { app.skip_intro(); }
    // Settings as stored by the settings screen.
    void settings(double loop, double med, double vol_bell = 0.7) {
        // `loop` is in seconds and `med` in minutes: settings(10, 2) gives a first step after 600
        // frames and a countdown that starts at 2:0.
        app.write_file("data.ini", "[time]\nloop=" + std::to_string(loop) + "\nmed=" + std::to_string(med) +
                                       "\n[vol]\nvol_mus=0.7\nvol_bell=" + std::to_string(vol_bell) +
                                       "\nvol_voice=0.7\n");
    }
    // The script continues from the main menu, five frames after reaching it. A bad exit code is
    // reported with the error output but does not stop the test, so the checks after it still run.
    Result run(const std::string& path_and_script) {
        Result r = app.run(scenario::to_main_menu() + "frames 5\n" + path_and_script);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r;
    }
};

// `i` counts the `state` commands of the script from 0, in order. Adding one in the middle of a
// script shifts every later index.
const Json& state(const Result& r, std::size_t i) { return *r.states().at(i); }
double frame_of(const Json& s) { return s["frame"].num(); }
// A missing object fails the test but still yields an empty value, so the caller can go on
// indexing. That value is static because a reference to it is returned.
const Json& fields(const Json& s, const std::string& object) {
    const Json* in = scenario::instance(s, object);
    EXPECT_NE(in, nullptr) << object;
    static const Json none;
    return in ? (*in)["fields"] : none;
}
// Returns -1 when the sound has no voice, so a check for a gain near 0 passes only if the voice
// still exists and is silent. With several voices, only the first is read.
double gain(const Json& s, const std::string& sound) {
    auto v = scenario::voices(s, sound);
    return v.empty() ? -1 : (*v.front())["gain"].num();
}
std::string countdown(const Json& texts) {
    // The last of the five outlined copies is the grey lettering.
    std::string last;
    // The countdown is recognised by its looks alone: left-aligned, with a red channel of 128. If
    // nothing matches, the result is an empty string.
    for (const Json& t : texts["texts"].a)
        if (t["halign"].str() == "left" && t["colour"][0].num() == 128) last = t["text"].str();
    return last;
}
std::vector<double> colour(const Json& c) { return {c[0].num(), c[1].num(), c[2].num()}; }

}  // namespace

// The states are taken 0, 30, 60, 600, 3600, 4801 and 5101 frames after entry. The closing 5000
// frames carry the script to 10101, past the expected end at 7560.
TEST_F(Session, WhiteLightMovesDownTheChakrasAndTheAppEndsOnTime) {
    settings(10, 2);
    Result r = run(std::string(kToMedMenu) + "frames 5\n" + kWhiteLight +
                   "state\ntexts\n"          // entry
                   "frames 30\nstate\n"      // half the music fade
                   "frames 30\nstate\ntexts\n"  // one second
                   "frames 540\nstate\n"     // first step, 10 s in
                   "frames 3000\nstate\n"    // 60 s: the root
                   "frames 1201\nstate\n"    // brightening started at 80 s
                   "frames 300\nstate\n"
                   "frames 5000\n");
    const Json& entry = state(r, 0);
    // Later frame numbers are compared relative to this one, so the time spent in the menus does
    // not matter.
    const double f0 = frame_of(entry);
    EXPECT_EQ(entry["screen"].str(), "rm_meditation");
    EXPECT_FALSE(entry["device"]["screen_sleep"].flag());
    ASSERT_EQ(scenario::voices(entry, "snd_mus_10").size(), 1u);
    EXPECT_TRUE((*scenario::voices(entry, "snd_mus_10")[0])["loop"].flag());
    EXPECT_LT(gain(entry, "snd_mus_10"), 0.05);
    // The fade runs over 60 frames up to the stored music volume of 0.7, so half-way the gain is
    // 0.35.
    EXPECT_NEAR(gain(state(r, 1), "snd_mus_10"), 0.35, 0.05);
    EXPECT_NEAR(gain(state(r, 2), "snd_mus_10"), 0.7, 1e-6);
    // The seconds are not padded with a zero: two full minutes read 2:0.
    EXPECT_EQ(countdown(*r.texts()[0]), "2:0");
    EXPECT_EQ(countdown(*r.texts()[1]), "1:59");

    const Json& g0 = entry["global"];
    EXPECT_EQ(colour(g0["cc1"]), (std::vector<double>{128, 0, 128}));
    // 760 - 432 + 133.33 = 461.33, the fall from the top of the view to the crown. At 5 units a
    // frame a beam needs 92.27 frames for it, and that is its life.
    const double crown = 760 - 432 - kViewY;
    EXPECT_NEAR(g0["max_life1"].num(), crown / 5, 1e-9);
    EXPECT_EQ(g0["part_sys"]["depth"].num(), -100);
    EXPECT_GT(state(r, 2)["global"]["part_sys"]["count"].num(), 20);

    const Json& step1 = state(r, 3);
    // One step moves the light down by 128, which also lengthens the beams' life: (461.33 + 128) /
    // 5 = 117.87 frames.
    EXPECT_EQ(fields(step1, "body_white_light_med")["_dd"].num(), 128);
    EXPECT_EQ(colour(step1["global"]["cc1"]), (std::vector<double>{100, 0, 255}));
    EXPECT_NEAR(step1["global"]["max_life1"].num(), (crown + 128) / 5, 1e-9);
    EXPECT_EQ(fields(step1, "body_white_light_med")["_create_wc"].num(), 0);

    const Json& root = state(r, 4);
    // Six steps of 10 seconds have passed, and 6 x 128 = 768. Seven chakras need only six moves.
    EXPECT_EQ(fields(root, "body_white_light_med")["_dd"].num(), 768);
    EXPECT_EQ(colour(root["global"]["cc1"]), (std::vector<double>{255, 0, 0}));
    EXPECT_EQ(fields(root, "body_white_light_med")["_r"].num(), 0);

    // This state is taken at frame 4801, one frame after the 80-second mark, so the value has only
    // just left 0.
    EXPECT_GT(fields(state(r, 5), "body_white_light_med")["_r"].num(), 0);
    EXPECT_EQ(colour(fields(state(r, 6), "body_white_light_med")["my_color"]), (std::vector<double>{255, 255, 255}));

    ASSERT_TRUE(r.ended());
    // Two minutes are 7200 frames; another 60 and then 300 follow before the app ends.
    EXPECT_EQ((*r.app_end())["frame"].num(), f0 + 2 * 3600 + 60 + 300);
}

// With a one-minute session the closing moment is 3600 + 60 + 300 = 3960 frames after entry, the
// same sum as in the white light test. Here the app stays open at that moment and only allows the
// screen to sleep, so the states at 3959 and 3960 bracket the change.
TEST_F(Session, CandleOnIosLetsTheScreenSleepAndStays) {
    settings(180, 1);
    app.os = "ios";
    Result r = run(std::string(kToMedMenu) + "frames 5\n" + kCandle +
                   "state\nframes 3959\nstate\nframes 1\nstate\nframes 600\nstate\ntexts\n");
    const double f0 = frame_of(state(r, 0));
    EXPECT_GT(state(r, 0)["global"]["pt_cand"].flag(), 0);
    EXPECT_GT(state(r, 1)["global"]["part_sys"]["count"].num(), 900);  // ten flames a frame
    EXPECT_FALSE(state(r, 1)["device"]["screen_sleep"].flag());
    EXPECT_EQ(frame_of(state(r, 2)), f0 + 3960);
    EXPECT_TRUE(state(r, 2)["device"]["screen_sleep"].flag());
    EXPECT_FALSE(r.ended());
    EXPECT_EQ(state(r, 3)["screen"].str(), "rm_meditation");
    // The voice is still there at zero gain; a stopped one would give -1 and fail.
    EXPECT_NEAR(gain(state(r, 3), "snd_mus_10"), 0, 1e-9);
    // The farewell is drawn in the same place and grey as the countdown, so the same helper finds
    // it.
    EXPECT_EQ(countdown(*r.texts()[0]), "Bless You");
}

// The states fall 0, 59, 60, 100 and 130 frames after entry, and the last one three frames after
// the back key.
TEST_F(Session, OneChakraStartsItsMixLateAndLeavesItsNumbersInMemory) {
    Result r = run(std::string(kToChakraMenu) + "frames 5\n" + chakra_button(4) +
                   "state\nframes 59\nstate\nframes 1\nstate\nframes 40\nstate\nframes 30\nstate\n"
                   "key back\nframes 3\nstate\n");
    const Json& entry = state(r, 0);
    EXPECT_EQ(entry["screen"].str(), "rm_chakra_open");
    EXPECT_TRUE(entry["sounds"].a.empty());
    const Json& ch = *scenario::instance(entry, "ch_open");
    EXPECT_EQ(ch["sprite"].str(), "spr_chk_04");
    // The chakras are 128 apart, counted upwards from the root at 2064, so the fourth is at 1680.
    EXPECT_EQ(ch["y"].num(), 2064 - 3 * 128);
    EXPECT_EQ(colour(entry["global"]["cc1"]), (std::vector<double>{0, 255, 0}));
    EXPECT_EQ(entry["global"]["music"].str(), "snd_mix_04");
    EXPECT_EQ(entry["global"]["music_select"].num(), 4);
    EXPECT_TRUE(entry["global"]["pt_chkra_clean"].flag());

    EXPECT_TRUE(state(r, 1)["sounds"].a.empty());  // silent for the first 60 frames
    EXPECT_LT(gain(state(r, 2), "snd_mix_04"), 0.05);
    EXPECT_NEAR((*scenario::instance(state(r, 3), "ch_open"))["image_alpha"].num(), 1, 1e-9);
    // Seventy frames after the mix started, its fade is over.
    EXPECT_NEAR(gain(state(r, 4), "snd_mix_04"), 0.7, 1e-6);
    // 130 frames give 13 puffs, and none has died yet because a puff lives at least 150 frames.
    EXPECT_GE(state(r, 4)["global"]["part_sys"]["count"].num(), 13);  // a puff every 10 frames

    const Json& left = state(r, 5);
    EXPECT_EQ(left["screen"].str(), "rm_chakra_open_menu");
    // Leaving swaps the mix for the music and bell of the same number. The choice stays in the
    // global state only: the stored file gets no music entry.
    EXPECT_EQ(left["global"]["music"].str(), "snd_mus_04");
    EXPECT_EQ(left["global"]["bell"].str(), "snd_bell_04");
    EXPECT_TRUE(left["global"]["part_sys"].is_null());
    EXPECT_EQ(scenario::ini_value(app.read_file("data.ini"), "music", "music"), "");
}

// At entry no chakra is chosen yet; the first one comes a frame later, and then one follows every
// 300 frames. State 0 is the entry, states 1 to 8 are the steps and state 9 is the menu after the
// back key.
TEST_F(Session, AllChakrasStepEveryBellIntervalAndStartAgainAtTheRoot) {
    settings(5, 21);
    std::string script = std::string(kToMedMenu) + "frames 5\n" + kCleanAll + "state\nframes 1\nstate\n";
    for (int k = 1; k <= 7; ++k) script += "frames 300\nstate\n";
    script += "key back\nframes 3\nstate\n";
    Result r = run(script);
    EXPECT_EQ(state(r, 0)["global"]["chakra"].num(), 0);
    EXPECT_TRUE(state(r, 0)["global"]["med_all_chk"].flag());
    const std::vector<std::vector<double>> colours = {{255, 0, 0},   {250, 120, 0}, {150, 150, 0}, {0, 255, 0},
                                                      {50, 100, 155}, {100, 0, 255}, {255, 0, 255}};
    for (int k = 0; k < 8; ++k) {
        const Json& s = state(r, 1 + k);
        // The eighth step wraps round: k = 7 gives 7 % 7 + 1 = 1, the root again.
        const int n = k % 7 + 1;
        const std::string mix = "snd_mix_0" + std::to_string(n);
        SCOPED_TRACE("step " + std::to_string(k));
        EXPECT_EQ(s["global"]["chakra"].num(), n);
        EXPECT_EQ(s["global"]["music"].str(), mix);
        EXPECT_EQ(colour(s["global"]["cc1"]), colours[n - 1]);
        EXPECT_EQ((*scenario::instance(s, "ch_open"))["y"].num(), 2064 - 128 * (n - 1));
        EXPECT_EQ((*scenario::instance(s, "ch_open"))["sprite"].str(), "spr_chk_0" + std::to_string(n));
        ASSERT_EQ(s["sounds"].size(), 1u);  // the previous mix stopped, this one restarted
        EXPECT_EQ(s["sounds"][0]["sound"].str(), mix);
        // The selected music stays at 10 while the mixes change, and snd_mus_10 is what the menu
        // gets back on leaving.
        EXPECT_EQ(s["global"]["music_select"].num(), 10);
    }
    const Json& left = state(r, 9);
    EXPECT_EQ(left["screen"].str(), "rm_med_menu");
    EXPECT_EQ(left["global"]["music"].str(), "snd_mus_10");
}

// With a 5-second interval a position lasts 300 frames. The states fall 0, 299, 300, 1800 and 1801
// frames after entry, the last one after a press of the right key.
TEST_F(Session, ReikiRingsABellPerPositionAndEndsWithTheSequence) {
    settings(5, 21, 0.4);
    std::string script = std::string(kToReiki24) + "state\ntexts\nframes 299\nstate\nframes 1\nstate\ntexts\n"
                         "frames 1500\nstate\ntexts\nkey right\nframes 1\nstate\ntexts\n";
    Result r = run(script + "frames 20000\n");
    const double f0 = frame_of(state(r, 0));
    auto shown = [&](std::size_t i) { return fields(state(r, i), "body_reiki"); };
    EXPECT_EQ(shown(0)["_max_points"].num(), 24);
    EXPECT_EQ(shown(0)["_reiki_point"].num(), 1);
    EXPECT_TRUE(scenario::has_text(*r.texts()[0], "Put your hands on your"));
    EXPECT_TRUE(scenario::has_text(*r.texts()[0], "Eyes"));
    EXPECT_TRUE(scenario::voices(state(r, 1), "snd_bell_10").empty());
    EXPECT_EQ(shown(2)["_reiki_point"].num(), 2);
    // The bell uses the stored bell volume, set to 0.4 here so that it cannot be mistaken for the
    // 0.7 of the music and voice.
    EXPECT_NEAR(gain(state(r, 2), "snd_bell_10"), 0.4, 1e-3);
    EXPECT_FALSE(scenario::voices(state(r, 2), "snd_bell_10")[0]->operator[]("loop").flag());
    EXPECT_TRUE(scenario::has_text(*r.texts()[1], "Temples"));
    // 1800 / 300 = 6 moves from position 1 lead to 7.
    EXPECT_EQ(shown(3)["_reiki_point"].num(), 7);
    EXPECT_TRUE(scenario::has_text(*r.texts()[2], "Thyroid and Thymus Gland"));
    EXPECT_EQ(shown(3)["_hx2"].num(), 480 + 10);
    EXPECT_EQ(shown(4)["_reiki_point"].num(), 8);  // moved on at once, with a bell
    EXPECT_TRUE(scenario::has_text(*r.texts()[3], "Heart Chakra"));
    ASSERT_TRUE(r.ended());
    // The end is counted from entry as 24 full positions plus 360 frames. Moving on early with the
    // key does not bring it forward.
    EXPECT_EQ((*r.app_end())["frame"].num(), f0 + 24 * 300 + 60 + 300);
}

// The first caption is read before any key, and 13 releases then show positions 2 to 14. The whole
// script takes far fewer than 300 frames, so the timer never moves a position by itself.
TEST_F(Session, ReikiCaptionsAndTheLastPosition) {
    settings(5, 21);
    std::string script = std::string(kToReiki14) + "texts\n";
    for (int k = 0; k < 13; ++k) script += "key right\nframes 1\ntexts\n";
    script += "key right\nframes 1\nstate\n";
    Result r = run(script);
    const char* captions[14] = {"Eyes and Temples", "Ears and Jaws", "Forehead and Back of the Head",
                                "Throat and Heart Chakra", "Lungs", "Solar Plexus and Hara Chakra",
                                "Liver and Pancreas", "Root Chakra", "Knees", "Feet Soles and Ankles",
                                "Neck and Shoulders Back", "Heart and Solar Plexus Back", "Kidneys Back",
                                "Hara and Root Chakra Back"};
    // The count has to be right before the loop below indexes all 14 captions.
    ASSERT_EQ(r.texts().size(), 14u);
    for (int k = 0; k < 14; ++k) EXPECT_TRUE(scenario::has_text(*r.texts()[k], captions[k])) << k + 1;
    const Json& last = state(r, 0);
    EXPECT_EQ(fields(last, "body_reiki")["_reiki_point"].num(), 14);  // a release there stays
    // Thirteen moves and the release at the last position each ring a bell, 14 in all. They are so
    // close together that every voice is still sounding.
    EXPECT_EQ(scenario::voices(last, "snd_bell_10").size(), 14u);
}

TEST_F(Session, BreathSettingsAreEditedAndStored) {
    // The rows are centred on what the banner leaves free: 720 - 133.28 / 2 = 653.36. They lie 128
    // apart around that height, with the plus at x = 800 and the minus at x = 160.
    const double y = 720 - kInset / 2;
    auto row = [&](int i, double x) {
        const double off[4] = {-192, -64, 64, 192};
        return scenario::tap({x, y + off[i]});
    };
    Result r = run(std::string(kToMedMenu) + "frames 5\n" + kBreathing + "frames 10\ntexts\n" + row(0, 800) +
                   "state\n" + row(1, 160) + row(1, 160) + "state\ntexts\n" +
                   kAboveTheRows + "state\n");
    EXPECT_TRUE(scenario::has_text(*r.texts()[0], "Breath Settings"));
    // With no stored file all four durations start at 3 seconds, and the 12 checked next is their
    // sum.
    EXPECT_EQ(scenario::texts_equal(*r.texts()[0], "3 sec").size(), 4u);
    EXPECT_TRUE(scenario::has_text(*r.texts()[0], "12"));
    EXPECT_EQ(fields(state(r, 0), "breathing_setting")["_in"].num(), 4);
    EXPECT_EQ(fields(state(r, 1), "breathing_setting")["_hold_in"].num(), 2);  // stops at 2
    EXPECT_TRUE(scenario::has_text(*r.texts()[1], "2 sec"));
    // The total is 12 again, since 4 + 2 + 3 + 3 has gained a second in one row and lost it in
    // another.
    EXPECT_TRUE(scenario::has_text(*r.texts()[1], "12"));
    const std::string ini = app.read_file("breath.ini");
    EXPECT_EQ(scenario::ini_value(ini, "air", "in"), "4");
    EXPECT_EQ(scenario::ini_value(ini, "air", "holdin"), "2");
    EXPECT_EQ(scenario::ini_value(ini, "air", "out"), "3");
    EXPECT_EQ(scenario::ini_value(ini, "air", "holdout"), "3");
    EXPECT_EQ(state(r, 2)["screen"].str(), "rm_breathing_settings");

    // A minus tap at 2, or a tap between rows, still stores all four; elsewhere nothing is written.
    app.write_file("breath.ini", "[air]\nin=2\n");
    // The file holds only `in`, so finding `holdout` afterwards shows that the tap wrote the
    // defaults of the other rows as well.
    r = run(std::string(kToMedMenu) + "frames 5\n" + kBreathing + "frames 10\n" + row(0, 160));
    EXPECT_EQ(scenario::ini_value(app.read_file("breath.ini"), "air", "holdout"), "3");
    EXPECT_EQ(scenario::ini_value(app.read_file("breath.ini"), "air", "in"), "2");
    app.write_file("breath.ini", "");
    // y - 128 is midway between the first two rows, in the minus column. No duration changes, yet
    // the values are stored.
    r = run(std::string(kToMedMenu) + "frames 5\n" + kBreathing + "frames 10\n" + scenario::tap({160, y - 128}));
    EXPECT_EQ(scenario::ini_value(app.read_file("breath.ini"), "air", "in"), "3");
    app.write_file("breath.ini", "");
    // The centre column belongs to neither button, so the file stays empty.
    r = run(std::string(kToMedMenu) + "frames 5\n" + kBreathing + "frames 10\n" + scenario::tap({480, y}));
    EXPECT_EQ(app.read_file("breath.ini"), "");
}

// The states fall 0, 59, 60, 300, 301, 481, 662 and 842 frames after the start, each on or next to
// a change of phase. A breathing phase lasts one frame longer than its seconds, a hold exactly its
// seconds, which gives 241 + 180 + 181 + 180 = 782 frames a cycle.
TEST_F(Session, BreathingCyclePhasesBellsAndLength) {
    settings(180, 21, 0.3);
    app.write_file("breath.ini", "[air]\nin=4\nholdin=3\nout=3\nholdout=3\n");
    // Continue, then: Ready for 60 frames, in for 241, hold 180, out 181, hold 180.
    Result r = run(std::string(kToMedMenu) + "frames 5\n" + kBreathing + "frames 10\n" + kStartBreathing +
                   "state\nframes 59\nstate\nframes 1\nstate\nframes 240\nstate\nframes 1\nstate\n"
                   "frames 180\nstate\nframes 181\nstate\nframes 180\nstate\ntexts\n");
    auto body = [&](std::size_t i) { return fields(state(r, i), "breathing_body"); };
    EXPECT_EQ(state(r, 0)["screen"].str(), "rm_breathing");
    EXPECT_EQ(body(0)["_breath_txt"].str(), "Ready!");
    EXPECT_EQ(body(1)["_breath_txt"].str(), "Ready!");
    EXPECT_TRUE(scenario::voices(state(r, 1), "snd_bell_10").empty());
    // First frame of the in-breath: the bell, at the user's bell volume.
    EXPECT_EQ(body(2)["_breath_txt"].str(), "#Breathe#In");
    EXPECT_NEAR(gain(state(r, 2), "snd_bell_10"), 0.3, 1e-6);
    // The scale grows from 64 to 160 in 4 x 60 frames, which is 96 / 240 = 0.4 a frame, and the
    // first frame already counts.
    EXPECT_NEAR(body(2)["_scale"].num(), 64 + 0.4, 1e-9);
    EXPECT_NEAR(body(3)["_scale"].num(), 160, 1e-9);
    // The scale is full, but the phase has one frame left; the hold starts on the next.
    EXPECT_EQ(body(3)["_breath_txt"].str(), "#Breathe#In");
    EXPECT_EQ(body(4)["_breath_txt"].str(), "Hold");
    EXPECT_EQ(body(5)["_breath_txt"].str(), "#Breathe#Out");
    EXPECT_NEAR(body(6)["_scale"].num(), 64, 1e-9);
    EXPECT_EQ(body(6)["_breath_txt"].str(), "Hold");
    // 60 x 13 + 2 frames after the first in-breath began, the next one begins with its bell.
    EXPECT_EQ(frame_of(state(r, 7)) - frame_of(state(r, 2)), 60 * 13 + 2);
    EXPECT_EQ(body(7)["_breath_txt"].str(), "#Breathe#In");
    EXPECT_FALSE(body(7)["_bell"].flag());
    EXPECT_NEAR(body(7)["_scale"].num(), 64 + 0.4, 1e-9);
    EXPECT_TRUE(scenario::has_text(*r.texts()[0], "#Breathe#In"));
}

TEST_F(Session, BreathDurationsThatAreNoNumberOrTooShortStillCycle) {
    // A hold of 0 used to arm a timer that never fired; "soon" is no number.
    app.write_file("breath.ini", "[air]\nin=soon\nholdin=0\nout=1\nholdout=-4\n");
    Result r = run(std::string(kToMedMenu) + "frames 5\n" + kBreathing + "frames 10\ntexts\n" + kStartBreathing +
                   "state\nframes 2000\nstate\n");
    // Text that is no number falls back to the default of 3, while 0, 1 and -4 are raised to the
    // minimum of 2. That is why three rows show 2 seconds.
    EXPECT_TRUE(scenario::has_text(*r.texts()[0], "3 sec"));
    EXPECT_EQ(scenario::texts_equal(*r.texts()[0], "2 sec").size(), 3u);
    const Json& b = fields(state(r, 0), "breathing_body");
    EXPECT_EQ(b["_in"].num(), 3);
    EXPECT_EQ(b["_hold_in"].num(), 2);
    EXPECT_EQ(b["_out"].num(), 2);
    EXPECT_EQ(b["_hold_out"].num(), 2);
    // A cycle is 60 x 9 + 2 frames; 1940 frames after Ready the fourth is 314 frames in, past
    // its 181 frames of breathing in and 120 of holding: breathing out.
    const Json& later = fields(state(r, 1), "breathing_body");
    // Breathing out starts 181 + 120 = 301 frames into the cycle and lasts 121, so frame 314 is
    // well inside it.
    EXPECT_EQ(later["_breath_txt"].str(), "#Breathe#Out");
}
