// What the side-by-side scenes share: the candle scene's particles, stepped identically by every
// peer, and the figures each run prints (CPU per frame, peak RSS, time to the first present).
#pragma once

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace peer {

constexpr int kW = 1080, kH = 1920;
constexpr int kSpawn = 10, kLife = 100;  // 1,000 alive once running
// The flame puff as the app draws it: spr_fire, 80 x 120 units with its origin at (40, 84), at
// 1.125 pixels a unit.
constexpr int kPuffW = 90, kPuffH = 135;
constexpr double kPuffOx = 45, kPuffOy = 94.5;
constexpr double kPi = 3.14159265358979323846;

// Wall clock in nanoseconds, comparable with `date +%s%N` in the script that started us.
inline std::int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// CPU seconds of the whole process: the renderer's worker threads (llvmpipe) count too.
inline double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

inline double peak_rss_mib() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// Milliseconds since PEER_T0 (nanoseconds, set by the script just before exec), or -1.
inline double ms_since_exec() {
    const char* t0 = std::getenv("PEER_T0");
    return t0 ? static_cast<double>(now_ns() - std::atoll(t0)) / 1e6 : -1;
}

// The candle's flame: additive puffs rising from one point, swaying, growing fainter.
struct Puff {
    float x, y, vx, vy, angle, scale, age;
    std::uint8_t r, g, b, a;  // colour and alpha this frame
};

// A puff's four corners on the screen, clockwise from the top left of its image.
struct Corners {
    float x[4], y[4];
};
inline Corners corners(const Puff& p) {
    const double ca = std::cos(p.angle * kPi / 180), sa = std::sin(p.angle * kPi / 180);
    const double l = -kPuffOx * p.scale, r = (kPuffW - kPuffOx) * p.scale;
    const double top = -kPuffOy * p.scale, bottom = (kPuffH - kPuffOy) * p.scale;
    const double cx[4] = {l, r, r, l}, cy[4] = {top, top, bottom, bottom};
    Corners c{};
    for (int k = 0; k < 4; ++k) {
        c.x[k] = static_cast<float>(p.x + cx[k] * ca + cy[k] * sa);
        c.y[k] = static_cast<float>(p.y - cx[k] * sa + cy[k] * ca);
    }
    return c;
}

class Flame {
public:
    void step() {
        for (int i = 0; i < kSpawn; ++i) {
            Puff p{};
            p.x = kW / 2.0f + static_cast<float>(rnd() * 8 - 4);
            p.y = 1100;
            const double dir = (85 + rnd() * 10) * kPi / 180, speed = rnd() * 2;
            p.vx = static_cast<float>(std::cos(dir) * speed);
            p.vy = static_cast<float>(-std::sin(dir) * speed);
            p.scale = static_cast<float>(1 + rnd());
            puffs_.push_back(p);
        }
        std::size_t n = 0;
        for (Puff p : puffs_) {
            p.age += 1;
            if (p.age >= kLife) continue;
            const float t = p.age / kLife;
            p.x += p.vx + static_cast<float>(std::sin(p.age * 0.26 + p.y) * 0.5);
            p.y += p.vy;
            p.vy -= 0.1f * 0.5f;
            p.scale = std::max(0.0f, p.scale - 0.02f);
            p.angle = static_cast<float>(std::sin(p.age * 0.1) * 10);
            // Aqua, orange, red; alpha 0, 0.05, 0.
            const float k = t < 0.5f ? t * 2 : (t - 0.5f) * 2;
            const int c0[3] = {0, 255, 255}, c1[3] = {255, 160, 64}, c2[3] = {255, 0, 0};
            const int* from = t < 0.5f ? c0 : c1;
            const int* to = t < 0.5f ? c1 : c2;
            p.r = static_cast<std::uint8_t>(from[0] + (to[0] - from[0]) * k);
            p.g = static_cast<std::uint8_t>(from[1] + (to[1] - from[1]) * k);
            p.b = static_cast<std::uint8_t>(from[2] + (to[2] - from[2]) * k);
            p.a = static_cast<std::uint8_t>(std::lround(255 * 0.05 * (t < 0.5f ? t * 2 : (1 - t) * 2)));
            puffs_[n++] = p;
        }
        puffs_.resize(n);
    }
    const std::vector<Puff>& puffs() const { return puffs_; }

private:
    double rnd() {
        seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed_ >> 11) / 9007199254740992.0;
    }
    std::vector<Puff> puffs_;
    std::uint64_t seed_ = 7;
};

// Frames run before measuring, and measured.
inline int warm_frames() { return 200; }
inline int measured_frames() {
    const char* n = std::getenv("PEER_FRAMES");
    return n ? std::max(1, std::atoi(n)) : 600;
}

inline void report(const char* scene, double first_present_ms, double cpu_s, int frames) {
    std::printf("{\"scene\":\"%s\",\"first_present_ms\":%.1f,\"cpu_ms_per_frame\":%.3f,\"peak_rss_mib\":%.1f}\n", scene,
                first_present_ms, frames > 0 ? cpu_s * 1000 / frames : 0, peak_rss_mib());
    std::fflush(stdout);
}

}  // namespace peer
