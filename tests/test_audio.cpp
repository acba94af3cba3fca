// The mixer against small WAV fixtures written into a temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/audio/decoder.hpp"
#include "tests/support/wav.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

using fixture::write_wav;

// The tests count at 48000 samples a second: 48000 / 60 = 800 per logic frame, and a fade of 10 ms
// takes 480.
constexpr int kFrame = 800;  // one logic frame at 60 Hz

// Calls `f` once for each index in rising order, so a test can state the expected output with the
// same formula it wrote.
std::vector<double> tone(int frames, const std::function<double(int)>& f) {
    std::vector<double> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = f(i);
    return s;
}

class MixerTest : public ::testing::Test {
protected:
    // Renders `frames` frames; returns the left channel.
    std::vector<float> run(int frames) {
        // The mixer writes interleaved stereo, two floats per frame, so the buffer is twice the
        // frame count and the left channel sits at the even indices.
        std::vector<float> st(static_cast<std::size_t>(frames) * 2);
        m.advance(st.data(), frames);
        std::vector<float> left(frames);
        for (int i = 0; i < frames; ++i) left[i] = st[2 * i];
        return left;
    }
    // The tests call this after writing their fixtures, so the files exist by the time the mixer
    // is told of the folder.
    void folder() { m.add_sound_folder(dir); }

    // The order of these members matters. `dir` is bound to the path inside `tmp`, so `tmp` must
    // be constructed first, and `m` is destroyed before the folder its sounds come from.
    support::TempDir tmp{"stillpoint-audio"};
    const fs::path& dir = tmp.path();
    rt::Mixer m;
};

// With a constant 1.0 as the sound, each output sample is the gain itself. The untimed call puts
// the gain at 0 at once, then sample i of the fade carries i / 480: 0 at sample 0, 0.5 at 240,
// just under 1 at 479 and exactly 1 from 480 on.
TEST_F(MixerTest, FadeReachesItsTargetOnTheRightSample) {
    write_wav(dir / "dc.wav", tone(48000, [](int) { return 1.0; }));
    folder();
    m.play("dc", true);
    m.set_gain("dc", 0);
    m.set_gain("dc", 1, 10);  // 480 frames
    auto out = run(kFrame);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[240], 0.5f, 1e-6);
    EXPECT_LT(out[479], 1.0f);
    EXPECT_EQ(out[480], 1.0f);
    EXPECT_EQ(out[799], 1.0f);
    EXPECT_EQ(m.gain("dc"), 1.0);
}

// No sound is played here, so a gain belongs to the name and fades with time even when no voice
// uses it. The fade covers 48000 samples, and after frame 30 the gain reads 1 - 0.2 * 30 / 60 =
// 0.9.
TEST_F(MixerTest, FadeAcrossFramesIsReportedAsItGoes) {
    m.set_gain("music", 0.8, 1000);  // 60 frames of 800
    for (int f = 1; f <= 59; ++f) {
        m.advance_frame(60);
        ASSERT_DOUBLE_EQ(m.gain("music"), 1 - 0.2 * f / 60.0) << "frame " << f;
    }
    // The last step is compared exactly: the fade must land on the target value itself, not on a
    // sum of steps that comes close to it.
    m.advance_frame(60);
    EXPECT_EQ(m.gain("music"), 0.8);
}

// Replacing a fade halfway must not jump. After 480 of 960 samples the gain is 0.5, and the new
// fade climbs from there over 240 samples, so sample 120 has 0.5 + 0.5 * 120 / 240 = 0.75.
TEST_F(MixerTest, NewFadeStartsFromTheGainNow) {
    write_wav(dir / "dc.wav", tone(48000, [](int) { return 1.0; }));
    folder();
    m.play("dc", true);
    m.set_gain("dc", 0, 20);  // 960 frames down
    run(480);
    EXPECT_DOUBLE_EQ(m.gain("dc"), 0.5);
    m.set_gain("dc", 1, 5);  // 240 frames up from 0.5
    auto out = run(480);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[120], 0.75f, 1e-6);
    EXPECT_EQ(out[240], 1.0f);
}

