// Seedable random numbers with platform-independent sequences (own generator and conversions).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rt {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t next_u64();
    double real(double max);               // uniform in [0, max)
    double range(double lo, double hi);    // uniform in [lo, hi)
    int irange(int lo, int hi);            // uniform whole number in [lo, hi]
    template <class T>
    T choose(std::initializer_list<T> values) {
        return values.begin()[irange(0, static_cast<int>(values.size()) - 1)];
    }
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            std::size_t j = static_cast<std::size_t>(irange(0, static_cast<int>(i) - 1));
            std::swap(v[i - 1], v[j]);
        }
    }

private:
    std::uint64_t s_[4]{};
};

}  // namespace rt
