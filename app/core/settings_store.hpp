// The four INI files under GlobalState, with every key the app stores, its default and the
// range a stored value must lie in. A value that is not a number or lies outside its range
// reads as the default (volumes are clamped instead; the durations read a positive value below
// their least as that least), so a file edited from outside can never put the app into a state
// its own controls could not reach.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "app/core/global_state.hpp"
#include "runtime/ini_store.hpp"

namespace app {

struct IniKey {
    std::string_view file, section, key;
    double def;
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    bool whole = false;  // a fraction is out of range (selections, kinds, flags)
    bool clamp = false;  // out of range: the nearest bound instead of the default
    bool floor = false;  // above 0 but below lo: lo instead of the default
};

struct IniText {
    std::string_view file, section, key, def;
};

namespace keys {
inline constexpr std::string_view data_ini = "data.ini", rate_ini = "rate.ini", breath_ini = "breath.ini",
                                  music_ini = "music.ini";
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// rate.ini
inline constexpr IniKey rate_count{rate_ini, "rate", "count", 0, 0, kInf, true};
inline constexpr IniText update_update{rate_ini, "update", "update", "done"};
inline constexpr IniKey update_month{rate_ini, "update", "month", 0, 0, 12, true};
inline constexpr IniKey help_show{rate_ini, "help", "show", 0, 0, 1, true};

// data.ini
inline constexpr IniKey time_day{data_ini, "time", "day", 0, 0, 31, true};
inline constexpr IniKey time_loop{data_ini, "time", "loop", 180, 5, kInf, false, false, true};
inline constexpr IniKey time_med{data_ini, "time", "med", 21, 1, kInf, false, false, true};
inline constexpr IniKey vol_mus{data_ini, "vol", "vol_mus", 0.7, 0, 1, false, true};
inline constexpr IniKey vol_bell{data_ini, "vol", "vol_bell", 0.7, 0, 1, false, true};
inline constexpr IniKey vol_voice{data_ini, "vol", "vol_voice", 0.7, 0, 1, false, true};
inline constexpr IniKey music{data_ini, "music", "music", 10, 1, 10, true};
inline constexpr IniKey bell{data_ini, "bell", "bell", 10, 1, 20, true};
inline constexpr IniKey quiz{data_ini, "quiz", "quiz", 2, 2, 8, true};
inline constexpr IniKey msg_show{data_ini, "msg", "show", 0, 0, 1, true};

// The 32 counters, by index: 0 is the all-chakra key, 1..7 the chakras.
IniKey try_key(int i);       // try, try1..try7
IniKey score_key(int i);     // score, scr1..scr7
IniKey td_try_key(int i);    // td_try, td_try1..td_try7
IniKey td_score_key(int i);  // td_score, td_scr1..td_scr7

// breath.ini: a phase shorter than the minus buttons' least, 2 s, reads as 2 (a hold of 0
// would arm a timer that never fires)
inline constexpr IniKey air_in{breath_ini, "air", "in", 3, 2, kInf, false, true};
inline constexpr IniKey air_holdin{breath_ini, "air", "holdin", 3, 2, kInf, false, true};
inline constexpr IniKey air_out{breath_ini, "air", "out", 3, 2, kInf, false, true};
inline constexpr IniKey air_holdout{breath_ini, "air", "holdout", 3, 2, kInf, false, true};

// music.ini
inline constexpr IniKey data_music{music_ini, "data", "music", 0, 0, 1, true};
}  // namespace keys

// The range rule on its own: what a stored value reads as.
double sanitise(const IniKey& k, double v);

// One access to one file: opened on construction, closed (saved if changed) on destruction.
// Keep it inside one handler; at most one may exist at a time.
class SettingsStore {
public:
    SettingsStore(rt::IniStore& ini, std::string_view file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    double read(const IniKey& k) const;
    std::string read(const IniText& k) const;
    void write(const IniKey& k, double v);
    void write_as_text(const IniKey& k, double v);  // a number stored as text (the month)
    void write(const IniText& k, std::string_view v);

private:
    rt::IniStore& ini_;
};

// GlobalState's 32 counters from / to data.ini, in the store's order:
// score, scr1..7, try, try1..7, td_score, td_scr1..7, td_try, td_try1..7.
void read_counters(GlobalState& g, SettingsStore& s);
void write_counters(const GlobalState& g, SettingsStore& s);

// Sets `music` and `bell` from `music_select` and `bell_select`; a number outside its table
// leaves its sound as it was.
void resolve_sounds(GlobalState& g);
std::string_view bell_sound(int bell_select);  // 1..20, "" outside

}  // namespace app