TEST_F(MixerTest, GainSetWhilePlayingAppliesToThatVoiceAndLaterPlays) {
    write_wav(dir / "dc.wav", tone(48000, [](int) { return 0.5; }));
    folder();
    m.play("dc", false, 0.5);
    run(100);
    m.set_gain("dc", 0.4);
    auto out = run(100);
    // Three factors multiply: the stored sample 0.5, the 0.5 given to this play and the sound's
    // gain 0.4, which makes 0.1. Setting the sound's gain leaves the factor of the play in place.
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f * 0.4f);
    m.play("dc", false);
    out = run(100);
    // The second play has the default factor of 1, so it takes only the sound's gain. The voices
    // add up to 0.5 * (0.2 + 0.4) = 0.3.
    EXPECT_FLOAT_EQ(out[0], 0.5f * (0.5f * 0.4f + 0.4f));
    auto v = m.voices();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].sound, "dc");
    EXPECT_FALSE(v[0].loop);
    EXPECT_DOUBLE_EQ(v[0].gain, 0.2);
    EXPECT_DOUBLE_EQ(v[1].gain, 0.4);
}

// One name can have several voices, and they add up: 0.25 + 0.5 + 0.25 = 1.0. Stopping "a" must
// end both its loop and its one-shot, which leaves the 0.5 of "b".
TEST_F(MixerTest, StopOneAndStopAll) {
    write_wav(dir / "a.wav", tone(48000, [](int) { return 0.25; }));
    write_wav(dir / "b.wav", tone(48000, [](int) { return 0.5; }));
    folder();
    m.play("a", true);
    m.play("b", true);
    m.play("a", false);
    EXPECT_FLOAT_EQ(run(10)[9], 1.0f);
    m.stop("a");
    EXPECT_FALSE(m.playing("a"));
    EXPECT_TRUE(m.playing("b"));
    EXPECT_FLOAT_EQ(run(10)[0], 0.5f);
    m.play("a", true);
    // The voice list is read straight after this, with no rendering between, so a stop has to show
    // in the control side's state before any more audio is made.
    m.stop_all();
    EXPECT_TRUE(m.voices().empty());
    for (float x : run(kFrame)) ASSERT_EQ(x, 0.0f);
}

// Multiples of 1/1024 are exact in binary floating point, so the samples can be compared for
// equality. With 3007 samples rendered the loop wraps at 1000, 2000 and 3000, and a lost or
// repeated sample at any wrap would shift the rest of the ramp.
TEST_F(MixerTest, LoopWrapsWithoutAGapAndAOneShotEnds) {
    const int n = 1000;  // not a multiple of the 800-frame block
    write_wav(dir / "ramp.wav", tone(n, [](int i) { return i / 1024.0; }));
    folder();
    m.play("ramp", true);
    auto out = run(3 * n + 7);
    for (int i = 0; i < 3 * n + 7; ++i) ASSERT_EQ(out[i], (i % n) / 1024.0f) << i;

    m.stop_all();
    m.play("ramp", false);
    // Fifty samples more than the file holds: sample 999 is the last of the ramp, sample 1000 must
    // already be silent, and the voice must be gone from the list.
    out = run(n + 50);
    EXPECT_EQ(out[n - 1], (n - 1) / 1024.0f);
    EXPECT_EQ(out[n], 0.0f);
    EXPECT_FALSE(m.playing("ramp"));
}

