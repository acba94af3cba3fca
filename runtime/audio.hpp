// The mixer: sounds by asset name, each with a gain (1 until set) that can fade over
// milliseconds and applies to every voice of the sound now playing and to later plays.
// Stereo 48 kHz float. The control side is called from the frame loop; render() from the
// audio thread (desktop) or once per frame (headless). No lock and no allocation in render().
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Mixer {
public:
    static constexpr int kRate = 48000;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Sound files: NAME.ogg or NAME.wav in each folder, later folders overriding earlier ones.
    void add_sound_folder(const std::filesystem::path& dir);

    void play(std::string_view sound, bool loop, double play_gain = 1.0);
    void stop(std::string_view sound);
    void stop_all();
    void set_gain(std::string_view sound, double gain, double ms = 0);
    double gain(std::string_view sound) const;  // the sound's gain now (mid-fade included)
    bool playing(std::string_view sound) const;
    void set_master_gain(double g);
    double master_gain() const;

    struct VoiceInfo {
        std::string sound;
        bool loop;
        double gain;  // effective now: sound gain x play gain
    };
    std::vector<VoiceInfo> voices() const;

    // Mixes `frames` stereo frames (interleaved L R) into out, overwriting it.
    void render(float* out, int frames);
    // Headless: advances by exactly one logic frame of samples (800 at 60 Hz).
    void advance_frame(double frame_rate);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
