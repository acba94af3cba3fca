/*
 * Expands one 64-bit seed into the four state words, then steps that state once per draw. The real
 * and whole-number conversions each use one next_u64 call, so results depend on the seed and on
 * the order of calls.
 */
#include "runtime/random.hpp"

#include <cmath>

namespace rt {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**
std::uint64_t Random::next_u64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

// The top 53 bits fill a double's precision exactly, so the fraction stays below 1.
double Random::real(double max) { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53 * max; }

double Random::range(double lo, double hi) { return lo + real(hi - lo); }

int Random::irange(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    // Widening before the subtraction keeps extreme bounds from overflowing int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return lo + static_cast<int>(next_u64() % span);
}

}  // namespace rt