TEST_F(MixerTest, StreamedAndDecodedSoundsMixTheSame) {
    // 12 s streams from the file; its first 8 s as a file of their own is decoded at once.
    auto wave = [](int i) { return 0.6 * std::sin(i * 0.013) + 0.3 * std::sin(i * 0.0021 + 1); };
    // The short sound ends at sample 384000, and the comparison stops there too, after 384000 /
    // 800 = 480 blocks. Neither loop has wrapped by then, so both mixers should be at the same
    // position throughout.
    const int long_n = 12 * 48000, short_n = 8 * 48000;
    write_wav(dir / "long.wav", tone(long_n, wave), 1);
    write_wav(dir / "short.wav", tone(short_n, wave), 1);
    folder();
    // A second mixer keeps the two outputs apart; in one mixer they would be summed and could not
    // be compared.
    rt::Mixer other;
    other.add_sound_folder(dir);
    m.play("long", true, 0.7);
    other.play("short", true, 0.7);
    m.set_gain("long", 0.3, 500);
    other.set_gain("short", 0.3, 500);
    std::vector<float> a(kFrame * 2), b(kFrame * 2);
    for (int f = 0; f < short_n / kFrame; ++f) {
        m.advance(a.data(), kFrame);
        other.advance(b.data(), kFrame);
        // Compared bit for bit, both channels, with the 500 ms fade running through the first 30
        // blocks.
        ASSERT_EQ(a, b) << "frame " << f;
    }
}

TEST_F(MixerTest, StreamLoopsSeamlessly) {
    // The length is 481234 samples, so the first wrap falls 434 samples into a block. The wave
    // breaks off there at 2001 / 4096 and restarts at 0, which makes a wrap at the wrong sample
    // visible.
    const int n = 10 * 48000 + 1234;  // just over the streaming length, odd wrap point
    write_wav(dir / "long.wav", tone(n, [](int i) { return (i % 4096) / 4096.0; }));
    folder();
    m.play("long", true);
    const int total = 2 * n + 5000;
    std::vector<float> st(static_cast<std::size_t>(total) * 2);
    // `at` counts frames while the pointer counts floats, hence the factor 2. The total of 967468
    // is no multiple of 800, so the last call renders only the remaining 268 frames and stays
    // inside the buffer.
    for (int at = 0; at < total; at += kFrame) m.advance(st.data() + 2 * at, std::min(kFrame, total - at));
    for (int i = 0; i < total; ++i) ASSERT_EQ(st[2 * i], ((i % n) % 4096) / 4096.0f) << i;
}

// The master gain is a factor on the whole mix and does not enter the gains reported for sounds or
// voices. The loop stays listed while muted, and with the master back at 1 it gives 0.5 * 0.6 =
// 0.3.
TEST_F(MixerTest, MasterGainSilencesWithoutTouchingSoundGains) {
    write_wav(dir / "dc.wav", tone(48000, [](int) { return 0.5; }));
    folder();
    m.set_gain("dc", 0.6);
    m.play("dc", true);
    m.set_master_gain(0);
    for (float x : run(kFrame)) ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(m.master_gain(), 0.0);
    EXPECT_EQ(m.gain("dc"), 0.6);
    ASSERT_EQ(m.voices().size(), 1u);
    EXPECT_DOUBLE_EQ(m.voices()[0].gain, 0.6);
    m.set_master_gain(1);
    EXPECT_FLOAT_EQ(run(1)[0], 0.3f);
}

// A sound that cannot be played still becomes a voice, so code that asks whether it is playing
// gets the usual answers. Voices are listed in the order they were played, which puts "nowhere" at
// index 2.
TEST_F(MixerTest, MissingBrokenAndUnknownSoundsAreSilentButListed) {
    std::ofstream(dir / "broken.ogg") << "not a vorbis stream";
    std::ofstream(dir / "short.wav") << "RIFF";
    folder();
    m.play("broken", true);
    m.play("short", true);
    m.play("nowhere", false);
    for (float x : run(kFrame)) ASSERT_EQ(x, 0.0f);
    auto v = m.voices();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].sound, "nowhere");
    // A silent one-shot lasts a second; silent loops last until stopped.
    for (int f = 1; f < 60; ++f) m.advance_frame(60);
    // One frame from `run` and 59 from the loop make 60 frames, exactly one second, so the silent
    // one-shot has ended and the two loops remain.
    EXPECT_EQ(m.voices().size(), 2u);
    EXPECT_TRUE(m.playing("broken"));
    EXPECT_TRUE(m.playing("short"));
}

