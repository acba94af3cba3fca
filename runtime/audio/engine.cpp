/*
 * Keeps time for voices and gains and, in an engine that mixes, adds their samples into the output
 * block. Commands passed to apply() take hold at the start of the next run(), which moves each
 * voice through the block and only then advances the fades, so voices of one sound hear the same
 * ramp. Streamed samples cross between two threads: fill() writes the ring and moves write_, while
 * mix() peeks, adds and consumes, moving read_.
 */
#include "runtime/audio/engine.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace rt::audio {

namespace {

constexpr std::int64_t kEndless = std::numeric_limits<std::int64_t>::max() / 2;
constexpr int kFillChunk = 4096;

// out[k0..k0+n) += src * gain, where the gain follows g from block frame k0 on.
void add(float* out, const float* src, int n, int k0, const Gain& g, double scale) {
    float* o = out + 2 * k0;
    int k = 0;
    std::int64_t ramp_left = g.len - (g.done + k0);
    // Zero or negative once no fade is left, which also keeps the division by g.len away from 0.
    // With len 1000, done 800 and k0 100, the first 100 frames ramp and the rest take the flat
    // target gain.
    if (ramp_left > 0) {
        int m = static_cast<int>(std::min<std::int64_t>(n, ramp_left));
        const float a = static_cast<float>(g.at(k0) * scale);
        const float slope = static_cast<float>((g.to - g.from) / static_cast<double>(g.len) * scale);
        for (; k < m; ++k) {
            const float gk = a + slope * static_cast<float>(k);
            o[2 * k] += src[2 * k] * gk;
            o[2 * k + 1] += src[2 * k + 1] * gk;
        }
    }
    const float c = static_cast<float>(g.to * scale);
    for (; k < n; ++k) {
        o[2 * k] += src[2 * k] * c;
        o[2 * k + 1] += src[2 * k + 1] * c;
    }
}

}  // namespace

Stream::Stream(std::filesystem::path file, std::string name, std::int64_t length, bool loop)
    : file_(std::move(file)), name_(std::move(name)), loop_(loop), length_(length) {}

void Stream::fill() {
    // Set before the attempt, so a file that fails to open is reported once and then yields zeros.
    if (!opened_) {
        opened_ = true;
        std::string error;
        dec_ = Decoder::open(file_, error);
        if (!dec_) std::fprintf(stderr, "stillpoint: sound %s: %s: %s\n", name_.c_str(), file_.c_str(), error.c_str());
        // Nothing reads the ring before the first frames are published below.
        ring_.assign(kCapacity * 2, 0.0f);
    }
    // Only the room there is now: an audio side that drains as fast as this fills must not
    // keep the caller (who holds the feed lock) here for good.
    std::int64_t w = write_.load(std::memory_order_relaxed);
    // The acquire pairs with the release in consume(): slots counted as room have already been
    // read.
    std::int64_t room = kCapacity - (w - read_.load(std::memory_order_acquire));
    while (!finished_ && room > 0) {
        std::int64_t at = w % kCapacity;
        // Stops at the ring's end and at the end of the pass, so produced_ meets length_ exactly.
        // At ring position 65000, at most 536 frames fit before the wrap.
        int chunk = static_cast<int>(std::min({room, kCapacity - at, length_ - produced_, std::int64_t{kFillChunk}}));
        float* dst = &ring_[static_cast<std::size_t>(at) * 2];
        int n = dec_ ? dec_->read(dst, chunk) : 0;
        // A file that ends early is padded so the track keeps the length it announced.
        std::fill(dst + std::max(n, 0) * 2, dst + chunk * 2, 0.0f);
        produced_ += chunk;
        w += chunk;
        room -= chunk;
        // Published chunk by chunk, after the samples and padding are in place, so the reader can
        // start before the ring is full.
        write_.store(w, std::memory_order_release);
        if (produced_ == length_) {
            if (loop_) {
                if (dec_) dec_->rewind();
                produced_ = 0;
            } else {
                finished_ = true;
            }
        }
    }
}

