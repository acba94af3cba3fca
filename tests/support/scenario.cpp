/*
 * Runs the app's binary on a script, reads its standard output as one JSON value per line and
 * answers questions about what was printed. App::run writes the script into the data folder,
 * passes the flags from args to the binary and parses the output into a Result. The queries then
 * pick lines by the keys they hold, and entries by name within a line. They return pointers into
 * the Result or Json they were given, so that object must outlive them: calling states() on a
 * temporary Result leaves its pointers dangling.
 */
#include "support/scenario.hpp"

#include "support/binary.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace scenario {

namespace {

// The app's output read strictly: anything that is not one well-formed JSON text (valid
// UTF-8, proper numbers and escapes) fails the test that reads it.
Json convert(const nlohmann::json& v) {
    Json j;
    switch (v.type()) {
    case nlohmann::json::value_t::null: break;
    case nlohmann::json::value_t::boolean:
        j.kind = Json::boolean;
        j.b = v.get<bool>();
        break;
    // Every number becomes a double, so integers beyond 2^53 can lose their low digits.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        j.kind = Json::number;
        j.n = v.get<double>();
        break;
    case nlohmann::json::value_t::string:
        j.kind = Json::string;
        j.s = v.get<std::string>();
        break;
    case nlohmann::json::value_t::array:
        j.kind = Json::array;
        for (const auto& e : v) j.a.push_back(convert(e));
        break;
    case nlohmann::json::value_t::object:
        j.kind = Json::object;
        for (const auto& [k, e] : v.items()) j.o[k] = convert(e);
        break;
    default: throw std::runtime_error("unexpected JSON value");
    }
    return j;
}

// Shared by all failed lookups, so operator[] can return a reference. Its string and containers
// are empty, which lets chained lookups and loops over a missing key run without checks.
const Json kNull{};

}  // namespace

Json Json::parse(const std::string& text) {
    try {
        return convert(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        // Rethrown as the type the header promises, with at most 200 bytes of the text to keep the
        // message short.
        throw std::runtime_error(std::string("bad JSON: ") + e.what() + ": " + text.substr(0, 200));
    }
}

const Json& Json::operator[](const std::string& key) const {
    if (kind != object) return kNull;
    auto it = o.find(key);
    return it == o.end() ? kNull : it->second;
}

const Json& Json::operator[](std::size_t idx) const {
    // A wrong kind and an index past the end both miss: with three elements, index 3 gives null.
    if (kind != array || idx >= a.size()) return kNull;
    return a[idx];
}

std::vector<const Json*> Result::states() const {
    std::vector<const Json*> out;
    for (const auto& l : lines)
        if (l.has("instances")) out.push_back(&l);
    return out;
}

std::vector<const Json*> Result::texts() const {
    std::vector<const Json*> out;
    for (const auto& l : lines)
        if (l.has("texts")) out.push_back(&l);
    return out;
}

const Json* Result::app_end() const {
    // Lines without an "event" string compare as "" and are passed over.
    for (const auto& l : lines)
        if (l["event"].str() == "app_end") return &l;
    return nullptr;
}
bool Result::ended() const { return app_end() != nullptr; }

std::vector<const Json*> instances(const Json& state, const std::string& object) {
    std::vector<const Json*> out;
    // A line without "instances" gives an empty result, the same as one where no instance matches.
    for (const auto& in : state["instances"].a)
        if (in["object"].str() == object) out.push_back(&in);
    return out;
}

const Json* instance(const Json& state, const std::string& object) {
    auto v = instances(state, object);
    return v.empty() ? nullptr : v.front();
}

std::vector<const Json*> texts_equal(const Json& texts, const std::string& s) {
    std::vector<const Json*> out;
    for (const auto& t : texts["texts"].a)
        if (t["text"].str() == s) out.push_back(&t);
    return out;
}

bool has_text(const Json& texts, const std::string& s) { return !texts_equal(texts, s).empty(); }

std::vector<const Json*> voices(const Json& state, const std::string& sound) {
    std::vector<const Json*> out;
    for (const auto& v : state["sounds"].a)
        if (v["sound"].str() == sound) out.push_back(&v);
    return out;
}

std::vector<std::string> App::args(const std::string& script) const {
    std::vector<std::string> a = {"--headless", "--display", display, "--now", now, "--seed", seed,
                                  "--os", os, "--data-dir", data_dir().string(), "--script", script};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

Result App::run(const std::string& script) const {
    // Shared by all App objects in the process, so repeated runs on one folder get script files of
    // their own; atomic because runs may come from several threads.
    static std::atomic<int> counter{0};
    const std::string script_file = "script-" + std::to_string(counter++) + ".txt";
    dir_.write(script_file, script);
    support::Process p = support::run_binary(args((dir_ / script_file).string()), dir_.path());
    Result r;
    r.exit_code = p.exit_code;
    r.out = std::move(p.out);
    r.err = std::move(p.err);
    std::istringstream lines(r.out);
    std::string line;
    // A malformed line throws out of run, so the caller then sees neither the exit code nor
    // stderr.
    while (std::getline(lines, line))
        if (!line.empty()) r.lines.push_back(Json::parse(line));
    return r;
}

// Scans the whole text, so the last match wins; a missing section or key gives "". Keys that stand
// before the first header belong to section "".
std::string ini_value(const std::string& text, const std::string& section, const std::string& key) {
    std::istringstream in(text);
    std::string line, cur, found;
    while (std::getline(in, line)) {
        // With CRLF endings a header would otherwise end in '\r' and not be recognised.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            cur = line.substr(1, line.size() - 2);
            continue;
        }
        // Splits at the first '=', so "a=b=c" has key "a" and value "b=c".
        auto eq = line.find('=');
        if (eq == std::string::npos || cur != section) continue;
        auto trim = [](std::string s) {
            while (!s.empty() && s.front() == ' ') s.erase(s.begin());
            while (!s.empty() && s.back() == ' ') s.pop_back();
            return s;
        };
        if (trim(line.substr(0, eq)) == key) found = trim(line.substr(eq + 1));
    }
    return found;
}

std::string launch() { return "frames " + std::to_string(kLaunchFrames) + "\n"; }
std::string to_main_menu() { return launch(); }

std::string tap(Pos p) {
    std::ostringstream out;
    // 17 significant digits bring a double back exactly; the default of six would turn 1234.5678
    // into 1234.57. Whole numbers stay short: {480, 350} gives "tap 480 350".
    out.precision(17);
    out << "tap " << p.x << " " << p.y << "\n";
    return out.str();
}

}  // namespace scenario
