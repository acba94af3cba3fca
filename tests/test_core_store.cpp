// The settings store's defaults and range rules, and the sound tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/core/global_state.hpp"
#include "app/core/settings_store.hpp"
#include "support/app_world.hpp"
#include "support/scenario.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace app;

// Checks how raw stored numbers become usable settings, how settings and counters travel through
// ini files, and how the chosen sound numbers become sound names. The range tests pass tables of
// stored and expected values straight to sanitise. The file tests work in a temporary folder: an
// IniStore is opened on it, a SettingsStore over that reads or writes by key, and the ini text is
// then checked apart from the store. A store that writes sits in an inner block, so it is
// destroyed before its file is read. Counters and sound names pass through the GlobalState held by
// a StateWorld.
TEST(CoreStore, RangeRules) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Three rules are mixed in the table. A choice out of range falls back to its default (quiz 9
    // reads 2), a finite volume is clamped to 0..1 (1.7 reads 1), and a positive duration that is
    // too short is raised (loop 2 reads 5). Infinity counts as no number at all, so a volume of
    // -inf reads 0.7 and not 0.
    struct Case {
        // If a key function returns by value, the temporary lives as long as the array only
        // because Case is a brace-initialised aggregate. Giving Case a constructor would end that.
        const IniKey& key;
        double stored, read;
    } cases[] = {
        {keys::quiz, 5, 5},         {keys::quiz, 1, 2},          {keys::quiz, 9, 2},
        {keys::quiz, 4.5, 2},       {keys::quiz, nan, 2},        {keys::music, 10, 10},
        {keys::music, 0, 10},       {keys::music, 11, 10},       {keys::music, 1, 1},
        {keys::bell, 20, 20},       {keys::bell, 21, 10},        {keys::bell, -3, 10},
        {keys::time_loop, 45, 45},  {keys::time_loop, 0, 180},   {keys::time_loop, -5, 180},
        {keys::time_loop, 2, 5},    {keys::time_med, 0, 21},     {keys::time_med, 1, 1},
        {keys::time_med, inf, 21},  {keys::vol_mus, 1.7, 1},     {keys::vol_bell, -0.2, 0},
        {keys::vol_voice, 0.35, 0.35}, {keys::vol_mus, -inf, 0.7}, {keys::update_month, 13, 0},
        {keys::help_show, 2, 0},    {keys::help_show, 1, 1},     {keys::try_key(3), -1, 0},
        {keys::td_score_key(0), 12, 12}, {keys::air_holdin, 0, 2}, {keys::rate_count, 41, 41},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitise(c.key, c.stored), c.read) << c.key.section << "/" << c.key.key << " = " << c.stored;
}

// The durations: a positive value below the least the arrows reach reads as that least; one
// that is not positive, or not a number, reads as the default.
TEST(CoreStore, DurationsBelowTheirFloorReadAsTheFloor) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // However small, a positive value goes to the floor: 1e-9 reads 5, while 0 reads 180.
    // Fractions above the floor are kept, so 2.5 stays 2.5.
    struct Case {
        const IniKey& key;
        double stored, read;
    } cases[] = {
        {keys::time_loop, 3, 5},     {keys::time_loop, 4.999, 5}, {keys::time_loop, 5, 5},
        {keys::time_loop, 7, 7},     {keys::time_loop, 1e-9, 5},  {keys::time_loop, 0, 180},
        {keys::time_loop, -3, 180},  {keys::time_loop, nan, 180}, {keys::time_med, 0.5, 1},
        {keys::time_med, 1, 1},      {keys::time_med, 2.5, 2.5},  {keys::time_med, -0.5, 21},
        {keys::time_med, 0, 21},     {keys::time_med, nan, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitise(c.key, c.stored), c.read) << c.key.key << " = " << c.stored;
}

class CoreStoreFiles : public ::testing::Test {
protected:
    support::StateWorld sw;
    support::TempDir tmp{"stillpoint-store"};
    // Bound from tmp, so it must stay declared after it: members are initialised in declaration
    // order.
    const std::filesystem::path& dir = tmp.path();
    void put(const char* name, const char* text) { tmp.write(name, text); }
    std::string get(const char* name) { return tmp.read(name); }
};

