// rt::Mixer: the control side (the frame loop) keeps the sound table, decodes and streams,
// and a mirror of the audio timeline; render() on the audio thread drains the command
// queue and mixes. The two meet only through lock-free queues and stream rings.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "runtime/audio.hpp"
#include "runtime/audio/engine.hpp"

namespace rt {

using namespace rt::audio;

namespace {

// Longer sounds stream from their file; shorter ones are decoded once, on first play.
constexpr std::int64_t kStreamAbove = 10 * kRate;

// Without threads (a browser build without shared memory) the audio callback runs on the
// main thread, between frames, and tops the streams up itself.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kFeederThread = false;
#else
constexpr bool kFeederThread = true;
#endif

enum class Kind : std::uint8_t { unprobed, decoded, streamed, silent };

struct Sound {
    std::string name;
    std::filesystem::path file;
    Kind kind = Kind::unprobed;
    const std::vector<float>* pcm = nullptr;
    std::int64_t frames = 0;
};

}  // namespace

struct Mixer::Impl {
    std::map<std::string, std::uint32_t, std::less<>> ids;
    std::vector<Sound> sounds;
    std::vector<std::unique_ptr<std::vector<float>>> decoded;  // never freed: voices point in

    Engine mirror{false};
    Engine audio{true};
    SpscQueue<Command, 4096> queue;
    std::deque<Command> pending;  // commands the full queue could not take yet
    std::atomic<std::int64_t> rendered{0};
    std::int64_t mirror_at = 0;
    double master = 1;
    double frame_carry = 0;
    std::vector<float> scratch;

    std::mutex feed_mutex;  // held while streams fill, which can take milliseconds
    std::condition_variable feed_cv;
    std::vector<std::unique_ptr<Stream>> streams;
    // New streams wait here, behind a lock that is never held for long, so starting one
    // does not wait for a fill in progress.
    std::mutex incoming_mutex;
    std::vector<std::unique_ptr<Stream>> incoming;
    bool quit = false;
    std::thread feeder;

    Impl() {
        if (kFeederThread) feeder = std::thread([this] { feed_loop(); });
    }
    ~Impl() {
        {
            std::lock_guard lk(feed_mutex);
            quit = true;
        }
        feed_cv.notify_all();
        if (feeder.joinable()) feeder.join();
    }

    std::uint32_t find(std::string_view name) const {
        auto it = ids.find(name);
        return it == ids.end() ? kMaxSounds : it->second;
    }
    std::uint32_t intern(std::string_view name) {
        auto it = ids.find(name);
        if (it != ids.end()) return it->second;
        if (sounds.size() >= kMaxSounds) return kMaxSounds;
        auto id = static_cast<std::uint32_t>(sounds.size());
        ids.emplace(std::string(name), id);
        sounds.push_back(Sound{std::string(name), {}, Kind::unprobed, nullptr, 0});
        return id;
    }

    // Brings the mirror up to the samples the audio thread has rendered.
    void sync() {
        std::int64_t r = rendered.load(std::memory_order_acquire);
        while (mirror_at < r) {
            int n = static_cast<int>(std::min<std::int64_t>(r - mirror_at, 1 << 30));
            mirror.run(nullptr, n);
            mirror_at += n;
        }
    }
    void flush() {
        while (!pending.empty() && queue.push(pending.front())) pending.pop_front();
    }
    void send(const Command& c) {
        sync();
        mirror.apply(c);
        flush();
        if (!pending.empty() || !queue.push(c)) pending.push_back(c);
    }

    void silence(Sound& s, const std::string& why) {
        std::fprintf(stderr, "stillpoint: sound %s: %s\n", s.name.c_str(), why.c_str());
        s.kind = Kind::silent;
    }
    void probe(Sound& s) {
        if (s.file.empty()) return silence(s, "no such sound file");
        std::string error;
        auto dec = Decoder::open(s.file, error);
        if (!dec) return silence(s, s.file.string() + ": " + error);
        s.frames = dec->length();
        if (s.frames > kStreamAbove) {
            s.kind = Kind::streamed;
            return;
        }
        auto pcm = std::make_unique<std::vector<float>>();
        read_all(*dec, *pcm);
        s.pcm = pcm.get();
        decoded.push_back(std::move(pcm));
        s.kind = Kind::decoded;
    }
    // The feeder opens the file and decodes ahead: the frame that starts a track pays for
    // neither.
    Stream* open_stream(const Sound& s, bool loop) {
        auto st = std::make_unique<Stream>(s.file, s.name, s.frames, loop);
        Stream* p = st.get();
        {
            std::lock_guard lk(incoming_mutex);
            incoming.push_back(std::move(st));
        }
        feed_cv.notify_all();
        return p;
    }