int Stream::peek(const float*& frames, int max) {
    std::int64_t r = read_.load(std::memory_order_relaxed);
    std::int64_t w = write_.load(std::memory_order_acquire);
    // Drops late frames to stay level with the voice's position. Owing 300 with 200 ready, it
    // discards those 200, still owes 100 and returns 0.
    if (debt_ > 0) {
        std::int64_t d = std::min(debt_, w - r);
        r += d;
        debt_ -= d;
        read_.store(r, std::memory_order_release);
    }
    std::int64_t at = r % kCapacity;
    int n = static_cast<int>(std::min({w - r, kCapacity - at, std::int64_t{max}}));
    if (n <= 0) return 0;
    frames = ring_.data() + at * 2;
    return n;
}

void Stream::consume(int frames) {
    read_.store(read_.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

void Engine::apply(const Command& c) {
    if (c.sound >= kMaxSounds) return;
    sounds_seen_ = std::max(sounds_seen_, c.sound + 1);
    switch (c.op) {
    case Op::play: {
        // No voice will own this stream, so it is released here or it would never be freed.
        if (nvoices_ == kMaxVoices) {
            if (mixes_ && c.stream) c.stream->release();
            return;
        }
        std::int64_t frames = c.frames > 0 ? c.frames : (c.loop ? kEndless : kSilentPlayFrames);
        voices_[nvoices_++] = Voice{c.sound, c.loop, c.value, 0, frames, c.pcm, c.stream};
        break;
    }
    case Op::stop:
        for (int i = 0; i < nvoices_;) {
            if (voices_[i].sound == c.sound) remove(i);
            else ++i;
        }
        break;
    case Op::stop_all:
        while (nvoices_) remove(nvoices_ - 1);
        break;
    case Op::gain: {
        Gain& g = gains_[c.sound];
        if (c.ramp <= 0) g = Gain{c.value, c.value, c.value, 0, 0};
        else g = Gain{g.now, g.now, c.value, 0, c.ramp};
        break;
    }
    case Op::master:
        master_ = c.value;
        break;
    }
}

void Engine::remove(int i) {
    // Only the mixing copy releases; the mirror holds the same pointer and may drop its voice at
    // another moment.
    if (mixes_ && voices_[i].stream) voices_[i].stream->release();
    std::copy(voices_ + i + 1, voices_ + nvoices_, voices_ + i);
    --nvoices_;
}

void Engine::mix(Voice& v, float* out, int frames, int at) {
    const Gain& g = gains_[v.sound];
    const double scale = v.play_gain * master_;
    if (v.pcm) {
        add(out, v.pcm + 2 * v.pos, frames, at, g, scale);
        return;
    }
    if (!v.stream) return;
    while (frames > 0) {
        const float* src;
        int n = v.stream->peek(src, frames);
        // Underrun: the rest of the block stays without this voice, and the missed frames become
        // debt.
        if (n == 0) {
            v.stream->skip(frames);
            return;
        }
        add(out, src, n, at, g, scale);
        v.stream->consume(n);
        at += n;
        frames -= n;
    }
}

void Engine::run(float* out, int frames) {
    if (out) std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    for (int i = 0; i < nvoices_;) {
        Voice& v = voices_[i];
        int at = 0;
        bool ended = false;
        while (at < frames) {
            // Cuts the block where the voice ends. A loop of 1000 frames at 900, in a block of
            // 512, mixes 100 frames, wraps, then mixes 412 from offset 100.
            int n = static_cast<int>(std::min<std::int64_t>(frames - at, v.frames - v.pos));
            if (out) mix(v, out, n, at);
            v.pos += n;
            at += n;
            if (v.pos == v.frames) {
                if (!v.loop) {
                    ended = true;
                    break;
                }
                v.pos = 0;
            }
        }
        if (ended) remove(i);
        else ++i;
    }
    for (std::uint32_t s = 0; s < sounds_seen_; ++s) {
        Gain& g = gains_[s];
        if (g.len == 0) continue;
        g.done += frames;
        // A finished fade collapses to len 0, so later blocks skip it.
        if (g.done >= g.len) g = Gain{g.to, g.to, g.to, 0, 0};
        else g.now = g.at(0);
    }
}

}  // namespace rt::audio