TEST_F(CoreStoreFiles, MissingFileReadsDefaultsAndIsNotCreated) {
    rt::IniStore ini(dir);
    {
        SettingsStore s(ini, keys::data_ini);
        EXPECT_EQ(s.read(keys::time_loop), 180);
        EXPECT_EQ(s.read(keys::time_med), 21);
        EXPECT_EQ(s.read(keys::vol_voice), 0.7);
        EXPECT_EQ(s.read(keys::music), 10);
        EXPECT_EQ(s.read(keys::bell), 10);
        EXPECT_EQ(s.read(keys::quiz), 2);
    }
    {
        SettingsStore s(ini, keys::rate_ini);
        EXPECT_EQ(s.read(keys::update_update), "done");
        EXPECT_EQ(s.read(keys::update_month), 0);
    }
    // Both stores are gone by now, so neither reading nor closing a store may create its file.
    EXPECT_FALSE(std::filesystem::exists(dir / "data.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir / "rate.ini"));
}

TEST_F(CoreStoreFiles, BadValueReadsDefaultWhileItsNeighboursAndUnknownLinesSurviveARewrite) {
    // Mixes CRLF endings, spaces around one equals sign, two unusable numbers, an unknown section
    // and a line that is no key at all.
    put("data.ini", "; kept comment\r\n[vol]\r\nvol_mus = abc\r\nvol_bell=0.25\r\n[music]\r\nmusic=nan\r\n"
                    "[other]\r\nmine=42\r\ngarbage line\r\n");
    rt::IniStore ini(dir);
    {
        SettingsStore s(ini, keys::data_ini);
        EXPECT_EQ(s.read(keys::vol_mus), 0.7);
        EXPECT_EQ(s.read(keys::vol_bell), 0.25);
        EXPECT_EQ(s.read(keys::music), 10);
        // An unrelated write is what forces the rewrite; without it the checks below would only
        // see the text put there above. The file has no [time] section yet, so one has to be
        // added.
        s.write(keys::time_day, 6);
    }
    const std::string text = get("data.ini");
    EXPECT_EQ(scenario::ini_value(text, "vol", "vol_bell"), "0.25");
    // The default is used for reading only and does not replace the bad text.
    EXPECT_EQ(scenario::ini_value(text, "vol", "vol_mus"), "abc");
    EXPECT_EQ(scenario::ini_value(text, "other", "mine"), "42");
    EXPECT_EQ(scenario::ini_value(text, "time", "day"), "6");
    EXPECT_NE(text.find("; kept comment"), std::string::npos);
    EXPECT_NE(text.find("garbage line"), std::string::npos);
}

TEST_F(CoreStoreFiles, StoredDurationsReadThroughTheirFloors) {
    struct Case {
        const char *loop, *med;
        double loop_read, med_read;
    } cases[] = {{"3", "0.5", 5, 1}, {"abc", "-2", 180, 21}, {"0", "0x", 180, 21}, {"10", "3", 10, 3}};
    // Shared by all passes while the file changes underneath, so each new SettingsStore has to
    // pick up the new text: the second pass expects 180, not the 5 of the first.
    rt::IniStore ini(dir);
    for (const Case& c : cases) {
        put("data.ini", ("[time]\nloop=" + std::string(c.loop) + "\nmed=" + c.med + "\n").c_str());
        SettingsStore s(ini, keys::data_ini);
        EXPECT_EQ(s.read(keys::time_loop), c.loop_read) << "loop=" << c.loop;
        EXPECT_EQ(s.read(keys::time_med), c.med_read) << "med=" << c.med;
    }
}

TEST_F(CoreStoreFiles, MonthWrittenAsTextReadsBackAsTheNumber) {
    rt::IniStore ini(dir);
    {
        SettingsStore s(ini, keys::rate_ini);
        s.write_as_text(keys::update_month, 11);
    }
    EXPECT_EQ(scenario::ini_value(get("rate.ini"), "update", "month"), "11");
    SettingsStore s(ini, keys::rate_ini);
    EXPECT_EQ(s.read(keys::update_month), 11);
}

TEST_F(CoreStoreFiles, CountersRoundTripUnderTheirOwnKeys) {
    sw.g() = GlobalState{};
    GlobalState& g = sw.g();
    // The values all differ, so a counter saved or loaded under another's key shows up.
    g.int_score = 9;
    g.score3 = 4;
    g.td_score7 = 2;
    g.int_try = 20;
    g.td_try1 = 5;
    rt::IniStore ini(dir);
    {
        SettingsStore s(ini, keys::data_ini);
        write_counters(sw.g(), s);
    }
    const std::string text = get("data.ini");
    EXPECT_EQ(scenario::ini_value(text, "score", "scr3"), "4");
    EXPECT_EQ(scenario::ini_value(text, "score", "td_scr7"), "2");
    EXPECT_EQ(scenario::ini_value(text, "try", "td_try1"), "5");
    // Cleared so that the values checked below can only come from read_counters.
    sw.g() = GlobalState{};
    SettingsStore s(ini, keys::data_ini);
    read_counters(sw.g(), s);
    EXPECT_EQ(sw.g().int_score, 9);
    EXPECT_EQ(sw.g().score3, 4);
    EXPECT_EQ(sw.g().td_score7, 2);
    EXPECT_EQ(sw.g().int_try, 20);
    EXPECT_EQ(sw.g().td_try1, 5);
    // Left unset before saving; it would read 5 if it were mixed up with td_try1.
    EXPECT_EQ(sw.g().try1, 0);
}

TEST(CoreSounds, ResolveSoundsTables) {
    support::StateWorld sw;
    struct Case {
        double music_select, bell_select;
        const char *music, *bell;
    } cases[] = {
        {1, 1, "snd_mus_01", "snd_bell_01"},        {10, 10, "snd_mus_10", "snd_bell_10"},
        {3, 11, "snd_mus_03", "snd_bell_11"},       {7, 12, "snd_mus_07", "snd_bell_12_19B"},
        {2, 13, "snd_mus_02", "snd_bell_13_17"},    {2, 16, "snd_mus_02", "snd_bell_16_12"},
        {2, 19, "snd_mus_02", "snd_bell_19_09"},    {9, 20, "snd_mus_09", "snd_bell_20_08"},
    };
    for (const Case& c : cases) {
        sw.g().music_select = c.music_select;
        sw.g().bell_select = c.bell_select;
        resolve_sounds(sw.g());
        EXPECT_EQ(sw.g().music, c.music);
        EXPECT_EQ(sw.g().bell, c.bell);
    }
    // Outside the tables nothing changes.
    for (double bad : {0.0, 11.0, 21.0, 2.5, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        // Set again on each pass, so that a change made for one bad value cannot hide or spoil the
        // next.
        sw.g().music = "snd_mus_04";
        sw.g().bell = "snd_bell_04";
        sw.g().music_select = bad;
        // 11 is past the end for music but a valid bell, so the bell gets 21 on that pass. The 2.5
        // pass shows that a fraction is not rounded to a neighbouring entry.
        sw.g().bell_select = bad == 11 ? 21 : bad;
        resolve_sounds(sw.g());
        EXPECT_EQ(sw.g().music, "snd_mus_04") << bad;
        EXPECT_EQ(sw.g().bell, "snd_bell_04") << bad;
    }
}

}  // namespace