    void pump_locked() {
        {
            std::lock_guard lk(incoming_mutex);
            for (auto& s : incoming) streams.push_back(std::move(s));
            incoming.clear();
        }
        std::erase_if(streams, [](const std::unique_ptr<Stream>& s) { return s->released(); });
        for (auto& s : streams) s->fill();
    }
    void feed_loop() {
        std::unique_lock lk(feed_mutex);
        while (!quit) {
            pump_locked();
            // Timed: a stream started between the pump and the wait is not missed for long
            // (its notify does not take this lock, which a fill may hold).
            feed_cv.wait_for(lk, std::chrono::milliseconds(10));
        }
    }
};

Mixer::Mixer() : impl_(std::make_unique<Impl>()) {}
Mixer::~Mixer() = default;

void Mixer::add_sound_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if ((ext == ".ogg" || ext == ".wav") && e.is_regular_file(ec)) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::uint32_t id = impl_->intern(f.stem().string());
        if (id == kMaxSounds) continue;
        Sound& s = impl_->sounds[id];
        s.file = f;
        s.kind = Kind::unprobed;
        s.pcm = nullptr;
    }
}

void Mixer::play(std::string_view sound, bool loop, double play_gain) {
    std::uint32_t id = impl_->intern(sound);
    if (id == kMaxSounds) return;
    Sound& s = impl_->sounds[id];
    if (s.kind == Kind::unprobed) impl_->probe(s);
    Command c{Op::play, loop, id, play_gain, 0, nullptr, 0, nullptr};
    if (s.kind == Kind::decoded) {
        c.pcm = s.pcm->data();
        c.frames = s.frames;
    } else if (s.kind == Kind::streamed) {
        c.stream = impl_->open_stream(s, loop);
        c.frames = s.frames;
    }
    impl_->send(c);
}

void Mixer::stop(std::string_view sound) {
    std::uint32_t id = impl_->find(sound);
    if (id != kMaxSounds) impl_->send(Command{Op::stop, false, id, 0, 0, nullptr, 0, nullptr});
}

void Mixer::stop_all() { impl_->send(Command{Op::stop_all, false, 0, 0, 0, nullptr, 0, nullptr}); }

void Mixer::set_gain(std::string_view sound, double gain, double ms) {
    std::uint32_t id = impl_->intern(sound);
    if (id == kMaxSounds) return;
    auto ramp = static_cast<std::int64_t>(std::llround(std::max(ms, 0.0) * kRate / 1000.0));
    impl_->send(Command{Op::gain, false, id, gain, ramp, nullptr, 0, nullptr});
}

double Mixer::gain(std::string_view sound) const {
    impl_->sync();
    std::uint32_t id = impl_->find(sound);
    return id == kMaxSounds ? 1.0 : impl_->mirror.gain(id);
}

bool Mixer::playing(std::string_view sound) const {
    impl_->sync();
    std::uint32_t id = impl_->find(sound);
    for (int i = 0; i < impl_->mirror.voice_count(); ++i)
        if (impl_->mirror.voice(i).sound == id) return true;
    return false;
}

void Mixer::set_master_gain(double g) {
    impl_->master = g;
    impl_->send(Command{Op::master, false, 0, g, 0, nullptr, 0, nullptr});
}

double Mixer::master_gain() const { return impl_->master; }

std::vector<Mixer::VoiceInfo> Mixer::voices() const {
    impl_->sync();
    std::vector<VoiceInfo> out;
    const Engine& m = impl_->mirror;
    for (int i = 0; i < m.voice_count(); ++i) {
        const Voice& v = m.voice(i);
        out.push_back({impl_->sounds[v.sound].name, v.loop, m.gain(v.sound) * v.play_gain});
    }
    return out;
}

void Mixer::render(float* out, int frames) {
    if (!kFeederThread) {
        std::lock_guard lk(impl_->feed_mutex);
        impl_->pump_locked();
    }
    Command c;
    while (impl_->queue.pop(c)) impl_->audio.apply(c);
    impl_->audio.run(out, frames);
    impl_->rendered.fetch_add(frames, std::memory_order_release);
}

void Mixer::advance(float* out, int frames) {
    // Both sides run here, so commands the queue could not take are handed over now and
    // the audio side stays on the mirror's sample.
    for (impl_->flush(); !impl_->pending.empty(); impl_->flush()) {
        Command c;
        while (impl_->queue.pop(c)) impl_->audio.apply(c);
    }
    {
        std::lock_guard lk(impl_->feed_mutex);
        impl_->pump_locked();
    }
    if (!out) {
        if (impl_->scratch.size() < static_cast<std::size_t>(frames) * 2) impl_->scratch.resize(static_cast<std::size_t>(frames) * 2);
        out = impl_->scratch.data();
    }
    render(out, frames);
    impl_->sync();
}

void Mixer::advance_frame(double frame_rate) {
    impl_->frame_carry += kRate / frame_rate;
    int frames = static_cast<int>(impl_->frame_carry);
    impl_->frame_carry -= frames;
    advance(nullptr, frames);
}

}  // namespace rt
