// One logic frame of mixing (800 stereo frames at 48 kHz) with eight voices, two fading.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "runtime/audio.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/wav.hpp"

namespace {

namespace fs = std::filesystem;

std::string name(int i) {
    std::string n = "s";
    n += std::to_string(i);
    return n;
}

void BM_mixer_frame(benchmark::State& state) {
    const support::TempDir tmp("stillpoint-bench-audio");
    const fs::path& dir = tmp.path();
    for (int i = 0; i < 8; ++i) {
        // Seven short sounds decoded at first play; one long enough to stream.
        int frames = i == 7 ? 11 * 48000 : 48000 + 977 * i;
        std::vector<double> s(static_cast<std::size_t>(frames) * 2);
        for (int k = 0; k < frames; ++k) s[2 * k] = s[2 * k + 1] = 0.1 * std::sin(k * 0.01 * (i + 1));
        fixture::write_wav(dir / (name(i) + ".wav"), s, 2);
    }
    rt::Mixer m;
    m.add_sound_folder(dir);
    for (int i = 0; i < 8; ++i) m.play(name(i), true, 0.5);
    std::vector<float> out(800 * 2);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 120 == 0) {
            // Two fades always running: each is replaced before it ends.
            m.set_gain("s0", frame % 240 ? 0.2 : 0.9, 2500);
            m.set_gain("s7", frame % 240 ? 0.9 : 0.2, 2500);
        }
        m.advance(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of audio mixed per second of CPU: 100 or more meets the 1%-of-a-frame goal.
    state.counters["x_realtime"] = benchmark::Counter(1.0 / 60, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_mixer_frame);

}  // namespace
