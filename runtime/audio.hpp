// The mixer: sounds by asset name, each with a gain (1 until set) that can fade over
// milliseconds and applies to every voice of the sound now playing and to later plays.
// Stereo 48 kHz float. The control side is called from the frame loop; render() from the
// audio thread (desktop) or once per frame (headless). No lock and no allocation in render():
// commands cross to it through a lock-free queue, and gain(), playing() and voices() answer
// from a control-side copy of the timeline that follows the frames render() has mixed.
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

    // Sound files: NAME.ogg or NAME.wav in each folder, later folders overriding earlier ones
    // (within one folder NAME.wav overrides NAME.ogg). A sound is decoded on its first play;
    // one over 10 s streams from its file instead, opened and decoded ahead by a feeder
    // thread (headless: by advance(), so runs stay deterministic). A missing, broken, too
    // large or too long file is one stderr line and a silent sound; a silent one-shot play
    // lasts 1 s, a silent loop lasts until stopped, and both are listed in voices() like any
    // other play.
    void add_sound_folder(const std::filesystem::path& dir);

    void play(std::string_view sound, bool loop, double play_gain = 1.0);
    void stop(std::string_view sound);
    void stop_all();
    // A fade starts from the gain now (mid-fade included) and reaches `gain` after exactly
    // ms x 48 frames, rounded.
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

    // Audio thread: mixes `frames` stereo frames (interleaved L R) into out, overwriting it.
    // Commands given before the call take effect at its first frame. The audio thread must
    // have stopped calling it before the mixer is destroyed.
    void render(float* out, int frames);
    // Headless and tests, on the control side: tops the streams up, renders `frames` frames
    // into out (discarded when null) and brings the reported state to the same sample.
    void advance(float* out, int frames);
    // Headless, or a desktop run without an audio device: advances by exactly one logic
    // frame of samples (800 at 60 Hz), so fades and one-shot plays still run their course.
    void advance_frame(double frame_rate);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
