// The settings screen driven headless: arrows, preview, sliders, mute, storage across launches
// and the way back. Positions are screen units for the fixed 1080x1920 display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/settings/settings.hpp"
#include "support/scenario.hpp"

namespace {

using scenario::Json;
using scenario::Pos;
using scenario::tap;
namespace main_menu = scenario::main_menu;

// From the main menu to the meditation menu, then its settings control.
const std::string kMenuToSettings = tap(main_menu::meditation) + "frames 2\n" + tap(scenario::kCorner) + "frames 3\n";
// The full path from launch to the settings screen. The last part is kept as its own string
// because the mute test needs to count the launch frames itself before it walks the menus.
const std::string kOpenSettings = scenario::to_main_menu() + kMenuToSettings;
// A solar-chakra session, from the main menu.
const std::string kSolarChakra = tap(main_menu::chakra_cleaning) + "frames 2\n" + tap(scenario::chakra_menu::chakra(3));

// Each setting has one row with an arrow at either end, so an arrow is addressed by pairing one of
// these two x values with a row's y.
constexpr int kLeft = 162, kRight = 798;
constexpr int kMusicRow = 741, kBellRow = 883, kMedRow = 1026, kLoopRow = 1168;
// The play control lies where the menus have the control that opens the settings, so the same tap
// means something different once the screen has changed.
constexpr Pos kPlay = scenario::kCorner, kBack = scenario::kBack, kMute{864, -61};
constexpr double kBarLeft = 250, kBarW = 460;  // the sliders' bar: 480 -/+ 230
constexpr int kMusicKnobY = 87, kBellKnobY = 229, kVoiceKnobY = 371;

// Turns a volume into the x of its knob, rounded to a whole unit so that it can be written into a
// press command. The default 0.7 gives 250 + 0.7 * 460 = 572.
int knob_x(double gain) { return static_cast<int>(std::lround(kBarLeft + gain * kBarW)); }

struct Settings : ::testing::Test {
    scenario::App app;
    Settings() { app.skip_intro(); }

