// Writes WAV fixtures for the mixer's tests and benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fixture {

// Writes a WAV of `channels` interleaved samples, as 16/24/8-bit PCM (format 1) or float (3).
inline void write_wav(const std::filesystem::path& p, const std::vector<double>& s, int channels = 1, int rate = 48000, int format = 3,
               int bits = 32) {
    std::ofstream f(p, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t data = static_cast<std::uint32_t>(s.size() * bits / 8);
    f.write("RIFF", 4);
    u32(36 + data + 8 + 4);
    f.write("WAVE", 4);
    f.write("LIST", 4);  // a chunk the reader must skip
    u32(4);
    f.write("INFO", 4);
    f.write("fmt ", 4);
    u32(16);
    u16(static_cast<std::uint16_t>(format));
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    f.write("data", 4);
    u32(data);
    for (double v : s) {
        if (format == 3) {
            float x = static_cast<float>(v);
            f.write(reinterpret_cast<const char*>(&x), 4);
        } else if (bits == 8) {
            f.put(static_cast<char>(static_cast<int>(std::lround(v * 127)) + 128));
        } else {
            auto x = static_cast<std::int32_t>(std::lround(v * ((1 << (bits - 1)) - 1)));
            f.write(reinterpret_cast<const char*>(&x), bits / 8);
        }
    }
}

}  // namespace fixture