// Lookup goes by the name without its extension, and a later folder wins for each sound
// separately: "bell" comes from `user` at 0.3 and "other" still from `gen` at 0.2, together 0.5.
// The folder `absent` is never created, and adding it must do no harm.
TEST_F(MixerTest, LaterFoldersOverrideEarlierOnes) {
    fs::create_directories(dir / "gen");
    fs::create_directories(dir / "user");
    write_wav(dir / "gen" / "bell.ogg", tone(100, [](int) { return 0.1; }));  // not read
    write_wav(dir / "gen" / "other.wav", tone(100, [](int) { return 0.2; }));
    write_wav(dir / "user" / "bell.wav", tone(100, [](int) { return 0.3; }));
    m.add_sound_folder(dir / "gen");
    m.add_sound_folder(dir / "user");
    m.add_sound_folder(dir / "absent");
    m.play("bell", false);
    m.play("other", false);
    EXPECT_FLOAT_EQ(run(1)[0], 0.5f);
}

// The 6001 gain changes are issued without rendering in between, and only the last one gives 0.5.
// Dropping the tail or applying commands out of order would leave a smaller gain, and the very
// first sample rendered must already have the final value.
TEST_F(MixerTest, CommandsBeyondTheQueueKeepTheirOrderAndSample) {
    write_wav(dir / "dc.wav", tone(48000, [](int) { return 1.0; }));
    folder();
    m.play("dc", true);
    for (int i = 0; i <= 6000; ++i) m.set_gain("dc", i / 6000.0 * 0.5);
    EXPECT_FLOAT_EQ(run(10)[0], 0.5f);
    EXPECT_DOUBLE_EQ(m.gain("dc"), 0.5);
}

// The sound is exactly as long as the 800 samples of one logic frame. The voice must end in the
// call that consumes its last sample, not in the next one.
TEST_F(MixerTest, OneShotOfOneFrameEndsWithTheFrame) {
    write_wav(dir / "blip.wav", tone(kFrame, [](int) { return 0.1; }));
    folder();
    m.play("blip", false);
    EXPECT_TRUE(m.playing("blip"));
    m.advance_frame(60);
    EXPECT_FALSE(m.playing("blip"));
}

// After 256 of 300 samples the sound still has 44 to go, and the fade stands at 1 - 256 / 480,
// about 0.467. The second block passes sample 300, so the voice must be reported as ended, though
// only `render` was called.
TEST_F(MixerTest, StateFollowsRenderCalledDirectly) {
    // The desktop path: the audio callback renders, the control side catches up when asked.
    write_wav(dir / "blip.wav", tone(300, [](int) { return 0.1; }));
    folder();
    m.play("blip", false);
    m.set_gain("blip", 0, 10);
    std::vector<float> out(2 * 256);
    m.render(out.data(), 256);
    EXPECT_TRUE(m.playing("blip"));
    EXPECT_NEAR(m.gain("blip"), 1 - 256 / 480.0, 1e-12);
    m.render(out.data(), 256);
    EXPECT_FALSE(m.playing("blip"));
}

