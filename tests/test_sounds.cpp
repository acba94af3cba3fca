// The generated sounds: present after a build, decodable, audible, unclipped, and the
// looping pieces without a click at the seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/audio/decoder.hpp"

namespace {

// Selects the allowed duration and how the end of the sound is judged.
enum class Kind { bell, loop, voice };

struct Expected {
    std::string name;
    Kind kind;
};

// Found by gtest through argument lookup, so a failure prints the sound's name instead of raw
// bytes.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.name; }

std::vector<Expected> expected_sounds() {
    std::vector<Expected> out;
    auto two = [](int i) { return (i < 10 ? "0" : "") + std::to_string(i); };
    for (int i = 1; i <= 11; ++i) out.push_back({"snd_bell_" + two(i), Kind::bell});
    // Bells 12 to 20 carry a second part in their names, so they are listed instead of being built
    // from a number.
    for (const char* b : {"12_19B", "13_17", "14_14", "15_13", "16_12", "17_11", "18_10", "19_09", "20_08"})
        out.push_back({std::string("snd_bell_") + b, Kind::bell});
    for (int i = 1; i <= 10; ++i) out.push_back({"snd_mus_" + two(i), Kind::loop});
    for (int i = 1; i <= 7; ++i) out.push_back({"snd_mix_" + two(i), Kind::loop});
    out.push_back({"snd_voice_01", Kind::voice});
    return out;
}

class GeneratedSound : public ::testing::TestWithParam<Expected> {};

TEST_P(GeneratedSound, DecodesAudibleUnclippedAndLoopsCleanly) {
    const Expected& e = GetParam();
    const auto file = std::filesystem::path(STILLPOINT_GEN_SOUND_DIR) / (e.name + ".ogg");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    std::string err;
    auto d = rt::audio::Decoder::open(file, err);
    // Stops here on failure because the decoder is dereferenced next.
    ASSERT_TRUE(d) << err;
    std::vector<float> pcm;
    rt::audio::read_all(*d, pcm);
    const double secs = static_cast<double>(d->length()) / rt::audio::kRate;
    switch (e.kind) {
    case Kind::bell:
        EXPECT_GE(secs, 2.0);
        EXPECT_LE(secs, 20.0);
        break;
    case Kind::loop: EXPECT_GE(secs, 60.0); break;
    case Kind::voice:
        EXPECT_GE(secs, 1.0);
        EXPECT_LE(secs, 10.0);
        break;
    }
    double peak = 0, sum = 0;
    for (float x : pcm) {
        peak = std::max(peak, static_cast<double>(std::fabs(x)));
        sum += static_cast<double>(x) * x;
    }
    // Taken over both channels together, so one silent channel can pass if the other is loud
    // enough.
    const double rms = std::sqrt(sum / static_cast<double>(pcm.size()));
    EXPECT_GT(rms, 0.01) << "nearly silent";
    EXPECT_LT(peak, 0.95) << "at or near full scale";
    // Samples are interleaved in pairs, so this is the length per channel, and 2 * i + c addresses
    // channel c.
    const std::size_t n = pcm.size() / 2;
    for (int c = 0; c < 2; ++c) {
        if (e.kind != Kind::loop) {
            // One-shots fade out rather than stop on a step.
            EXPECT_LT(std::fabs(pcm[2 * (n - 1) + c]), 0.01) << "channel " << c;
            continue;
        }
        std::vector<float> steps;
        for (std::size_t i = 0; i + 1 < n; ++i) steps.push_back(std::fabs(pcm[2 * (i + 1) + c] - pcm[2 * i + c]));
        // Only the element at the 99.9th percentile needs its sorted place; with 2000 steps that
        // is index 1998. Using it instead of the maximum keeps a few sharp jumps from loosening
        // the limit.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float typical = steps[steps.size() * 999 / 1000];
        // The jump heard when playback wraps from the last sample to the first. It is measured
        // against the piece's own steps, so quiet and busy loops each get a fitting limit.
        const float seam = std::fabs(pcm[c] - pcm[2 * (n - 1) + c]);
        EXPECT_LE(seam, typical) << "channel " << c << ": seam step " << seam << ", 99.9th percentile " << typical;
    }
}

// Names each case after its sound. gtest requires these to be unique and made of letters, digits
// and underscores, so new sound names must keep to that.
INSTANTIATE_TEST_SUITE_P(Sounds, GeneratedSound, ::testing::ValuesIn(expected_sounds()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
