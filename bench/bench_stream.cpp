// A streamed music track: decode speed through the decoder interface, and the time a
// play() of it takes on the calling (frame) thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/audio/decoder.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kTrack = fs::path(STILLPOINT_GEN_SOUND_DIR) / "snd_mus_01.ogg";

void BM_stream_decode(benchmark::State& state) {
    std::vector<float> buf(4096 * 2);
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::string err;
        auto d = rt::audio::Decoder::open(kTrack, err);
        if (!d) {
            state.SkipWithError(err.c_str());
            return;
        }
        for (int n; (n = d->read(buf.data(), 4096)) > 0;) frames += n;
        benchmark::DoNotOptimize(buf.data());
    }
    // Seconds of audio decoded per second of CPU.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / rt::audio::kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_stream_decode)->Unit(benchmark::kMillisecond);

// Only play() is timed: that is what a session's first frame pays for its music.
void BM_stream_start(benchmark::State& state) {
    rt::Mixer m;
    m.add_sound_folder(kTrack.parent_path());
    std::vector<float> out(2 * 256);
    m.play("snd_mus_01", true);  // the first play also probes the file
    m.stop_all();
    m.render(out.data(), 256);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        m.play("snd_mus_01", true);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        m.stop_all();
        m.render(out.data(), 256);  // the audio side takes the stop and releases the stream
    }
}
BENCHMARK(BM_stream_start)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first play of a track in a run also probes its file for its length.
void BM_stream_first_start(benchmark::State& state) {
    for (auto _ : state) {
        rt::Mixer m;
        m.add_sound_folder(kTrack.parent_path());
        auto t0 = std::chrono::steady_clock::now();
        m.play("snd_mus_01", true);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_stream_first_start)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