    // Calls on the same app share its stored files, so a second call acts as a relaunch that reads
    // what the first one saved. The exit code is checked with EXPECT because gtest's ASSERT macros
    // only work in functions returning void.
    scenario::Result run(const std::string& script) {
        scenario::Result r = app.run(script);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r;
    }
    // Gives the value as the raw text in the file, so a comparison also pins how the number is
    // written. A key that was never stored comes back empty.
    std::string stored(const std::string& file, const std::string& section, const std::string& key) const {
        return scenario::ini_value(app.read_file(file), section, key);
    }
};

// The script must contain at least one state command, since back() on an empty list is undefined.
const Json& last_state(const scenario::Result& r) { return *r.states().back(); }
double global(const Json& s, const std::string& k) { return s["global"][k].num(); }
// The fallback is static because the function returns a reference, which would dangle if it
// pointed to a local value.
const Json& fields_of(const Json& s, const std::string& object) {
    const Json* i = scenario::instance(s, object);
    static const Json none;
    return i ? (*i)["fields"] : none;
}
const Json& inst(const Json& s, const std::string& object) {
    const Json* i = scenario::instance(s, object);
    static const Json none;
    return i ? *i : none;
}
std::size_t voice_count(const Json& s, const std::string& sound) { return scenario::voices(s, sound).size(); }

// --- arrows

struct ArrowCase {
    const char* name;
    // The whole content of data.ini before launch. An empty text leaves the defaults in force:
    // music 10 and an interval of 180 seconds in the cases below.
    const char* data_ini;
    Pos at;
    // Taps are made one after another, so music 9 tapped twice to the right goes through 10 and
    // wraps to 1.
    int taps;
    // Name of the value in the state's global object; section and key below say where the same
    // value must be stored.
    const char* field;
    double value;
    const char* section;
    const char* key;
    const char* shown;  // a text the panel then draws
};

// Music wraps within 1 to 10 and bell within 1 to 20, while the two times stop at their floors of
// 1 minute and 5 seconds. Each case checks the result in three places: live state, stored file and
// drawn text.
TEST_F(Settings, ArrowsWrapKeepTheirFloorsAndStoreAtOnce) {
    const ArrowCase cases[] = {
        {"music 10 right", "", {kRight, kMusicRow}, 1, "music_select", 1, "music", "music", "Music 1"},
        {"music 1 left", "[music]\nmusic=1\n", {kLeft, kMusicRow}, 1, "music_select", 10, "music", "music", "Music 10"},
        {"music 9 right twice", "[music]\nmusic=9\n", {kRight, kMusicRow}, 2, "music_select", 1, "music", "music",
         "Music 1"},
        {"bell 20 right", "[bell]\nbell=20\n", {kRight, kBellRow}, 1, "bell_select", 1, "bell", "bell", "Bell 1"},
        {"bell 1 left", "[bell]\nbell=1\n", {kLeft, kBellRow}, 1, "bell_select", 20, "bell", "bell", "Bell 20"},
        {"med 1 down", "[time]\nmed=1\n", {kLeft, kMedRow}, 1, "med_time", 1, "time", "med", "1 Min"},
        {"med 999 up", "[time]\nmed=999\n", {kRight, kMedRow}, 1, "med_time", 1000, "time", "med", "1000 Min"},
        // A fractional length edited into the file is taken whole on entry, so it never reaches 0.5.
        {"med 1.5 down", "[time]\nmed=1.5\n", {kLeft, kMedRow}, 1, "med_time", 1, "time", "med", "1 Min"},
        {"loop 5 down", "[time]\nloop=5\n", {kLeft, kLoopRow}, 1, "loop_time", 5, "time", "loop", "5 Sec"},
        // An interval off the 5-second grid still stops at the floor: 7 gives 5, not 2.
        {"loop 7 down", "[time]\nloop=7\n", {kLeft, kLoopRow}, 1, "loop_time", 5, "time", "loop", "5 Sec"},
        {"loop 180 down", "", {kLeft, kLoopRow}, 1, "loop_time", 175, "time", "loop", "2 Min 55 Sec"},
        {"loop 60 up", "[time]\nloop=60\n", {kRight, kLoopRow}, 1, "loop_time", 65, "time", "loop", "1 Min 5 Sec"},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own app, so a value stored by one case can't become the starting
        // point of the next.
        scenario::App a;
        a.skip_intro();
        // Has to be in place before run, because the launch reads its starting values from it.
        a.write_file("data.ini", c.data_ini);
        std::string script = kOpenSettings;
        for (int i = 0; i < c.taps; ++i) script += tap(c.at);
        // The extra frame after the last release lets the tap take effect before the state and the
        // texts are captured.
        script += "frames 1\nstate\ntexts\n";
        scenario::Result r = a.run(script);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(last_state(r)["screen"].str(), "rm_settings");
        EXPECT_EQ(global(last_state(r), c.field), c.value);
        // Compared as numbers, so the way the file writes them doesn't matter here. A key that was
        // never stored also fails the case, because stod throws on an empty text.
        EXPECT_EQ(std::stod(scenario::ini_value(a.read_file("data.ini"), c.section, c.key)), c.value);
        EXPECT_TRUE(scenario::has_text(*r.texts().back(), c.shown));
        // Guards the fractional case: stepping down from an untruncated 1.5 would show 0.5.
        EXPECT_FALSE(scenario::has_text(*r.texts().back(), "0.5 Min"));
    }
}

// A part that is zero is left out, as in 60 giving "1 Min", and minutes don't roll over into
// hours: 3605 is 60 * 60 + 5 and reads "60 Min 5 Sec".
TEST(SettingsText, IntervalReadsInMinutesAndSeconds) {
    const std::pair<double, const char*> cases[] = {
        {5, "5 Sec"}, {55, "55 Sec"}, {60, "1 Min"}, {65, "1 Min 5 Sec"}, {180, "3 Min"}, {3605, "60 Min 5 Sec"}};
    for (auto [s, text] : cases) EXPECT_EQ(app::interval_text(s), text) << s;
}

// --- previews

TEST_F(Settings, MusicArrowPlaysTheNewTrackFadingInAndRestartsTheCountdown) {
    // Four captures: on entry, at the release two seconds later, one frame after that, and after
    // the fade. The screen runs 60 frames to the second, so 120 frames are enough for the
    // countdown to fall visibly below 21 minutes.
    scenario::Result r = run(kOpenSettings + "state\nframes 120\n" + tap({kRight, kMusicRow}) +
                             "state\nframes 1\nstate\nframes 60\nstate\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_TRUE((*s[0])["sounds"].size() == 0) << "entering stops every sound";
    EXPECT_LT(fields_of(*s[1], "frame")["my_med_time"].num(), 21);
    const Json& next = *s[2];
    auto v = scenario::voices(next, "snd_mus_01");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE((*v[0])["loop"].flag());
    EXPECT_LT((*v[0])["gain"].num(), 0.1);  // fading in from 0
    EXPECT_EQ(voice_count(next, "snd_mus_10"), 0u);
    // Exactly 21 again, so the restart discards the two seconds already counted and no time has
    // yet been taken off in this frame.
    EXPECT_EQ(fields_of(next, "frame")["my_med_time"].num(), 21);
    EXPECT_EQ(inst(next, "play")["image_index"].num(), 0) << "still shows stopped";
    auto later = scenario::voices(*s[3], "snd_mus_01");
    ASSERT_EQ(later.size(), 1u);
    // A second after the track began, the gain has reached the default music volume and stays
    // there.
    EXPECT_NEAR((*later[0])["gain"].num(), 0.7, 1e-6);
}

TEST_F(Settings, BellArrowRingsTheNewBellAtItsVolumeThenEveryInterval) {
    // The default bell is 10, so one step to the right selects 11. The volume of 0.5 is chosen to
    // expose a double application, which would give 0.25.
    app.write_file("data.ini", "[time]\nloop=5\n[vol]\nvol_bell=0.5\n");
    // The ring comes the frame after the release; the next one 5 s (300 frames) after it.
    scenario::Result r = run(kOpenSettings + tap({kRight, kBellRow}) + "state\nframes 1\nstate\nframes 299\nstate\n" +
                             "frames 1\nstate\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(voice_count(*s[0], "snd_bell_11"), 0u);
    auto v = scenario::voices(*s[1], "snd_bell_11");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE((*v[0])["loop"].flag());
    EXPECT_NEAR((*v[0])["gain"].num(), 0.5, 1e-9) << "the bell's own volume, not applied twice";
    // Compared with the frame before instead of with a fixed count, because the first ring may
    // still be sounding when the second starts five seconds later.
    EXPECT_EQ(voice_count(*s[3], "snd_bell_11"), voice_count(*s[2], "snd_bell_11") + 1);
}

TEST_F(Settings, PlayStartsMusicAndBellAndStopEndsWithOneLastRing) {
    app.write_file("data.ini", "[time]\nloop=5\n");
    // One control both starts and stops, so the same tap is used twice in the script.
    const std::string play = tap(kPlay);
    // Rings at R+1 after the release R, then R+301; stopped at R+103.
    scenario::Result r = run(kOpenSettings + play + "frames 1\nstate\nframes 100\n" + play +
                             "state\nframes 197\nstate\nframes 1\nstate\nframes 299\nstate\nframes 1\nstate\n");
    // With the release at R, the captures fall at R+1, R+103, R+300, R+301, R+600 and R+601. The
    // pairs one frame apart pin a ring to its exact frame, or prove that none came.
    auto s = r.states();
    ASSERT_EQ(s.size(), 6u);
    const Json& playing = *s[0];
    EXPECT_EQ(inst(playing, "play")["image_index"].num(), 1);
    ASSERT_EQ(voice_count(playing, "snd_mus_10"), 1u);
    EXPECT_TRUE((*scenario::voices(playing, "snd_mus_10")[0])["loop"].flag());
    EXPECT_EQ(voice_count(playing, "snd_bell_10"), 1u);
    EXPECT_EQ(fields_of(playing, "frame")["my_med_time"].num(), 21);

    const Json& stopped = *s[1];  // 102 frames into the first interval
    EXPECT_EQ(inst(stopped, "play")["image_index"].num(), 0);
    // Stopping cuts the bell as well as the music, so the ring found later must be a new one and
    // not the tail of the first.
    EXPECT_EQ(stopped["sounds"].size(), 0u);
    EXPECT_EQ(fields_of(stopped, "play")["_play"].num(), 0);
    // The running interval still ends with its ring, 300 frames after the first, and that is all.
    EXPECT_EQ(voice_count(*s[2], "snd_bell_10"), 0u);
    EXPECT_EQ(voice_count(*s[3], "snd_bell_10"), 1u);
    EXPECT_EQ(voice_count(*s[3], "snd_mus_10"), 0u);
    // A further interval would end exactly between these two captures. The counts are compared
    // with each other because the last ring may still be audible in both.
    EXPECT_EQ(voice_count(*s[5], "snd_bell_10"), voice_count(*s[4], "snd_bell_10"));
}

TEST_F(Settings, MeditationArrowRestartsTheCountdownFromTheNewLength) {
    scenario::Result r = run(kOpenSettings + "frames 120\n" + tap({kRight, kMedRow}) + "state\nframes 1\nstate\n");
    auto s = r.states();
    EXPECT_LT(fields_of(*s[0], "frame")["my_med_time"].num(), 21);
    // One step above the default 21, and exact: the new length replaces the running count instead
    // of adding a minute to what was left.
    EXPECT_EQ(fields_of(*s[1], "frame")["my_med_time"].num(), 22);
}

// --- sliders

TEST_F(Settings, SliderFollowsTheFingerAndStoresAllThreeOnRelease) {
    const std::string press = "press " + std::to_string(knob_x(0.7)) + " " + std::to_string(kMusicKnobY) + "\n";
    // Start the music so its live gain shows; wait for its fade-in to end.
    scenario::Result r = run(kOpenSettings + tap(kPlay) + "frames 70\n" + press + "frames 1\nmove 400.7 300\n" +
                             "frames 1\nstate\nmove 2000 300\nframes 1\nstate\nrelease 2000 300\nframes 1\n" +
                             "state\ntexts\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 3u);
    const Json& mid = *s[0];
    // The finger is at 400.7 but the knob stops at 400, so the volume is 150 / 460, about 0.326.
    const double v = (400 - kBarLeft) / kBarW;  // the music knob takes whole units
    EXPECT_EQ(fields_of(mid, "vol_music_h")["press"].num(), 1);
    EXPECT_EQ(inst(mid, "vol_music_h")["x"].num(), 400);
    EXPECT_NEAR(global(mid, "vol_mus"), v, 1e-12);
    // The playing track takes the new volume within the frame, with no second fade.
    EXPECT_NEAR((*scenario::voices(mid, "snd_mus_10")[0])["gain"].num(), v, 1e-9);

    const Json& past = *s[1];  // beyond the bar's right end
    // The finger at 2000 is far past the bar, so the volume stays at 100 and the knob at 250 + 460
    // = 710.
    EXPECT_EQ(fields_of(past, "vol_music_h")["my_vol"].num(), 100);
    EXPECT_EQ(inst(past, "vol_music_h")["x"].num(), kBarLeft + kBarW);

    const Json& done = *s[2];
    EXPECT_EQ(fields_of(done, "vol_music_h")["press"].num(), 0);
    EXPECT_EQ(stored("data.ini", "vol", "vol_mus"), "1");
    // These two sliders were never touched; their defaults appear in the file because one release
    // writes all three volumes.
    EXPECT_EQ(stored("data.ini", "vol", "vol_bell"), "0.7");
    EXPECT_EQ(stored("data.ini", "vol", "vol_voice"), "0.7");
    EXPECT_EQ(voice_count(done, "snd_bell_10"), voice_count(past, "snd_bell_10")) << "the music slider rings nothing";
    EXPECT_TRUE(scenario::has_text(*r.texts().back(), "100"));
}

TEST_F(Settings, BellSliderRingsOnceOnLettingGoAndVoiceSliderTakesUnroundedX) {
    const std::string bell = std::to_string(knob_x(0.7)) + " " + std::to_string(kBellKnobY);
    const std::string voice = std::to_string(knob_x(0.7)) + " " + std::to_string(kVoiceKnobY);
    // The bell knob is pulled past the left end to -50, which clamps its volume to 0; the voice
    // knob is then dragged to a half unit. One capture is taken before the bell is released, one
    // after it, and one after the voice release.
    scenario::Result r = run(kOpenSettings + "press " + bell + "\nframes 1\nmove -50 229\nframes 1\nstate\n" +
                             "release -50 229\nframes 1\nstate\npress " + voice + "\nframes 1\nmove 400.5 371\n" +
                             "frames 1\nrelease 400.5 371\nframes 1\nstate\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 3u);
    // Dragging alone is silent; the ring waits for the release.
    EXPECT_EQ(voice_count(*s[0], "snd_bell_10"), 0u);
    auto rung = scenario::voices(*s[1], "snd_bell_10");
    ASSERT_EQ(rung.size(), 1u);
    EXPECT_EQ((*rung[0])["gain"].num(), 0) << "at the volume just set";
    EXPECT_EQ(stored("data.ini", "vol", "vol_bell"), "0");
    // Unlike the music knob, this one keeps the half unit: 150.5 / 460 instead of 150 / 460.
    EXPECT_NEAR(global(*s[2], "vol_voice"), (400.5 - kBarLeft) / kBarW, 1e-12);
    EXPECT_EQ(voice_count(*s[2], "snd_bell_10"), voice_count(*s[1], "snd_bell_10")) << "the voice slider rings nothing";
    // Exact equality on purpose: the stored text must carry enough digits to read back as the same
    // double.
    EXPECT_EQ(std::stod(stored("data.ini", "vol", "vol_voice")), global(*s[2], "vol_voice"));
}

// A last move and the lift in one frame: the knob keeps the last held position, and what is
// stored is what is heard (the music slider stores all three before the bell slider handles
// the same release).
TEST_F(Settings, LiftingTheFingerStoresTheVolumeTheDragLastSet) {
    const std::string bell = std::to_string(knob_x(0.7)) + " " + std::to_string(kBellKnobY);
    // Held at 365 the volume is 115 / 460 = 0.25. The move to 600 would give about 0.76, but it
    // shares its frame with the release and must not count.
    scenario::Result r = run(kOpenSettings + "press " + bell + "\nframes 1\nmove 365 229\nframes 1\n" +
                             "move 600 229\nrelease 600 229\nframes 1\nstate\n");
    const Json& s = last_state(r);
    EXPECT_EQ(inst(s, "vol_bell_h")["x"].num(), 365);
    EXPECT_NEAR(global(s, "vol_bell"), 0.25, 1e-12);
    // Fails if any write during the release stores a volume other than the one in memory.
    EXPECT_EQ(std::stod(stored("data.ini", "vol", "vol_bell")), global(s, "vol_bell"));
    auto rung = scenario::voices(s, "snd_bell_10");
    ASSERT_EQ(rung.size(), 1u);
    EXPECT_NEAR((*rung[0])["gain"].num(), 0.25, 1e-9);
}

TEST_F(Settings, ShownVolumeIsTheWholePercentage) {
    // 0.57 x 100 is 56.99999999999999 in doubles: still shown as 57. 0.709 shows 70.
    app.write_file("data.ini", "[vol]\nvol_mus=0.709\nvol_bell=0.57\nvol_voice=0\n");
    scenario::Result r = run(kOpenSettings + "texts\n");
    const Json& t = *r.texts().back();
    // Finds the percentage drawn beside a slider by its column, x 790, and its knob's height
    // within one unit. With no match it returns "?", which equals none of the expected texts.
    auto at = [&](int y) {
        for (const Json& e : t["texts"].a)
            if (e["x"].num() == 790 && std::fabs(e["y"].num() - y) < 1) return e["text"].str();
        return std::string("?");
    };
    EXPECT_EQ(at(kMusicKnobY), "70");
    // Plain truncation would show 56 here, while rounding to the nearest would turn the music
    // value above into 71, so both values are needed to pin the rule.
    EXPECT_EQ(at(kBellKnobY), "57");
    EXPECT_EQ(at(kVoiceKnobY), "0");
}

// --- mute

TEST_F(Settings, MuteSilencesTheAppAcrossARelaunch) {
    // The 70 frames let the fade-in finish, so the gain checked below is the settled 0.7.
    scenario::Result r = run(kOpenSettings + tap(kPlay) + "frames 70\n" + tap(kMute) + "frames 1\nstate\n");
    const Json& muted = last_state(r);
    EXPECT_EQ(fields_of(muted, "mute")["_play"].num(), 1);
    EXPECT_EQ(inst(muted, "mute")["image_index"].num(), 1);
    EXPECT_EQ(fields_of(muted, "mute")["master_gain"].num(), 0);
    // Every sound keeps its own gain; only the master is silent.
    EXPECT_NEAR((*scenario::voices(muted, "snd_mus_10")[0])["gain"].num(), 0.7, 1e-9);
    // The switch is kept in its own file, apart from data.ini, and "1" means muted.
    EXPECT_EQ(stored("music.ini", "data", "music"), "1");

    // The next launch is silent from its first frame, and the switch shows it.
    r = run("frames 1\nstate\nframes 189\n" + kMenuToSettings + "state\n");
    // The first capture is taken after a single frame, before any menu is reached, which is why
    // this launch counts its own frames instead of using the shared path.
    ASSERT_EQ(r.states().size(), 2u);
    EXPECT_EQ(fields_of(*r.states()[0], "mute_apply")["master_gain"].num(), 0);
    EXPECT_EQ(fields_of(*r.states()[1], "mute")["_play"].num(), 1);

    // This third launch starts muted from the stored "1", so a single tap turns the sound back on.
    r = run(kOpenSettings + tap(kMute) + "frames 1\nstate\n");
    EXPECT_EQ(fields_of(last_state(r), "mute")["master_gain"].num(), 1);
    EXPECT_EQ(stored("music.ini", "data", "music"), "0");
}

// --- storage and the way back

TEST_F(Settings, NextLaunchReadsBackEveryChoice) {
    const std::string voice = std::to_string(knob_x(0.7)) + " " + std::to_string(kVoiceKnobY);
    // Steps each choice once from its default: music 10 to 9, bell 10 to 11, length 21 to 22,
    // interval 180 to 185. The voice knob goes to 480, which is 230 / 460 = 0.5.
    run(kOpenSettings + tap({kLeft, kMusicRow}) + tap({kRight, kBellRow}) + tap({kRight, kMedRow}) +
        tap({kRight, kLoopRow}) + "press " + voice + "\nframes 1\nmove 480 371\nframes 1\nrelease 480 371\nframes 1\n");
    // This launch stops at the main menu, so the values must come from loading at launch and not
    // from opening the settings.
    scenario::Result r = run(scenario::to_main_menu() + "state\n");
    const Json& s = last_state(r);
    EXPECT_EQ(s["screen"].str(), "rm_main_menu");
    EXPECT_EQ(global(s, "music_select"), 9);
    // The sound's name has to be rebuilt from the stored number, with a leading zero below 10.
    EXPECT_EQ(s["global"]["music"].str(), "snd_mus_09");
    EXPECT_EQ(global(s, "bell_select"), 11);
    EXPECT_EQ(s["global"]["bell"].str(), "snd_bell_11");
    EXPECT_EQ(global(s, "med_time"), 22);
    EXPECT_EQ(global(s, "loop_time"), 185);
    EXPECT_EQ(global(s, "vol_voice"), 0.5);
    EXPECT_EQ(global(s, "vol_mus"), 0.7);
}

TEST_F(Settings, NextPracticePlaysTheChoiceNowAndAfterARelaunch) {
    const std::string music = std::to_string(knob_x(0.7)) + " " + std::to_string(kMusicKnobY);
    // Starts from the meditation menu, where the back control leads; the relaunch begins at the
    // main menu and needs the extra step added below.
    const std::string plain = tap(scenario::med_menu::simple) + "frames 70\nstate\n";
    const std::string meditation = tap(main_menu::meditation) + "frames 2\n" + plain;
    auto check = [](const Json& s) {
        EXPECT_EQ(s["screen"].str(), "rm_meditation");
        auto v = scenario::voices(s, "snd_mus_09");
        ASSERT_EQ(v.size(), 1u);
        EXPECT_TRUE((*v[0])["loop"].flag());
        EXPECT_NEAR((*v[0])["gain"].num(), 0.5, 1e-9);
        // The practice has already run for over a second, so the count is a little under 22; 0.05
        // minutes allows three seconds.
        EXPECT_NEAR(fields_of(s, "frame")["my_med_time"].num(), 22, 0.05);
    };
    // Picks track 9, 22 minutes and a music volume of 0.5, then leaves and starts a practice in
    // the same launch, before any file has been read again.
    scenario::Result r = run(kOpenSettings + tap({kLeft, kMusicRow}) + tap({kRight, kMedRow}) + "press " + music +
                             "\nframes 1\nmove 480 87\nframes 1\nrelease 480 87\nframes 1\n" + tap(kBack) +
                             "frames 2\n" + plain);
    check(last_state(r));
    r = run(scenario::to_main_menu() + meditation);
    check(last_state(r));
}

TEST_F(Settings, ShowsAndStepsFromTheChakraSessionsSelection) {
    // Solar chakra alone, then back to its menu and into the settings; the file keeps 10.
    scenario::Result r = run(scenario::to_main_menu() + kSolarChakra + "frames 120\nkey back\nframes 5\n" +
                             tap(scenario::kCorner) + "frames 3\ntexts\n" + tap({kRight, kMusicRow}) +
                             "frames 1\nstate\n");
    EXPECT_TRUE(scenario::has_text(*r.texts().back(), "Music 3"));
    EXPECT_TRUE(scenario::has_text(*r.texts().back(), "Bell 3"));
    // The step starts from the session's 3 and gives 4; starting from the default 10 would have
    // wrapped to 1.
    EXPECT_EQ(global(last_state(r), "music_select"), 4);
    EXPECT_EQ(stored("data.ini", "music", "music"), "4");
    // An arrow stores only its own choice, so the bell number left by the session stays out of the
    // file.
    EXPECT_EQ(stored("data.ini", "bell", "bell"), "");
}

// The settings can be opened from two menus, and both are tried so that a fixed return target
// would fail one of them.
TEST_F(Settings, BackReturnsToTheScreenItWasOpenedFrom) {
    // From the meditation menu, by the back control.
    scenario::Result r = run(kOpenSettings + "state\n" + tap(kBack) + "frames 2\nstate\n");
    EXPECT_EQ((*r.states()[0])["screen"].str(), "rm_settings");
    EXPECT_EQ(last_state(r)["screen"].str(), "rm_med_menu");
    // From the chakra menu, by the device's back key.
    r = run(scenario::to_main_menu() + tap(main_menu::chakra_cleaning) + "frames 2\n" + tap(scenario::kCorner) +
            "frames 3\nstate\nkey back\nframes 2\nstate\n");
    EXPECT_EQ((*r.states()[0])["screen"].str(), "rm_settings");
    EXPECT_EQ(last_state(r)["screen"].str(), "rm_chakra_open_menu");
}

}  // namespace
