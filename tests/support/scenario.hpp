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

    // The command line of a headless run on this folder, with the script from `script`.
    std::vector<std::string> args(const std::string& script) const;
    Result run(const std::string& script) const;

private:
    support::TempDir dir_{"stillpoint-test"};
};

// Reads one value of an INI text the simple way (section/key), for assertions.
std::string ini_value(const std::string& ini_text, const std::string& section, const std::string& key);

// A script that leaves the launch screen for the main menu (guide flag already stored).
std::string to_main_menu();

}  // namespace scenario
