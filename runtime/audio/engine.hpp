// The mixer's timeline: voices and per-sound gains advanced sample by sample. The audio
// thread runs one copy that mixes; the control side runs a mirror of it that only keeps
// time, so gains and voices can be reported without asking the audio thread. Both apply
// the same commands at the same sample when driven frame by frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/decoder.hpp"

namespace rt::audio {

constexpr int kMaxSounds = 1024;
constexpr int kMaxVoices = 64;
// A one-shot play of a sound without samples (unknown name, missing or broken file) lasts
// this long, silent, so that it shows among the voices like a real play.
constexpr std::int64_t kSilentPlayFrames = kRate;

// Single producer, single consumer, lock-free. T is trivially copyable.
template <class T, std::size_t N>
class SpscQueue {
    static_assert((N & (N - 1)) == 0);

public:
    bool push(const T& v) {
        std::size_t t = tail_.load(std::memory_order_relaxed);
        if (t - head_.load(std::memory_order_acquire) == N) return false;
        items_[t & (N - 1)] = v;
        tail_.store(t + 1, std::memory_order_release);
        return true;
    }
    bool pop(T& v) {
        std::size_t h = head_.load(std::memory_order_relaxed);
        if (h == tail_.load(std::memory_order_acquire)) return false;
        v = items_[h & (N - 1)];
        head_.store(h + 1, std::memory_order_release);
        return true;
    }

private:
    T items_[N];
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

// A long track decoded ahead of the audio thread into a ring of stereo frames. fill() runs
// under the mixer's feed lock, on the feeder thread or (headless) the control side; its
// first call opens the file, so starting a track costs the frame loop no decoding. The
// audio thread consumes and, when its voice ends, marks the stream released for freeing.
class Stream {
public:
    static constexpr std::int64_t kCapacity = 1 << 16;  // frames, about 1.4 s

    // `length`: the track's length as probed; a file that no longer opens plays as silence.
    Stream(std::filesystem::path file, std::string name, std::int64_t length, bool loop);
    std::int64_t length() const { return length_; }
    void fill();

    // Audio thread: up to `max` contiguous frames at the read position, or 0 when none
    // are ready yet (an underrun, which consume() then skips over once they arrive).
    int peek(const float*& frames, int max);
    void consume(int frames);
    void skip(int frames) { debt_ += frames; }
    void release() { released_.store(true, std::memory_order_release); }
    bool released() const { return released_.load(std::memory_order_acquire); }

private:
    std::filesystem::path file_;
    std::string name_;
    bool opened_ = false;
    std::unique_ptr<Decoder> dec_;
    bool loop_;
    std::int64_t length_;
    std::int64_t produced_ = 0;  // frames of the current pass
    bool finished_ = false;
    std::vector<float> ring_;
    alignas(64) std::atomic<std::int64_t> write_{0};
    alignas(64) std::atomic<std::int64_t> read_{0};
    std::int64_t debt_ = 0;  // audio thread only
    std::atomic<bool> released_{false};
};

enum class Op : std::uint8_t { play, stop, stop_all, gain, master };

struct Command {
    Op op = Op::stop_all;
    bool loop = false;
    std::uint32_t sound = 0;
    double value = 0;         // play gain, sound gain or master gain
    std::int64_t ramp = 0;    // fade length in frames
    const float* pcm = nullptr;
    std::int64_t frames = 0;  // sound length; 0 for a sound without samples
    Stream* stream = nullptr;
};

struct Voice {
    std::uint32_t sound;
    bool loop;
    double play_gain;
    std::int64_t pos;
    std::int64_t frames;
    const float* pcm;
    Stream* stream;
};

// A sound's gain: `now`, or a linear fade from `from` to `to` over `len` frames, `done` in.
struct Gain {
    double now = 1, from = 1, to = 1;
    std::int64_t done = 0, len = 0;
    double at(std::int64_t k) const {
        std::int64_t d = done + k;
        return d >= len ? to : from + (to - from) * static_cast<double>(d) / static_cast<double>(len);
    }
};

class Engine {
public:
    // `mixes`: the audio thread's copy, which reads samples and releases streams.
    explicit Engine(bool mixes) : mixes_(mixes) {}

    void apply(const Command& c);
    // Advances `frames` frames, mixing into out (overwritten) when given.
    void run(float* out, int frames);

    int voice_count() const { return nvoices_; }
    const Voice& voice(int i) const { return voices_[i]; }
    double gain(std::uint32_t sound) const { return gains_[sound].now; }
    double master() const { return master_; }

private:
    void remove(int i);
    void mix(Voice& v, float* out, int frames, int at);

    bool mixes_;
    Voice voices_[kMaxVoices];
    int nvoices_ = 0;
    Gain gains_[kMaxSounds];
    std::uint32_t sounds_seen_ = 0;
    double master_ = 1;
};

}  // namespace rt::audio
