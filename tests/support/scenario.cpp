#include "support/scenario.hpp"

#include "support/binary.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace scenario {

namespace {

struct Parser {
    const std::string& t;
    std::size_t i = 0;
    void ws() {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\r' || t[i] == '\t')) ++i;
    }
    [[noreturn]] void fail() { throw std::runtime_error("bad JSON at " + std::to_string(i) + ": " + t.substr(0, 200)); }
    Json value() {
        ws();
        if (i >= t.size()) fail();
        Json j;
        char c = t[i];
        if (c == '{') {
            j.kind = Json::object;
            ++i;
            ws();
            if (i < t.size() && t[i] == '}') { ++i; return j; }
            for (;;) {
                ws();
                std::string k = str();
                ws();
                if (i >= t.size() || t[i] != ':') fail();
                ++i;
                j.o[k] = value();
                ws();
                if (i < t.size() && t[i] == ',') { ++i; continue; }
                if (i < t.size() && t[i] == '}') { ++i; return j; }
                fail();
            }
        }
        if (c == '[') {
            j.kind = Json::array;
            ++i;
            ws();
            if (i < t.size() && t[i] == ']') { ++i; return j; }
            for (;;) {
                j.a.push_back(value());
                ws();
                if (i < t.size() && t[i] == ',') { ++i; continue; }
                if (i < t.size() && t[i] == ']') { ++i; return j; }
                fail();
            }
        }
        if (c == '"') {
            j.kind = Json::string;
            j.s = str();
            return j;
        }
        if (t.compare(i, 4, "true") == 0) { i += 4; j.kind = Json::boolean; j.b = true; return j; }
        if (t.compare(i, 5, "false") == 0) { i += 5; j.kind = Json::boolean; return j; }
        if (t.compare(i, 4, "null") == 0) { i += 4; return j; }
        std::size_t end = i;
        while (end < t.size() && (std::isdigit(static_cast<unsigned char>(t[end])) || t[end] == '-' || t[end] == '+' ||
                                  t[end] == '.' || t[end] == 'e' || t[end] == 'E'))
            ++end;
        if (end == i) fail();
        j.kind = Json::number;
        j.n = std::strtod(t.substr(i, end - i).c_str(), nullptr);
        i = end;
        return j;
    }
    std::string str() {
        if (i >= t.size() || t[i] != '"') fail();
        ++i;
        std::string out;
        while (i < t.size() && t[i] != '"') {
            char c = t[i++];
            if (c == '\\') {
                if (i >= t.size()) fail();
                char e = t[i++];
                switch (e) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case 'r': out += '\r'; break;
                    case 'u': {
                        unsigned v = static_cast<unsigned>(std::stoul(t.substr(i, 4), nullptr, 16));
                        i += 4;
                        if (v < 0x80) out += static_cast<char>(v);
                        else if (v < 0x800) { out += static_cast<char>(0xC0 | (v >> 6)); out += static_cast<char>(0x80 | (v & 0x3F)); }
                        else { out += static_cast<char>(0xE0 | (v >> 12)); out += static_cast<char>(0x80 | ((v >> 6) & 0x3F)); out += static_cast<char>(0x80 | (v & 0x3F)); }
                        break;
                    }
                    default: out += e;
                }
            } else {
                out += c;
            }
        }
        if (i >= t.size()) fail();
        ++i;
        return out;
    }
};

const Json kNull{};

}  // namespace

Json Json::parse(const std::string& text) {
    Parser p{text};
    Json j = p.value();
    p.ws();
    if (p.i != text.size()) p.fail();
    return j;
}

const Json& Json::operator[](const std::string& key) const {
    if (kind != object) return kNull;
    auto it = o.find(key);
    return it == o.end() ? kNull : it->second;
}

const Json& Json::operator[](std::size_t idx) const {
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
    for (const auto& l : lines)
        if (l["event"].str() == "app_end") return &l;
    return nullptr;
}
bool Result::ended() const { return app_end() != nullptr; }

std::vector<const Json*> instances(const Json& state, const std::string& object) {
    std::vector<const Json*> out;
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
    while (std::getline(lines, line))
        if (!line.empty()) r.lines.push_back(Json::parse(line));
    return r;
}

std::string ini_value(const std::string& text, const std::string& section, const std::string& key) {
    std::istringstream in(text);
    std::string line, cur, found;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            cur = line.substr(1, line.size() - 2);
            continue;
        }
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
    out.precision(17);
    out << "tap " << p.x << " " << p.y << "\n";
    return out.str();
}

}  // namespace scenario
