/*
 * Reads a recipe into a list of keyed lines and answers questions about it: single settings,
 * repeated ones, numbers, notes, chords and scales. Loading checks no meaning; mistakes surface
 * when a renderer asks for a value, and each line keeps its number so that the error can name it.
 * The music parsers instead return -1 or false and leave the message to the caller.
 */
#include "recipe.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace soundgen {

Recipe Recipe::load(const std::string& path) {
    std::ifstream f(path);
    if (!f) throw std::runtime_error(path + ": cannot read");
    Recipe r;
    r.path = path;
    auto slash = path.find_last_of('/');
    auto stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Only the last extension goes: "a.b.recipe" gives "a.b", and a name without a dot stays
    // whole.
    r.name = stem.substr(0, stem.find_last_of('.'));
    std::string text;
    for (int n = 1; std::getline(f, text); ++n) {
        // A comment starts with '#' at the start of a line or after a space; C#4 is a note.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
                text.resize(i);
                break;
            }
        std::istringstream in(text);
        Line l;
        l.number = n;
        // Blank and comment-only lines are dropped here but still counted, so the numbers in
        // messages match the file.
        if (!(in >> l.key)) continue;
        for (std::string a; in >> a;) l.args.push_back(a);
        r.lines.push_back(std::move(l));
    }
    return r;
}

void Recipe::fail(const Line& l, const std::string& what) const {
    throw std::runtime_error(path + ":" + std::to_string(l.number) + ": " + what);
}

const Line* Recipe::find(const std::string& key) const {
    const Line* hit = nullptr;
    for (const auto& l : lines) {
        if (l.key != key) continue;
        // The search goes on after the first hit just to catch this: a repeated single setting is
        // an error, not an override.
        if (hit) fail(l, "'" + key + "' given twice");
        hit = &l;
    }
    return hit;
}

double Recipe::num(const std::string& key, double fallback) const {
    const Line* l = find(key);
    // The fallback stands in for a missing line only. A key written without a value fails.
    return l ? arg_num(*this, *l, 0) : fallback;
}

std::string Recipe::word(const std::string& key, const std::string& fallback) const {
    const Line* l = find(key);
    if (!l) return fallback;
    if (l->args.empty()) fail(*l, "'" + key + "' needs a value");
    return l->args[0];
}

// The pointers lead into lines, so they hold only while the recipe lives and its lines are not
// changed.
std::vector<const Line*> Recipe::all(const std::string& key) const {
    std::vector<const Line*> out;
    for (const auto& l : lines)
        if (l.key == key) out.push_back(&l);
    return out;
}

void Recipe::only(const std::vector<std::string>& known) const {
    for (const auto& l : lines)
        if (std::find(known.begin(), known.end(), l.key) == known.end()) fail(l, "unknown setting '" + l.key + "'");
}

double arg_num(const Recipe& r, const Line& l, std::size_t i, double fallback) {
    if (i >= l.args.size()) return fallback;
    try {
        std::size_t used = 0;
        double v = std::stod(l.args[i], &used);
        // stod stops quietly at the first odd character and accepts "inf" and "nan". Asking for
        // the whole word and a finite value refuses "12x" as well as those two.
        if (used == l.args[i].size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    r.fail(l, "'" + l.args[i] + "' is not a number");
}

double arg_num(const Recipe& r, const Line& l, std::size_t i) {
    if (i >= l.args.size()) r.fail(l, "'" + l.key + "' needs " + std::to_string(i + 1) + " values");
    // The index was checked above, so the 0 is never returned.
    return arg_num(r, l, i, 0);
}

namespace {

// Pitch class of a leading note letter with an optional accidental; chars consumed in `used`.
int pitch_class(const std::string& s, std::size_t& used) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') return -1;
    int pc = base[s[0] - 'A'];
    used = 1;
    if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) {
        // An accidental may leave the octave: Cb gives -1, which the last line wraps to 11, the
        // same class as B.
        pc += s[1] == '#' ? 1 : -1;
        used = 2;
    }
    return (pc + 12) % 12;
}

}  // namespace

double note_hz(const std::string& note) {
    std::size_t used = 0;
    // The letter must be followed by an octave, so a bare "C#" is refused.
    if (pitch_class(note, used) < 0 || used >= note.size()) return -1;
    static const int natural[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int accidental = used == 2 ? (note[1] == '#' ? 1 : -1) : 0;
    int octave = 0;
    try {
        std::size_t n = 0;
        octave = std::stoi(note.substr(used), &n);
        if (n != note.size() - used) return -1;
    } catch (const std::exception&) {
        return -1;
    }
    // The accidental is added to the unwrapped letter, as a wrapped pitch class would land in the
    // wrong octave: Cb4 is 60 + 0 - 1 = 59, the note below C4, not 71. A4 gives 5 * 12 + 9 = 69
    // and so 440 Hz.
    int midi = (octave + 1) * 12 + natural[note[0] - 'A'] + accidental;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool parse_chord(const std::string& chord, int& root_pc, std::vector<int>& tones) {
    static const std::map<std::string, std::vector<int>> kinds = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},          {"5", {0, 7, 12}},
        {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},     {"7", {0, 4, 7, 10}},
        {"sus2", {0, 2, 7}},       {"sus4", {0, 5, 7}},       {"add9", {0, 4, 7, 14}},
        {"madd9", {0, 3, 7, 14}},  {"m9", {0, 3, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
        {"6", {0, 4, 7, 9}},       {"m6", {0, 3, 7, 9}},      {"6add9", {0, 4, 7, 9, 14}},
        {"m11", {0, 3, 7, 10, 17}}, {"maj7#11", {0, 4, 7, 11, 18}}, {"7sus4", {0, 5, 7, 10}},
    };
    std::size_t used = 0;
    root_pc = pitch_class(chord, used);
    if (root_pc < 0) return false;
    // What follows the root must match a kind exactly: "Bbm7" is root 10 and kind "m7". On failure
    // tones is left alone, but root_pc has already been written.
    auto it = kinds.find(chord.substr(used));
    if (it == kinds.end()) return false;
    tones = it->second;
    return true;
}

bool parse_key(const std::string& tonic, const std::string& mode, std::vector<int>& pcs) {
    static const std::map<std::string, std::vector<int>> modes = {
        {"major", {0, 2, 4, 5, 7, 9, 11}},  {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}}, {"lydian", {0, 2, 4, 6, 7, 9, 11}},
        {"mixolydian", {0, 2, 4, 5, 7, 9, 10}}, {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
    };
    std::size_t used = 0;
    int t = pitch_class(tonic, used);
    auto it = modes.find(mode);
    // The tonic must be used up entirely, so "Dm" is no tonic; the mode is a word of its own.
    if (t < 0 || used != tonic.size() || it == modes.end()) return false;
    pcs.clear();
    for (int d : it->second) pcs.push_back((t + d) % 12);
    return true;
}

}  // namespace soundgen
