// Writes WAV fixtures for the mixer's tests and benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixture {

enum WavFormat : std::uint16_t { pcm = 1, ieee_float = 3, alaw = 6, mulaw = 7 };

struct WavLayout {
    int channels = 1;
    int rate = 48000;
    WavFormat format = ieee_float;
    int container_bits = 32;  // bits a sample takes in the file
    int valid_bits = 0;       // bits that carry the sample (left-justified); 0: all of them
    bool extensible = false;  // WAVE_FORMAT_EXTENSIBLE header
};

namespace g711 {
// The ITU G.711 companders on 16-bit linear samples (the classic reference code).
inline int segment(int v, const int* ends) {
    int seg = 0;
    while (seg < 8 && v > ends[seg]) ++seg;
    return seg;
}
inline std::uint8_t to_alaw(int pcm) {
    static const int ends[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    pcm >>= 3;
    int mask = 0xD5;
    if (pcm < 0) {
        mask = 0x55;
        pcm = -pcm - 1;
    }
    int seg = segment(pcm, ends);
    if (seg >= 8) return static_cast<std::uint8_t>(0x7F ^ mask);
    int aval = (seg << 4) | ((seg < 2 ? pcm >> 1 : pcm >> seg) & 0xF);
    return static_cast<std::uint8_t>(aval ^ mask);
}
inline int from_alaw(std::uint8_t a) {
    a ^= 0x55;
    int t = (a & 0xF) << 4;
    int seg = (a & 0x70) >> 4;
    if (seg == 0) t += 8;
    else t = (t + 0x108) << (seg - 1);
    return (a & 0x80) ? t : -t;
}
inline std::uint8_t to_mulaw(int pcm) {
    static const int ends[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    pcm >>= 2;
    int mask = 0xFF;
    if (pcm < 0) {
        pcm = -pcm;
        mask = 0x7F;
    }
    pcm = std::min(pcm, 8159) + (0x84 >> 2);
    int seg = segment(pcm, ends);
    if (seg >= 8) return static_cast<std::uint8_t>(0x7F ^ mask);
    return static_cast<std::uint8_t>(((seg << 4) | ((pcm >> (seg + 1)) & 0xF)) ^ mask);
}
inline int from_mulaw(std::uint8_t u) {
    u = static_cast<std::uint8_t>(~u);
    int t = (((u & 0xF) << 3) + 0x84) << ((u & 0x70) >> 4);
    return (u & 0x80) ? 0x84 - t : t - 0x84;
}
}  // namespace g711

// Writes `s` (interleaved; clamped to [-1, 1] unless float) as a WAV of the given kind. Returns the samples as
// stored, that is as an exact decoder gives them back (quantised, companded).
inline std::vector<double> write_wav(const std::filesystem::path& p, const std::vector<double>& s, const WavLayout& w) {
    std::ofstream f(p, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const int bytes = w.container_bits / 8;
    const int valid = w.valid_bits ? w.valid_bits : w.container_bits;
    const auto data = static_cast<std::uint32_t>(s.size() * bytes);
    const std::uint32_t fmt_size = w.extensible ? 40 : 16;
    f.write("RIFF", 4);
    u32(4 + 12 + 8 + fmt_size + 8 + data);
    f.write("WAVE", 4);
    f.write("LIST", 4);  // a chunk the reader must skip
    u32(4);
    f.write("INFO", 4);
    f.write("fmt ", 4);
    u32(fmt_size);
    u16(w.extensible ? 0xFFFE : w.format);
    u16(static_cast<std::uint16_t>(w.channels));
    u32(static_cast<std::uint32_t>(w.rate));
    u32(static_cast<std::uint32_t>(w.rate * w.channels * bytes));
    u16(static_cast<std::uint16_t>(w.channels * bytes));
    u16(static_cast<std::uint16_t>(w.extensible ? w.container_bits : valid));
    if (w.extensible) {
        u16(22);
        u16(static_cast<std::uint16_t>(valid));
        u32(w.channels == 1 ? 0x4 : 0x3);  // centre, or front left and right
        // Sub-format GUID: the format code, then the fixed WAVE tail.
        u16(w.format);
        const unsigned char tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        f.write(reinterpret_cast<const char*>(tail), 14);
    }
    f.write("data", 4);
    u32(data);
    std::vector<double> stored;
    for (double v : s) {
        // Float samples are written as given, hostile values included.
        if (w.format == ieee_float && bytes == 4) {
            float x = static_cast<float>(v);
            f.write(reinterpret_cast<const char*>(&x), 4);
            stored.push_back(x);
        } else if (w.format == ieee_float) {
            f.write(reinterpret_cast<const char*>(&v), 8);
            stored.push_back(v);
        } else if (w.format == alaw || w.format == mulaw) {
            v = std::clamp(v, -1.0, 1.0);
            int lin = static_cast<int>(std::clamp(std::lround(v * 32768), -32768l, 32767l));
            std::uint8_t b = w.format == alaw ? g711::to_alaw(lin) : g711::to_mulaw(lin);
            f.put(static_cast<char>(b));
            stored.push_back((w.format == alaw ? g711::from_alaw(b) : g711::from_mulaw(b)) / 32768.0);
        } else {
            v = std::clamp(v, -1.0, 1.0);
            const double full = std::ldexp(1.0, valid - 1);
            const auto x = static_cast<std::int64_t>(std::clamp(std::llround(v * full), -static_cast<long long>(full),
                                                                static_cast<long long>(full) - 1));
            stored.push_back(static_cast<double>(x) / full);
            if (bytes == 1) {
                f.put(static_cast<char>(x + 128));
            } else {
                const auto u = static_cast<std::uint32_t>(x << (w.container_bits - valid));
                f.write(reinterpret_cast<const char*>(&u), bytes);
            }
        }
    }
    return stored;
}

// Float (format 3) or integer PCM (format 1) of `bits` bits, as most tests want it.
inline void write_wav(const std::filesystem::path& p, const std::vector<double>& s, int channels = 1, int rate = 48000, int format = 3,
                      int bits = 32) {
    write_wav(p, s, WavLayout{channels, rate, static_cast<WavFormat>(format), bits, 0, false});
}

}  // namespace fixture