TEST_F(MixerTest, AudioThreadRendersWhileTheFrameLoopCommands) {
    // The desktop arrangement: whatever the interleaving, the last commands win.
    write_wav(dir / "dc.wav", tone(4800, [](int) { return 0.5; }));
    write_wav(dir / "long.wav", tone(11 * 48000, [](int i) { return std::sin(i * 0.01); }));
    folder();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> out(2 * 512);
        while (!done.load()) m.render(out.data(), 512);
    });
    for (int i = 0; i < 150; ++i) {
        m.play("dc", false, 0.5);
        m.play("long", i % 2 == 0);
        // The gains run from 0 to 6/7 and the lengths through 0, 5 and 10 ms, so immediate changes
        // and fades are mixed, and fades get replaced while they run.
        m.set_gain("dc", (i % 7) / 7.0, i % 3 * 5);
        if (i % 10 == 9) m.stop_all();
        // At most 20 plays are issued between two `stop_all` calls, so this bound is loose; a list
        // that kept stopped voices would grow past it.
        ASSERT_LE(m.voices().size(), 64u);
    }
    m.stop_all();
    m.play("long", true);
    m.set_gain("long", 0.25);
    // The audio thread is stopped and joined before the final state is checked, so from here on
    // this thread alone uses the mixer.
    done = true;
    audio.join();
    auto v = m.voices();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].sound, "long");
    EXPECT_TRUE(v[0].loop);
    EXPECT_DOUBLE_EQ(v[0].gain, 0.25);
    // Where in the track the audio thread had got to is up to the scheduler; the level is not.
    float peak = 0;
    // The sine has a period of about 628 samples, so 4800 samples hold more than seven periods and
    // reach its peak wherever the track stands. The amplitude is 1, which makes the peak equal to
    // the gain.
    for (float x : run(4800)) peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(peak, 0.25f, 1e-3);
}

// Values that are not finite become 0, while finite ones are clamped to the range from -1 to 1, so
// 1e30 gives 1 and not 0. The file's single channel appears on both output channels, so seven
// samples make fourteen floats.
TEST_F(MixerTest, FloatSamplesThatAreNotFiniteOrOutOfRangeCannotPoisonTheMix) {
    const double inf = std::numeric_limits<double>::infinity();
    write_wav(dir / "bad.wav", {0.5, std::nan(""), inf, -inf, 1e30, -1e30, -0.25});
    std::string err;
    auto d = rt::audio::Decoder::open(dir / "bad.wav", err);
    ASSERT_TRUE(d) << err;
    std::vector<float> pcm;
    rt::audio::read_all(*d, pcm);
    const std::vector<float> want = {0.5f, 0, 0, 0, 1, -1, -0.25f};
    ASSERT_EQ(pcm.size(), 2 * want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(pcm[2 * i], want[i]) << i;
        EXPECT_EQ(pcm[2 * i + 1], want[i]) << i;
    }
}

// A sound is read from its file as it plays: one that shrinks meanwhile ends early, in silence.
TEST_F(MixerTest, ASoundFileThatShrinksWhilePlayingEndsInSilence) {
    write_wav(dir / "long.wav", std::vector<double>(48000, 0.5));
    std::string err;
    auto d = rt::audio::Decoder::open(dir / "long.wav", err);
    ASSERT_TRUE(d) << err;
    std::vector<float> pcm(2 * 4800);
    // Part of the sound is read first, so the file shrinks under a decoder that is already open
    // and in use.
    ASSERT_EQ(d->read(pcm.data(), 4800), 4800);
    fs::resize_file(dir / "long.wav", fs::file_size(dir / "long.wav") / 2);
    rt::audio::read_all(*d, pcm);
    // The full length still comes back, 48000 frames, although half the bytes are gone. About
    // 24000 frames remain in the file, so frame 10000 is real sound and frame 30000 lies in the
    // part filled with zeros.
    ASSERT_EQ(pcm.size(), 2u * 48000);
    EXPECT_EQ(pcm[2 * 10000], 0.5f);  // what was still there played
    EXPECT_EQ(pcm[2 * 30000], 0.0f);
}

struct WavCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters, digits and underscores.
    const char* name;
    fixture::WavLayout layout;
};

class WavFormats : public MixerTest, public ::testing::WithParamInterface<WavCase> {};

