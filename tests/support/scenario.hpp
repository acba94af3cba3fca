// Helpers for headless scenario tests: run the built binary on a script and read its JSON lines.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace scenario {

// A parsed JSON value.
struct Json {
    enum Kind { null, boolean, number, string, array, object } kind = null;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Json> a;
    std::map<std::string, Json> o;

    static Json parse(const std::string& text);  // throws std::runtime_error on bad input
    const Json& operator[](const std::string& key) const;  // missing key: a null value
    const Json& operator[](std::size_t i) const;
    bool has(const std::string& key) const { return kind == object && o.count(key); }
    double num() const { return n; }
    const std::string& str() const { return s; }
    bool flag() const { return b; }
    std::size_t size() const { return kind == array ? a.size() : o.size(); }
    bool is_null() const { return kind == null; }
};

struct Result {
    int exit_code = -1;
    std::vector<Json> lines;  // every stdout line, parsed
    std::string out, err;     // raw output

    // Lines that are `state` answers (have "instances"), in order.
    std::vector<const Json*> states() const;
    // Lines that are `texts` answers.
    std::vector<const Json*> texts() const;
    bool ended() const;  // an app_end event was printed
    const Json* app_end() const;
};

// Instances of one object in a state line.
std::vector<const Json*> instances(const Json& state, const std::string& object);
const Json* instance(const Json& state, const std::string& object);  // the first, or nullptr
// Texts of a texts line whose text equals s.
std::vector<const Json*> texts_equal(const Json& texts, const std::string& s);
bool has_text(const Json& texts, const std::string& s);
// The playing voices of a sound in a state line.
std::vector<const Json*> voices(const Json& state, const std::string& sound);

// A temporary data folder plus fixed flags; runs the app on scripts against that folder, so
// several runs in a row see each other's stored files (relaunches).
class App {
public:
    std::string display = "1080x1920";
    std::string now = "2026-03-05T10:00:00";
    std::string seed = "7";
    std::string os = "android";
    std::vector<std::string> extra;  // more flags, e.g. "--offline"

    const std::filesystem::path& data_dir() const { return dir_.path(); }
    // Writes a file into the data folder (e.g. a prepared data.ini).
    void write_file(const std::string& name, const std::string& text) const { dir_.write(name, text); }
    std::string read_file(const std::string& name) const { return dir_.read(name); }  // "" when missing
    bool file_exists(const std::string& name) const { return dir_.exists(name); }

    // Switches the introduction off, as its "don't show" does: launch leads to the main menu.
    void skip_intro() const { write_file("rate.ini", "[help]\nshow=1\n"); }

    // The command line of a headless run on this folder, with the script from `script`.
    std::vector<std::string> args(const std::string& script) const;
    Result run(const std::string& script) const;

private:
    support::TempDir dir_{"stillpoint-test"};
};

// Reads one value of an INI text the simple way (section/key), for assertions.
std::string ini_value(const std::string& ini_text, const std::string& section, const std::string& key);

// --- getting around: scripts name their launch and the controls they tap

// Frames from launch until the start screen has routed on (on its 186th frame), with a margin.
inline constexpr long kLaunchFrames = 190;
// A script that runs the launch, to wherever the start screen routes.
std::string launch();
// A script that leaves the launch screen for the main menu; the folder has the introduction
// switched off (App::skip_intro).
std::string to_main_menu();

// A point in screen units at the default 1080 x 1920 display, and a tap on it for a script.
struct Pos {
    double x, y;
};
std::string tap(Pos p);

// The controls, at the centre of each (screen units at 1080 x 1920).
namespace main_menu {
inline constexpr Pos chakra_cleaning{480, 350}, meditation{480, 490}, reiki_14{480, 630}, reiki_24{480, 770},
                     intuition{480, 910}, contact{480, 1050};
}  // namespace main_menu
namespace med_menu {
inline constexpr Pos white_light{480, 248}, candle{480, 388}, simple{480, 528}, breathing{480, 912},
                     clean_all{480, 1052};
}  // namespace med_menu
namespace chakra_menu {
// The button of chakra n, 1 (root) to 7 (crown).
inline constexpr Pos chakra(int n) { return {270, 110.0 + 150 * (7 - n)}; }
}  // namespace chakra_menu
// The corner controls most screens share: back at the bottom left; settings (help on the main
// menu, play on the settings screen) at the bottom right.
inline constexpr Pos kBack{128, 1375}, kCorner{832, 1375};

}  // namespace scenario
