// Small DSP kit for the generator: table sine, seeded noise, filters and a stereo reverb.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// Stereo buffer, interleaved L R.
struct Buffer {
    std::vector<float> s;
    std::int64_t frames() const { return static_cast<std::int64_t>(s.size() / 2); }
    explicit Buffer(std::int64_t n = 0) : s(static_cast<std::size_t>(n) * 2, 0.0f) {}
};

// sin(2 pi x) by table, x in cycles (any sign, any size).
inline float sine(double x) {
    constexpr int kSize = 4096;
    static const auto table = [] {
        std::array<float, kSize + 1> t{};
        for (int i = 0; i <= kSize; ++i) t[i] = static_cast<float>(std::sin(2 * kPi * i / kSize));
        return t;
    }();
    // floor() is a library call on baseline x86-64; a truncating cast is not.
    double f = x * kSize;
    auto i = static_cast<std::int64_t>(f);
    if (f < static_cast<double>(i)) --i;
    float fr = static_cast<float>(f - static_cast<double>(i));
    int k = static_cast<int>(i & (kSize - 1));
    return table[k] + (table[k + 1] - table[k]) * fr;
}

// Deterministic on every platform (the standard distributions are not).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    double noise() { return uniform() * 2 - 1; }

private:
    std::uint64_t s_;
};

// Equal-power pan, p in [-1, 1].
inline void pan_gains(double p, float& l, float& r) {
    double a = (p + 1) * kPi / 4;
    l = static_cast<float>(std::cos(a) * std::sqrt(2.0));
    r = static_cast<float>(std::sin(a) * std::sqrt(2.0));
}

// Topology-preserving state-variable filter; band and low outputs.
struct Svf {
    double ic1 = 0, ic2 = 0, g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    void set(double hz, double q) {
        g = std::tan(kPi * std::min(hz, kRate * 0.45) / kRate);
        k = 1 / q;
        a1 = 1 / (1 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void step(double x, double& band, double& low) {
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        band = v1;
        low = v2;
    }
};

// Freeverb-style: eight damped combs and four allpasses a channel, the right channel's
// delays spread so the tail is wide.
class Reverb {
public:
    Reverb(double room, double damp);
    void process(float inl, float inr, float& outl, float& outr);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t i = 0;
    };
    std::array<Comb, 8> combs_[2];
    std::array<Allpass, 4> alls_[2];
    float feedback_, damp_;
};

// Runs a causal effect over a periodic signal twice and keeps the second pass, so its state
// at the end of the loop matches its state at the start and the loop stays seamless.
template <class F>
void process_looped(Buffer& b, F&& step) {
    const std::int64_t n = b.frames();
    for (std::int64_t i = 0; i < 2 * n; ++i) {
        float* p = &b.s[static_cast<std::size_t>(i % n) * 2];
        float l, r;
        step(p[0], p[1], l, r);
        if (i >= n) {
            p[0] = l;
            p[1] = r;
        }
    }
}

}  // namespace soundgen
