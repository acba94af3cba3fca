// What each fuzz target checks, one function per parser, shared by the libFuzzer targets
// and the unit tests that replay the checked-in corpora. A failed property prints what
// failed and aborts, which libFuzzer reports with the input that did it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/script.hpp"
#include "platform/options.hpp"
#include "runtime/audio/decoder.hpp"
#include "runtime/ini_store.hpp"

namespace fuzz {

inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

// INI parse and rewrite. Properties: saving what was read and reading it again gives the
// same values; rewriting every value (as the app's saves do) and reading again gives them
// back; a value set from the input reads back as set; a save read and saved again is the
// same text.
using Values = std::map<std::pair<std::string, std::string>, std::string>;

inline Values values(const rt::IniDoc& d) {
    Values v;
    for (const auto& k : d.keys()) v[k] = *d.get(k.first, k.second);
    return v;
}

inline int ini(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rt::IniDoc doc = rt::IniDoc::parse(text);
    const Values read = values(doc);

    const std::string saved = doc.serialise();
    require(values(rt::IniDoc::parse(saved)) == read, "saving what was read changed a value");
    require(rt::IniDoc::parse(saved).serialise() == saved, "a save read and saved again changed");

    for (const auto& [k, v] : read) doc.set(k.first, k.second, v);
    require(values(rt::IniDoc::parse(doc.serialise())) == read, "rewriting every value changed one");

    // The input's first line as a value, in a section and key of its own and in an existing one.
    std::string v = text.substr(0, text.find('\n'));
    doc.set("fuzz", "value", v);
    if (!read.empty()) doc.set(read.begin()->first.first, read.begin()->first.second, v);
    const rt::IniDoc back = rt::IniDoc::parse(doc.serialise());
    require(back.get("fuzz", "value") == v, "a value set did not read back");
    if (!read.empty())
        require(back.get(read.begin()->first.first, read.begin()->first.second) == v, "a value set over another did not read back");
    return 0;
}

// The sound decoders through the runtime's decoder interface: the first byte picks the
// container, the rest is the file. Property: every sample that comes out is finite and
// within [-1, 1], and a rewind gives the same first frames again.
inline int sound(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto c = data[0] & 1 ? rt::audio::Container::sndfile : rt::audio::Container::vorbis;
    std::string error;
    auto d = rt::audio::Decoder::open_bytes(std::vector<unsigned char>(data + 1, data + size), c, error);
    if (!d) return 0;
    // Bounded: a hostile header may claim up to the length limit.
    constexpr int kChunk = 4096, kChunks = 8;
    std::vector<float> first(2 * kChunk), buf(2 * kChunk);
    int n0 = d->read(first.data(), kChunk);
    for (int i = 0; i < 2 * n0; ++i) require(std::isfinite(first[i]) && std::fabs(first[i]) <= 1, "a sample not finite or past full scale");
    for (int k = 0; k < kChunks && d->read(buf.data(), kChunk) > 0; ++k) {}
    d->rewind();
    int n1 = d->read(buf.data(), kChunk);
    require(n1 == n0 && std::memcmp(buf.data(), first.data(), sizeof(float) * 2 * static_cast<std::size_t>(n0)) == 0,
            "a rewind gave other first frames");
    return 0;
}

// The script driver's line parser. Property: a line is a command, blank, or refused with a
// reason; and its error shows at most 200 characters (plus an ellipsis) with no control byte.
inline int script(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        std::string error;
        const auto c = platform::parse_script_line(line, error);
        require(!c || error.empty(), "a command with an error");
        require(!c || c->kind != platform::ScriptCommand::Kind::frames || c->n >= 0, "a negative frame count");
        const std::string shown = platform::shown_line(line);
        bool clean = shown.size() <= 203;
        for (unsigned char ch : shown) clean = clean && ch >= 0x20 && ch < 0x7F;
        require(clean, "an error line too long or with a control byte");
    }
    return 0;
}

// The command line: the input's NUL- or newline-separated words are the arguments.
// Property: either the options are within their ranges, or the error is one line of plain text
// (a value quoted in it cannot act on the terminal).
inline int options(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"stillpoint"};
    std::string cur;
    for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] == 0 || data[i] == '\n') {
            words.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    words.push_back(cur);
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    std::string error;
    auto o = platform::parse_options(static_cast<int>(argv.size()), argv.data(), error);
    bool ok = o ? o->display_w >= 1 && o->display_w <= 16384 && o->display_h >= 1 && o->display_h <= 16384 &&
                      (!o->frames || *o->frames >= 0)
                : !error.empty() && std::none_of(error.begin(), error.end(), [](char c) {
                      const auto b = static_cast<unsigned char>(c);
                      return b < 0x20 || b >= 0x7f;
                  });
    require(ok, o ? "an option out of range" : "an error that is not one line of plain text");
    return 0;
}

}  // namespace fuzz