// Every format decodes to the samples it stores. At 22.05 kHz every 320th output frame
// falls on a stored frame (147 of them), where resampling must give that frame exactly.
TEST_P(WavFormats, DecodeToTheStoredSamples) {
    const fixture::WavLayout& w = GetParam().layout;
    // A tenth of a second at either rate: 4800 frames at 48000 Hz, 2205 at 22050 Hz. The decoder
    // reports its length at the output rate, so 4800 is expected for both.
    const int frames = w.rate / 10;
    std::vector<double> s;
    // The second channel has another phase and the opposite sign, so swapped or merged channels
    // cannot pass.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < w.channels; ++c) s.push_back(0.9 * std::sin(i * 0.05 + c * 2.0) * (c ? -1 : 1));
    // The comparison uses the values `write_wav` returns, not `s`: a format of few bits rounds its
    // input by far more than the tolerance of 1e-7.
    const std::vector<double> stored = fixture::write_wav(dir / "x.wav", s, w);
    std::string err;
    auto d = rt::audio::Decoder::open(dir / "x.wav", err);
    ASSERT_TRUE(d) << err;
    ASSERT_EQ(d->length(), 4800);
    std::vector<float> pcm;
    rt::audio::read_all(*d, pcm);
    // 48000 / 22050 reduces to 320 / 147, so output frame k * 320 matches stored frame k * 147.
    // For k = 14, the last one checked, that is output frame 4480 and stored frame 2058.
    const int step = w.rate == 48000 ? 1 : 320, native_step = w.rate == 48000 ? 1 : 147;
    for (int k = 0; k * step < 4800; ++k) {
        const std::size_t i = static_cast<std::size_t>(k) * step, j = static_cast<std::size_t>(k) * native_step;
        const double left = stored[j * w.channels];
        // A mono file has no second channel, so the right output is compared with the same stored
        // value as the left.
        const double right = stored[j * w.channels + (w.channels > 1 ? 1 : 0)];
        ASSERT_NEAR(pcm[2 * i], left, 1e-7) << "frame " << i;
        ASSERT_NEAR(pcm[2 * i + 1], right, 1e-7) << "frame " << i;
    }
}

