// Sound recipes: one text file per sound, one `key value...` line per setting. `#` at the
// start of a line or after a space begins a comment (so C#4 stays a note).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace soundgen {

struct Line {
    std::string key;
    std::vector<std::string> args;
    int number = 0;
};

struct Recipe {
    std::string name;  // the sound's asset name: the file's stem
    std::string path;
    std::vector<Line> lines;

    static Recipe load(const std::string& path);

    // The one line with `key`, or null; throws when the key appears twice.
    const Line* find(const std::string& key) const;
    double num(const std::string& key, double fallback) const;
    std::string word(const std::string& key, const std::string& fallback) const;
    std::vector<const Line*> all(const std::string& key) const;
    // Throws, naming the file and line, on a key outside `known`.
    void only(const std::vector<std::string>& known) const;
    [[noreturn]] void fail(const Line& l, const std::string& what) const;
};

double arg_num(const Recipe& r, const Line& l, std::size_t i, double fallback);
double arg_num(const Recipe& r, const Line& l, std::size_t i);

// "A4" = 440 Hz, "C#3", "Bb2".
double note_hz(const std::string& note);
// Semitone offsets of a chord name's tones from its root, e.g. "Dm7" -> root D, {0,3,7,10}.
bool parse_chord(const std::string& chord, int& root_pc, std::vector<int>& tones);
// Pitch classes of the scale of "D minor", "A major", "E dorian"...
bool parse_key(const std::string& tonic, const std::string& mode, std::vector<int>& pcs);

}  // namespace soundgen
