/*
 * Moves settings and counters between the INI files and GlobalState. Numbers pass through sanitise
 * when they are read, while writes store what they are given. A SettingsStore keeps one file open
 * for its lifetime, and the counter functions work on a store the caller has opened. Once the
 * selections are loaded, resolve_sounds turns them into sound names.
 */
#include "app/core/settings_store.hpp"

#include <cmath>
#include <cstdio>

#include "app/core/global_state.hpp"
#include "runtime/core.hpp"

namespace app {

namespace keys {
namespace {
// The four tables share one index, which is not checked: it must be 0 to 7.
constexpr std::string_view kTry[] = {"try", "try1", "try2", "try3", "try4", "try5", "try6", "try7"};
constexpr std::string_view kScore[] = {"score", "scr1", "scr2", "scr3", "scr4", "scr5", "scr6", "scr7"};
constexpr std::string_view kTdTry[] = {"td_try",  "td_try1", "td_try2", "td_try3",
                                       "td_try4", "td_try5", "td_try6", "td_try7"};
constexpr std::string_view kTdScore[] = {"td_score", "td_scr1", "td_scr2", "td_scr3",
                                         "td_scr4",  "td_scr5", "td_scr6", "td_scr7"};
// A negative count reads as 0; there is no upper limit.
IniKey counter(std::string_view section, std::string_view key) { return {data_ini, section, key, 0, 0, kInf}; }
}  // namespace
IniKey try_key(int i) { return counter("try", kTry[i]); }
IniKey score_key(int i) { return counter("score", kScore[i]); }
IniKey td_try_key(int i) { return counter("try", kTdTry[i]); }
IniKey td_score_key(int i) { return counter("score", kTdScore[i]); }
}  // namespace keys

// The order of the checks matters. A NaN has to go first, since the comparisons below would not
// reject it reliably. Volume 1.4 clamps to 1, and quiz 2.5 falls back to 2. For time_loop, 3 rises
// to 5, but 0 or -1 gives the default 180, because the floor rule needs a value above 0.
double sanitise(const IniKey& k, double v) {
    if (!std::isfinite(v)) return k.def;
    if (k.clamp) return std::fmin(std::fmax(v, k.lo), k.hi);
    if (k.whole && !rt::approx_eq(v, std::round(v))) return k.def;
    if (k.floor && v > 0 && rt::approx_lt(v, k.lo)) return k.lo;
    if (rt::approx_lt(v, k.lo) || rt::approx_gt(v, k.hi)) return k.def;
    // Whole values within tolerance of an integer become exact, so callers can compare them with
    // ==.
    return k.whole ? std::round(v) : v;
}

SettingsStore::SettingsStore(rt::IniStore& ini, std::string_view file) : ini_(ini) { ini_.open(file); }
SettingsStore::~SettingsStore() { ini_.close(); }

// k.file is not consulted: the key is looked up in whichever file this store opened, so the two
// must match.
double SettingsStore::read(const IniKey& k) const {
    return sanitise(k, ini_.read_real(k.section, k.key, k.def));
}
std::string SettingsStore::read(const IniText& k) const { return ini_.read_string(k.section, k.key, k.def); }
void SettingsStore::write(const IniKey& k, double v) { ini_.write_real(k.section, k.key, v); }
// update_month is written this way yet read back through the numeric read.
void SettingsStore::write_as_text(const IniKey& k, double v) {
    ini_.write_string(k.section, k.key, rt::num_exact(v));
}
void SettingsStore::write(const IniText& k, std::string_view v) { ini_.write_string(k.section, k.key, v); }

// The store must have data.ini open. Index 0 goes to the separate int_ fields, 1 to 7 to the
// per-chakra ones.
void read_counters(GlobalState& g, SettingsStore& s) {
    g.int_try = s.read(keys::try_key(0));
    g.int_score = s.read(keys::score_key(0));
    g.int_td_try = s.read(keys::td_try_key(0));
    g.int_td_score = s.read(keys::td_score_key(0));
    for (int c = 1; c <= 7; ++c) {
        g.try_n(c) = s.read(keys::try_key(c));
        g.score_n(c) = s.read(keys::score_key(c));
        g.td_try_n(c) = s.read(keys::td_try_key(c));
        g.td_score_n(c) = s.read(keys::td_score_key(c));
    }
}

void write_counters(const GlobalState& g, SettingsStore& s) {
    s.write(keys::score_key(0), g.int_score);
    for (int c = 1; c <= 7; ++c) s.write(keys::score_key(c), g.score_n(c));
    s.write(keys::try_key(0), g.int_try);
    for (int c = 1; c <= 7; ++c) s.write(keys::try_key(c), g.try_n(c));
    s.write(keys::td_score_key(0), g.int_td_score);
    for (int c = 1; c <= 7; ++c) s.write(keys::td_score_key(c), g.td_score_n(c));
    s.write(keys::td_try_key(0), g.int_td_try);
    for (int c = 1; c <= 7; ++c) s.write(keys::td_try_key(c), g.td_try_n(c));
}

// The names from 12 on follow no single pattern, so they are listed rather than built from n.
std::string_view bell_sound(int n) {
    static constexpr std::string_view kBells[] = {
        "snd_bell_01",     "snd_bell_02",    "snd_bell_03",    "snd_bell_04",    "snd_bell_05",
        "snd_bell_06",     "snd_bell_07",    "snd_bell_08",    "snd_bell_09",    "snd_bell_10",
        "snd_bell_11",     "snd_bell_12_19B", "snd_bell_13_17", "snd_bell_14_14", "snd_bell_15_13",
        "snd_bell_16_12",  "snd_bell_17_11", "snd_bell_18_10", "snd_bell_19_09", "snd_bell_20_08"};
    if (n < 1 || n > 20) return {};
    return kBells[n - 1];
}

namespace {
// The whole number v stands for, or 0 when it is not one.
int whole(double v) {
    // The limit of 1e6 keeps the cast below within the range of int.
    if (!std::isfinite(v) || !rt::approx_eq(v, std::round(v)) || std::fabs(v) > 1e6) return 0;
    return static_cast<int>(std::round(v));
}
}  // namespace

// An unusable selection becomes 0, which lies outside both tables, so the current sound stays.
// Music 7 gives snd_mus_07.
void resolve_sounds(GlobalState& g) {
    const int m = whole(g.music_select);
    if (m >= 1 && m <= 10) {
        char name[16];
        std::snprintf(name, sizeof name, "snd_mus_%02d", m);
        g.music = name;
    }
    const std::string_view b = bell_sound(whole(g.bell_select));
    if (!b.empty()) g.bell = std::string(b);
}

}  // namespace app