using fixture::alaw;
using fixture::ieee_float;
using fixture::mulaw;
using fixture::pcm;
// The test treats every rate other than 48000 as 22050, so a case at a third rate needs its own
// pair of steps there.
INSTANTIATE_TEST_SUITE_P(Mixer, WavFormats,
                         ::testing::Values(WavCase{"pcm8_mono", {1, 48000, pcm, 8, 0, false}},
                                           WavCase{"pcm12_in_16_mono", {1, 48000, pcm, 16, 12, false}},
                                           WavCase{"pcm16_stereo_22k", {2, 22050, pcm, 16, 0, false}},
                                           WavCase{"pcm20_in_24_stereo_extensible", {2, 48000, pcm, 24, 20, true}},
                                           WavCase{"pcm24_mono_22k", {1, 22050, pcm, 24, 0, false}},
                                           WavCase{"pcm32_stereo", {2, 48000, pcm, 32, 0, false}},
                                           WavCase{"float_mono", {1, 48000, ieee_float, 32, 0, false}},
                                           WavCase{"double_stereo_22k", {2, 22050, ieee_float, 64, 0, false}},
                                           WavCase{"float_stereo_extensible_22k", {2, 22050, ieee_float, 32, 0, true}},
                                           WavCase{"pcm16_mono_extensible", {1, 48000, pcm, 16, 0, true}},
                                           WavCase{"alaw_mono", {1, 48000, alaw, 8, 0, false}},
                                           WavCase{"mulaw_stereo_22k", {2, 22050, mulaw, 8, 0, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sound file from the user that is refused plays as silence, with one line saying why.
struct HostileCase {
    const char* name;
    const char* file;    // name in the sound folder
    const char* reason;  // the end of the stderr line
    // Gets the full path, folder and file name together, and must create the file there before the
    // sound is played.
    std::function<void(const fs::path&)> make;
};

std::vector<unsigned char> slurp(const fs::path& p) {
    // Binary mode keeps line-ending translation from altering the bytes, which would move the
    // offsets patched below.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void spit(const fs::path& p, const std::vector<unsigned char>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The offsets of a generated Ogg file's pages.
std::vector<std::size_t> ogg_pages(const std::vector<unsigned char>& b) {
    std::vector<std::size_t> at;
    // An Ogg page has a fixed header of 27 bytes. Stopping where fewer remain means that each
    // offset returned has a whole header behind it.
    for (std::size_t i = 0; i + 27 <= b.size(); ++i)
        if (std::equal(b.begin() + i, b.begin() + i + 4, "OggS")) at.push_back(i);
    return at;
}

// Must run after any change to a page, since the checksum covers header and body. Byte 26 holds
// the number of segments and the bytes after it their lengths, which add up to the body: two
// segments of 255 and 45 make a page of 27 + 2 + 300 = 329 bytes.
void redo_checksum(std::vector<unsigned char>& b, std::size_t page) {
    std::size_t len = 27 + b[page + 26];
    for (int k = 0; k < b[page + 26]; ++k) len += b[page + 27 + k];
    // The checksum is defined over the page with its own four bytes set to zero, so they are
    // cleared before the sum is taken.
    std::fill(b.begin() + page + 22, b.begin() + page + 26, 0);
    std::uint32_t crc = 0;
    for (std::size_t i = page; i < page + len; ++i) {
        // Ogg's CRC takes the highest bit first, starts at 0 and has no final inversion, so the
        // common zlib `crc32` would give another value.
        crc ^= static_cast<std::uint32_t>(b[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // Stored with the lowest byte first, like the other numbers in the page header.
    for (int k = 0; k < 4; ++k) b[page + 22 + k] = static_cast<unsigned char>(crc >> (8 * k));
}

// Returns a copy in memory, so the helpers below can patch it and leave the generated file as it
// is.
std::vector<unsigned char> generated_bell(const char* name) {
    return slurp(fs::path(STILLPOINT_GEN_SOUND_DIR) / name);
}

// A generated bell whose last Ogg page claims `granule` samples.
void ogg_claiming(const fs::path& p, std::uint64_t granule) {
    auto b = generated_bell("snd_bell_01.ogg");
    // The granule position on a stream's last page gives its length, so only that page is patched:
    // eight bytes from offset 6, lowest first. The checksum is redone so that the claimed length
    // is what gets judged, not a damaged page.
    const std::size_t last = ogg_pages(b).back();
    for (int k = 0; k < 8; ++k) b[last + 6 + k] = static_cast<unsigned char>(granule >> (8 * k));
    redo_checksum(b, last);
    spit(p, b);
}

// Two bells chained, the second under a serial number of its own.
void ogg_chained(const fs::path& p) {
    auto b = generated_bell("snd_bell_01.ogg");
    auto second = generated_bell("snd_bell_02.ogg");
    for (std::size_t page : ogg_pages(second)) {
        // The serial number starts at byte 14 of each page. All pages get the same flip, so they
        // still belong together as one stream.
        second[page + 14] ^= 0x5A;
        redo_checksum(second, page);
    }
    b.insert(b.end(), second.begin(), second.end());
    spit(p, b);
}

// A bell, bytes that are no page up to `at`, then the first page of another stream (the second
// bell's under a serial number of its own).
void ogg_chained_at(const fs::path& p, std::size_t at) {
    auto b = generated_bell("snd_bell_01.ogg");
    auto second = generated_bell("snd_bell_02.ogg");
    const std::vector<std::size_t> pages = ogg_pages(second);
    // Cuts the second bell where its second page starts, which keeps its first page alone. `at(1)`
    // throws if there is no second page.
    second.resize(pages.at(1));
    second[14] ^= 0x5A;
    redo_checksum(second, 0);
    // Taking the larger size means the first bell is never cut; if it already reaches past `at`,
    // the new page follows it directly.
    b.resize(std::max(b.size(), at), 0xA5);
    b.insert(b.end(), second.begin(), second.end());
    spit(p, b);
}

// A WAV whose fmt chunk is patched after writing.
void wav_patched(const fs::path& p, std::size_t at, std::vector<unsigned char> bytes) {
    fixture::write_wav(p, std::vector<double>(480, 0.5), fixture::WavLayout{1, 48000, pcm, 16, 0, false});
    auto b = slurp(p);
    // Overwrites in place, so the file keeps its size; `at` plus the number of bytes must stay
    // within it.
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    spit(p, b);
}
// In the fmt body the channel count is at offset 2 and the sample rate at offset 4, both lowest
// byte first, so the bytes 0x60, 0xEA read as 0xEA60 = 60000.
constexpr std::size_t kFmt = 12 + 12 + 8;  // the fmt body, after RIFF header and LIST chunk

class HostileSound : public MixerTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSound, IsRefusedInOneLineAndPlaysSilence) {
    const HostileCase& c = GetParam();
    c.make(dir / c.file);
    folder();
    ::testing::internal::CaptureStderr();
    // Only this call runs under the capture, so the refusal has to be reported when the sound is
    // played, not later while rendering.
    m.play("h", true);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("stillpoint: sound h: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    for (float x : run(kFrame)) ASSERT_EQ(x, 0.0f);
    // The refused sound was started as a loop, so it stays listed as playing until it is stopped.
    EXPECT_TRUE(m.playing("h"));
}

// The limits are crossed on purpose. 2^40 samples would last about 265 days at 48000 Hz. A page
// placed 10 bytes before 256 KiB has its 27-byte header split by that boundary, so a search in
// blocks of that size must overlap them to find it.
INSTANTIATE_TEST_SUITE_P(
    Mixer, HostileSound,
    ::testing::Values(
        HostileCase{"ogg_claiming_days", "h.ogg", "longer than 30 minutes",
                    [](const fs::path& p) { ogg_claiming(p, std::uint64_t{1} << 40); }},
        // The library leaks on some damaged chains, and the app's sounds are single streams.
        HostileCase{"ogg_chained", "h.ogg", "more than one stream", ogg_chained},
        // Far into a file that is read as it plays, its second stream is found all the same:
        // on a page that straddles 256 KiB, or one far beyond.
        HostileCase{"ogg_chained_across_256k", "h.ogg", "more than one stream",
                    [](const fs::path& p) { ogg_chained_at(p, (256u << 10) - 10); }},
        HostileCase{"ogg_chained_past_768k", "h.ogg", "more than one stream",
                    [](const fs::path& p) { ogg_chained_at(p, (768u << 10) + 7); }},
        HostileCase{"ogg_named_wav", "h.wav", "an Ogg stream in a file not named .ogg",
                    [](const fs::path& p) { spit(p, generated_bell("snd_bell_01.ogg")); }},
        HostileCase{"ogg_magic_then_garbage", "h.ogg", "not an OGG Vorbis file",
                    [](const fs::path& p) {
                        // The file opens with the right four letters, so a check of the magic
                        // alone would accept it; the filler after them is no valid page.
                        std::vector<unsigned char> b(2500, 0xA5);
                        std::copy_n("OggS", 4, b.begin());
                        spit(p, b);
                    }},
        HostileCase{"wav_60000_channels", "h.wav", "", [](const fs::path& p) { wav_patched(p, kFmt + 2, {0x60, 0xEA}); }},
        HostileCase{"wav_rate_zero", "h.wav", "", [](const fs::path& p) { wav_patched(p, kFmt + 4, {0, 0, 0, 0}); }},
        HostileCase{"wav_header_only", "h.wav", "", [](const fs::path& p) { spit(p, {'R', 'I', 'F', 'F'}); }},
        HostileCase{"file_over_64_mb", "h.wav", "larger than 64 MB",
                    [](const fs::path& p) {
                        // A valid WAV to begin with, then grown to 67108865 bytes, one more than
                        // 64 MiB, so that its size is the reason for the refusal.
                        fixture::write_wav(p, std::vector<double>(480, 0.5));
                        fs::resize_file(p, (64u << 20) + 1);  // sparse: costs no disk
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
