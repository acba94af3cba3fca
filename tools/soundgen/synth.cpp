/*
 * Turns a parsed recipe into a finished stereo buffer. The kind picks a renderer, which first
 * refuses unknown settings, then sums sines and filtered noise, adds reverb and sets the level.
 * Bells and voices end in a fade, while music has to repeat: its parts write modulo the length
 * into one shared loop, and the dry and reverb-send sides are joined only after the last part.
 * Random choices come from one generator per sound, seeded by the recipe, so an added or removed
 * draw changes whatever is drawn after it.
 */
#include "synth.hpp"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

constexpr double kT60 = 6.907755278982137;  // ln(1000): -60 dB

// Reads a setting that must be present and in range. Despite the name the unit is the caller's:
// pitches in Hz pass through here too.
double seconds(const Recipe& r, const std::string& key, double lo, double hi) {
    const Line* l = r.find(key);
    if (!l) throw std::runtime_error(r.path + ": '" + key + "' missing");
    double v = arg_num(r, *l, 0);
    if (v < lo || v > hi) r.fail(*l, "'" + key + "' must lie in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return v;
}

void fade_out(Buffer& b, double secs) {
    const std::int64_t n = b.frames(), m = std::min<std::int64_t>(n, static_cast<std::int64_t>(secs * kRate));
    for (std::int64_t i = 0; i < m; ++i) {
        // A half cosine that reaches exactly 0 on the last frame, where (i + 1) / m is 1, so the
        // sound does not end in a click.
        float g = static_cast<float>(0.5 + 0.5 * std::cos(kPi * (i + 1) / m));
        b.s[(n - m + i) * 2] *= g;
        b.s[(n - m + i) * 2 + 1] *= g;
    }
}

// Mixes a reverb of `send` into `b`. The comb filters colour steady tones differently in
// each channel, so the wet channels are brought to the same overall level before mixing.
void add_reverb(Buffer& b, const Buffer& send, double mix, double room, double damp, bool looped) {
    if (mix <= 0) return;
    Reverb rv(room, damp);
    Buffer wet = send;
    // l and r come in by value, so a caller may name the same samples as input and output.
    auto step = [&](float l, float r, float& ol, float& orr) { rv.process(l, r, ol, orr); };
    // A loop's reverb tail has to be ringing already at frame 0, hence the two passes; a one-shot
    // sound starts from silence.
    if (looped) process_looped(wet, step);
    else
        for (std::int64_t i = 0; i < wet.frames(); ++i) step(wet.s[i * 2], wet.s[i * 2 + 1], wet.s[i * 2], wet.s[i * 2 + 1]);
    double e[2] = {0, 0};
    for (std::size_t i = 0; i < wet.s.size(); ++i) e[i % 2] += static_cast<double>(wet.s[i]) * wet.s[i];
    const double mean = std::sqrt((e[0] + e[1]) / 2);
    float g[2];
    // Both wet channels end at root energy 3 * mix * mean. With energies 4 and 16 the mean is
    // 3.16, so the quiet side is raised by 1.58 and the loud one lowered to 0.79 before the common
    // factor. A silent channel gets 0 instead of a division by zero.
    for (int c = 0; c < 2; ++c) g[c] = static_cast<float>(e[c] > 0 ? mix * 3 * mean / std::sqrt(e[c]) : 0);
    // The dry sound gives way a little as the reverb grows: a mix of 0.4 leaves it at 0.84.
    const float dry = static_cast<float>(1 - 0.4 * mix);
    for (std::size_t i = 0; i < b.s.size(); ++i) b.s[i] = b.s[i] * dry + wet.s[i] * g[i % 2];
}

void add_reverb(Buffer& b, double mix, double room, double damp) { add_reverb(b, Buffer(b), mix, room, damp, false); }

// ---- music

// A loop of n frames that every part writes into modulo its length.
// Each part also feeds the reverb at its own level (`send`).
struct Loop {
    // Declared ahead of n because members are built in this order, and both send and n take their
    // size from b.
    Buffer b, send;
    std::int64_t n;
    double secs;
    explicit Loop(double s) : b(static_cast<std::int64_t>(s * kRate)), send(b.frames()), n(b.frames()), secs(s) {}
    // Adds `src` from frame `start` on, wrapping around the seam.
    void add_span(std::int64_t start, const Buffer& src, float send_level = 1) {
        // The double modulo brings a negative start into range: -100 in a loop of 1000 becomes
        // 900. The first run then fills the last 100 frames and the next goes on at 0, as often as
        // the span's length needs.
        std::int64_t k = ((start % n) + n) % n, done = 0, len = src.frames();
        while (done < len) {
            std::int64_t run = std::min(len - done, n - k);
            float* d = &b.s[k * 2];
            float* r = &send.s[k * 2];
            const float* s = &src.s[done * 2];
            for (std::int64_t i = 0; i < run * 2; ++i) {
                d[i] += s[i];
                r[i] += s[i] * send_level;
            }
            done += run;
            k = 0;
        }
    }
    // A frequency that completes whole cycles over the loop, as cycles per loop.
    std::int64_t cycles(double hz) const { return std::max<std::int64_t>(1, std::llround(hz * secs)); }
};

// A sine of whole cycles per loop: exact integer phase, so it meets itself at the seam.
struct LoopOsc {
    // acc and step count in units of 1/n cycle, so n calls advance acc by a multiple of n and
    // bring it back to where it began. A single subtraction does the wrapping, which needs acc in
    // [0, n) and step no larger than n.
    std::int64_t acc, step, n;
    float next() {
        float v = sine(static_cast<double>(acc) / static_cast<double>(n));
        acc += step;
        if (acc >= n) acc -= n;
        return v;
    }
};

// Renders the parts of one piece of music into its loop. change and chords must be set before a
// part that uses them runs, since chord_at divides by both. The recipe is held by reference and
// has to outlive the piece.
struct Piece {
    const Recipe& r;
    Loop loop;
    double change = 0;
    std::vector<std::pair<int, std::vector<int>>> chords;  // root pitch class, tones
    Rng rng;

    Piece(const Recipe& rec, double secs) : r(rec), loop(secs), rng(static_cast<std::uint64_t>(rec.num("seed", 1))) {}

    const std::pair<int, std::vector<int>>& chord_at(double t) const {
        // With a change of 4 s and three chords, t = 17 falls in slot 4, and 4 % 3 picks the
        // second chord.
        auto k = static_cast<std::size_t>(std::floor(t / change));
        return chords[k % chords.size()];
    }

    // A voiced chord: its tones folded into the octave around `centre` (a MIDI note).
    static std::vector<int> voicing(const std::pair<int, std::vector<int>>& c, int centre) {
        // Every tone ends in [centre - 6, centre + 6). For Dm7 around 55 the raw tones 2, 5, 9, 12
        // become 50, 53, 57, 60.
        std::vector<int> notes;
        for (int t : c.second) {
            int m = c.first + t;
            while (m < centre - 6) m += 12;
            while (m >= centre + 6) m -= 12;
            // Tones an octave apart fold onto one note, as 0 and 12 do in a "5" chord. Keeping
            // both would double its level.
            if (std::find(notes.begin(), notes.end(), m) == notes.end()) notes.push_back(m);
        }
        std::sort(notes.begin(), notes.end());
        return notes;
    }
    static double hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

    // Harmonics 1..amps.size() at kBlock phases, by the Chebyshev recurrence
    // sin(h x) = 2 cos(x) sin((h-1) x) - sin((h-2) x): two table reads a sample for all of
    // them, and the block's samples run side by side in vector registers.
    static constexpr int kBlock = 8;
    // amps must hold at least the fundamental, because its first entry is read unconditionally.
    static void harmonics(const double* phase, const std::vector<float>& amps, float* out) {
        float c2[kBlock], s0[kBlock], s1[kBlock];
        for (int j = 0; j < kBlock; ++j) {
            // A quarter cycle ahead, the sine is the cosine. With s0 = sin(0) and s1 = sin(x), the
            // first turn of the loop below gives 2 cos(x) sin(x) = sin(2x).
            c2[j] = 2 * sine(phase[j] + 0.25);
            s0[j] = 0;
            s1[j] = sine(phase[j]);
            out[j] = amps[0] * s1[j];
        }
        for (std::size_t h = 1; h < amps.size(); ++h) {
            const float a = amps[h];
            for (int j = 0; j < kBlock; ++j) {
                float s2 = c2[j] * s1[j] - s0[j];
                out[j] += a * s2;
                s0[j] = s1[j];
                s1[j] = s2;
            }
        }
    }
    static std::vector<float> spectrum(double f, double level, double bright, double tilt, double top) {
        std::vector<float> amps;
        for (int h = 1; h <= 16 && f * h < top; ++h) {
            double a = level * std::exp(-(h - 1) * 1.3 / bright) / std::pow(h, tilt);
            // Harmonics under a hundredth of the level are not worth their time. With bright 3 and
            // tilt 1 the seventh stands at 0.0106 of the level and the eighth at 0.0060, so the
            // list ends at seven unless top cuts it sooner.
            if (h > 1 && a < level * 0.01) break;
            amps.push_back(static_cast<float>(a));
        }
        return amps;
    }

    void drone(const Line& l) {
        double f = note_hz(l.args.empty() ? "" : l.args[0]);
        if (f <= 0) r.fail(l, "drone: expected a note such as D2");
        double level = arg_num(r, l, 1), bright = arg_num(r, l, 2, 3);
        auto amps = spectrum(f, level * 0.5, bright, 1.0, 12000);
        for (int u = -1; u <= 1; u += 2) {
            // Two voices a whole cycle per loop apart beat slowly, and meet again at the seam.
            LoopOsc o{static_cast<std::int64_t>(rng.uniform() * loop.n), loop.cycles(f) + u, loop.n};
            // The tremolo makes 1 or 3 whole cycles per loop, so it closes at the seam like the
            // tone; it moves the gain between 0.6 and 1.0.
            LoopOsc lfo{static_cast<std::int64_t>(rng.uniform() * loop.n), 2 + u, loop.n};
            float gl, gr;
            pan_gains(0.35 * u, gl, gr);
            double ph[kBlock];
            float v[kBlock];
            for (std::int64_t i = 0; i < loop.n; i += kBlock) {
                for (int j = 0; j < kBlock; ++j) {
                    ph[j] = static_cast<double>(o.acc) / static_cast<double>(o.n);
                    // Called only to advance the phase; the sine it returns is not needed, as
                    // harmonics reads its own.
                    o.next();
                }
                harmonics(ph, amps, v);
                // The loop's length need not be a multiple of kBlock, so the last block may
                // compute samples past the end, which are dropped here.
                for (int j = 0; j < kBlock && i + j < loop.n; ++j) {
                    float x = v[j] * (0.8f + 0.2f * lfo.next());
                    b_add(i + j, x * gl, x * gr);
                }
            }
        }
    }
    // Drones stay dry: a reverb rings on their few steady partials and, interfering with
    // them, lifts one channel and hollows the other.
    void b_add(std::int64_t i, float l, float r) {
        loop.b.s[i * 2] += l;
        loop.b.s[i * 2 + 1] += r;
    }

    // One sustained tone over [start, end) frames with equal-power edges of `edge` frames:
    // three detuned voices spread across the stereo field.
    void pad_note(double f, double level, double bright, std::int64_t start, std::int64_t end, std::int64_t edge) {
        static const double detune[] = {-0.0045, 0.0, 0.0041};
        static const double pans[] = {-0.75, 0.05, 0.7};
        Buffer note(end - start);
        for (int u = 0; u < 3; ++u) {
            float gl, gr;
            pan_gains(pans[u], gl, gr);
            const double fu = f * (1 + detune[u] * rng.range(0.7, 1.3));
            // These pitches need not fit whole cycles into the loop: the note fades in and out,
            // and add_span lays whatever crosses the seam at the other end.
            const double trem = rng.range(0.07, 0.16), tph = rng.uniform(), ph0 = rng.uniform(), inc = fu / kRate;
            auto amps = spectrum(fu, level / 3, bright, 0.8, 9000);
            const std::int64_t len = end - start;
            double ph[kBlock];
            float v[kBlock];
            for (std::int64_t k0 = 0; k0 < len; k0 += kBlock) {
                for (int j = 0; j < kBlock; ++j) ph[j] = ph0 + inc * static_cast<double>(k0 + j);
                harmonics(ph, amps, v);
                // Envelope and tremolo move slowly enough to step once a block.
                double env = 1;
                // A quarter sine from 0 to 1. The chord before runs the same curve backwards over
                // the same frames, which is the matching cosine, so the two powers add up to 1
                // throughout the crossfade.
                if (k0 < edge) env = sine(0.25 * k0 / edge);
                else if (len - k0 < edge) env = sine(0.25 * (len - k0) / edge);
                const float g = static_cast<float>(env * (0.85 + 0.15 * sine(trem * k0 / kRate + tph)));
                for (int j = 0; j < kBlock && k0 + j < len; ++j) {
                    const std::int64_t k = k0 + j;
                    note.s[k * 2] += v[j] * g * gl;
                    note.s[k * 2 + 1] += v[j] * g * gr;
                }
            }
        }
        loop.add_span(start, note);
    }

    void pad(const Line& l) {
        double level = arg_num(r, l, 0), octave = arg_num(r, l, 1, 3), bright = arg_num(r, l, 2, 3);
        // The G in the middle of the octave: octave 3 gives 12 * 4 + 7 = 55, and the voicing then
        // spans 49 to 60.
        const int centre = static_cast<int>(12 * (octave + 1) + 7);
        const std::int64_t step = static_cast<std::int64_t>(change * kRate);
        // Each chord reaches half an edge beyond its slot on both sides, so neighbours overlap by
        // one edge. For a change of 10 s the edge is 216000 frames, and the first chord starts at
        // -108000, in the loop's tail.
        const std::int64_t edge = static_cast<std::int64_t>(step * 0.45);
        const std::int64_t changes = loop.n / step;
        for (std::int64_t c = 0; c < changes; ++c) {
            const auto& ch = chords[static_cast<std::size_t>(c) % chords.size()];
            for (int m : voicing(ch, centre)) pad_note(hz(m), level, bright, c * step - edge / 2, (c + 1) * step + edge / 2, edge);
        }
    }

    // A struck tone with a few bar partials, decaying over `t60` seconds.
    void chime(double f, double amp, double t60, double pan, std::int64_t at) {
        static const double ratio[] = {1.0, 2.756, 5.404};
        static const double level[] = {1.0, 0.22, 0.07};
        float gl, gr;
        pan_gains(pan, gl, gr);
        Buffer note(static_cast<std::int64_t>(t60 * kRate));
        for (int p = 0; p < 3; ++p) {
            // The ratios rise, so the first partial over the limit ends the list. For a chime at
            // 4000 Hz the second lies at 11024 Hz and stays, the third at 21616 Hz is left out.
            if (f * ratio[p] > 16000) break;
            // Multiplied in once a sample, this factor brings the partial down to a thousandth
            // after its own decay time. Higher partials get a half and a third of t60, so the tone
            // grows purer as it fades.
            const double dec = std::exp(-kT60 / (t60 / (1 + p) * kRate)), inc = f * ratio[p] / kRate;
            const std::int64_t len = static_cast<std::int64_t>(t60 / (1 + p) * kRate), attack = kRate / 200;
            double env = amp * level[p], ph = rng.uniform();
            for (std::int64_t k = 0; k < len; ++k, env *= dec) {
                // A quarter-sine rise over 240 frames, 5 ms, keeps the strike from clicking.
                double a = k < attack ? std::sin(0.5 * kPi * k / attack) : 1;
                float v = static_cast<float>(env * a) * sine(ph + inc * k);
                note.s[k * 2] += v * gl;
                note.s[k * 2 + 1] += v * gr;
            }
        }
        loop.add_span(at, note);
    }

    void shimmer(const Line& l) {
        double level = arg_num(r, l, 0), per_min = arg_num(r, l, 1), octave = arg_num(r, l, 2, 5);
        auto count = static_cast<int>(std::lround(per_min * loop.secs / 60));
        for (int i = 0; i < count; ++i) {
            double t = rng.uniform() * loop.secs;
            // The tone is picked from the chord sounding at that moment, so the scattered chimes
            // agree with the pads.
            const auto& ch = chord_at(t);
            int tone = ch.second[static_cast<std::size_t>(rng.uniform() * ch.second.size()) % ch.second.size()];
            // The pitch class is placed in the octave that starts at 12 * (octave + 1), 72 for
            // octave 5, and about three in ten go up another octave.
            int m = static_cast<int>(12 * (octave + 1)) + (ch.first + tone) % 12 + (rng.uniform() < 0.3 ? 12 : 0);
            chime(hz(m), level * rng.range(0.45, 1.0), rng.range(3.5, 6.5), rng.range(-0.8, 0.8),
                  static_cast<std::int64_t>(t * kRate));
        }
    }

    void arp(const Line& l) {
        double level = arg_num(r, l, 0), every = arg_num(r, l, 1), octave = arg_num(r, l, 2, 4);
        double notes = loop.secs / every;
        // A whole number of notes keeps the rhythm even across the seam: 120 s at one every 0.5 s
        // makes 240. Zero and negative spacings are refused in the same test.
        if (every <= 0 || std::fabs(notes - std::round(notes)) > 1e-9) r.fail(l, "arp: the length must be a whole number of notes");
        const int centre = static_cast<int>(12 * (octave + 1) + 7);
        for (int k = 0; k < static_cast<int>(std::lround(notes)); ++k) {
            double t = k * every;
            auto v = voicing(chord_at(t), centre);
            // Up the chord and back down, one tone a step.
            int span = 2 * static_cast<int>(v.size()) - 2, s = span > 0 ? k % span : 0;
            // Four tones give a span of 6, and steps 0 to 5 read the indices 0, 1, 2, 3, 2, 1. The
            // end notes are not struck twice, and a single tone just repeats.
            int m = v[static_cast<std::size_t>(s < static_cast<int>(v.size()) ? s : span - s)];
            chime(hz(m), level * (k % 4 == 0 ? 1.0 : 0.7), 3.0, std::sin(k * 1.7) * 0.5, static_cast<std::int64_t>(t * kRate));
        }
    }

    void wind(const Line& l) {
        double level = arg_num(r, l, 0), centre = arg_num(r, l, 1, 600);
        Buffer noise(loop.n);
        for (auto& x : noise.s) x = static_cast<float>(rng.noise());
        Svf fl, fr;
        // Both oscillators make whole cycles per loop, so in the second pass of process_looped
        // they go through the same values as in the first.
        LoopOsc sweep{0, 2, loop.n}, swell{loop.n / 3, 3, loop.n};
        std::int64_t i = 0;
        process_looped(noise, [&](float a, float b, float& oa, float& ob) {
            if (i % 32 == 0) {
                // The centre wanders up to 0.9 octave either way, about 322 to 1120 Hz around 600.
                // It is set only every 32 frames because retuning a filter costs a tangent and a
                // power.
                double c = centre * std::pow(2.0, 0.9 * sweep.next());
                fl.set(c, 1.6);
                fr.set(c * 1.13, 1.6);
                // Together with the call above this makes 32 steps for 32 frames, so the sweep
                // still keeps time with the loop.
                for (int k = 0; k < 31; ++k) sweep.next();
            }
            double band, low;
            float g = static_cast<float>(level * (0.65 + 0.35 * swell.next()));
            fl.step(a, band, low);
            oa = static_cast<float>(band) * g;
            fr.step(b, band, low);
            ob = static_cast<float>(band) * g;
            ++i;
        });
        loop.add_span(0, noise, 0.5f);
    }
};

// The loop is seamless in itself, but a lossy encoder codes its first and last samples
// without each other's context; starting it where it is quietest keeps that error smallest.
void rotate_to_quietest(Buffer& b) {
    const std::int64_t n = b.frames(), win = kRate / 50;
    // Energy is summed over windows of 960 frames, 20 ms; a remainder shorter than a window is not
    // considered as a starting point.
    std::vector<double> energy(static_cast<std::size_t>(n / win));
    for (std::size_t w = 0; w < energy.size(); ++w)
        for (std::int64_t i = 0; i < win; ++i) {
            const float* p = &b.s[(static_cast<std::int64_t>(w) * win + i) * 2];
            energy[w] += static_cast<double>(p[0]) * p[0] + static_cast<double>(p[1]) * p[1];
        }
    const auto best = std::min_element(energy.begin(), energy.end()) - energy.begin();
    // Samples are interleaved, so the shift is twice the frame count; an odd shift would swap the
    // channels.
    std::rotate(b.s.begin(), b.s.begin() + best * win * 2, b.s.end());
}

}  // namespace

void normalise(Buffer& b, double peak, double rms) {
    // Equal energy in both channels first: steady partials through the reverb can leave one
    // side louder.
    double e[2] = {0, 0};
    for (std::size_t i = 0; i < b.s.size(); ++i) e[i % 2] += static_cast<double>(b.s[i]) * b.s[i];
    // With one side silent the balancing is skipped: its gain would divide by zero, and a
    // one-sided sound stays one-sided.
    if (e[0] > 0 && e[1] > 0) {
        const double mean = std::sqrt((e[0] + e[1]) / 2);
        const float g[2] = {static_cast<float>(mean / std::sqrt(e[0])), static_cast<float>(mean / std::sqrt(e[1]))};
        for (std::size_t i = 0; i < b.s.size(); ++i) b.s[i] *= g[i % 2];
    }
    // Peak and level are measured after the balancing, which has just changed both.
    double p = 0, sum = 0;
    for (float x : b.s) {
        p = std::max(p, static_cast<double>(std::fabs(x)));
        sum += static_cast<double>(x) * x;
    }
    // Silence is left as it is, as there is no gain that could raise it.
    if (p <= 0) return;
    double g = peak / p;
    // The smaller gain wins, so neither target is exceeded. A peak of 0.5 and an rms of 0.2
    // against targets of 0.7 and 0.1 give gains of 1.4 and 0.5, and the result peaks at 0.25. An
    // rms of 0 leaves only the peak to decide.
    if (rms > 0) g = std::min(g, rms / std::sqrt(sum / static_cast<double>(b.s.size())));
    for (float& x : b.s) x = static_cast<float>(x * g);
}

// Sums decaying partials and an optional knock, then adds the room, the fade and the level, in
// that order: the fade must also take the reverb's tail to zero, and the level must be set on what
// is finally heard.
Buffer synth_bell(const Recipe& r) {
    r.only({"kind", "length", "pitch", "partial", "strike", "attack", "room", "seed"});
    const double len = seconds(r, "length", 2, 20), pitch = seconds(r, "pitch", 20, 8000);
    const double attack = r.num("attack", 0.002), room = r.num("room", 0.12);
    Rng rng(static_cast<std::uint64_t>(r.num("seed", 1)));
    Buffer b(static_cast<std::int64_t>(len * kRate));
    // At least one frame of attack makes the first sample 0 even when the recipe asks for none.
    const std::int64_t n = b.frames(), att = std::max<std::int64_t>(1, static_cast<std::int64_t>(attack * kRate));
    auto partials = r.all("partial");
    if (partials.empty()) throw std::runtime_error(r.path + ": a bell needs partials");
    for (const Line* l : partials) {
        // ratio amp decay(T60 s) [beat Hz] [pan] [bloom s]
        const double ratio = arg_num(r, *l, 0), amp = arg_num(r, *l, 1), t60 = arg_num(r, *l, 2);
        const double beat = arg_num(r, *l, 3, 0), pan = arg_num(r, *l, 4, 0), bloom = arg_num(r, *l, 5, 0);
        if (t60 <= 0) r.fail(*l, "partial: the decay must be positive");
        const double f = pitch * ratio;
        // Partials come in whatever order the recipe lists them, so one that is too high is
        // skipped and the rest still sound.
        if (f > 18000) continue;
        const double dec = std::exp(-kT60 / (t60 * kRate));
        // A split mode: two close frequencies whose beating makes the bowl "sing".
        const int modes = beat > 0 ? 2 : 1;
        for (int m = 0; m < modes; ++m) {
            // At 220 Hz with a beat of 2 the modes lie at 219 and 221 Hz and swell twice a second.
            // Their shares of 0.55 and 0.45 add up to amp but never cancel entirely: the dips keep
            // a tenth of it.
            const double fm = f + (modes == 2 ? (m ? beat / 2 : -beat / 2) : 0);
            const double am = amp * (modes == 2 ? (m ? 0.45 : 0.55) : 1);
            float gl, gr;
            // The factor modes - 1 is 0 for a single mode, which stays at the given pan; a pair
            // sits 0.15 to either side.
            pan_gains(std::clamp(pan + (m ? 0.15 : -0.15) * (modes - 1), -1.0, 1.0), gl, gr);
            double env = am, ph = rng.uniform();
            const double inc = fm / kRate;
            for (std::int64_t i = 0; i < n; ++i, env *= dec) {
                double a = i < att ? 0.5 - 0.5 * std::cos(kPi * i / att) : 1;
                // A blooming partial rises while it decays, having 63% of its envelope after bloom
                // seconds.
                if (bloom > 0) a *= 1 - std::exp(-static_cast<double>(i) / (bloom * kRate));
                float v = static_cast<float>(env * a) * sine(ph + inc * i);
                b.s[i * 2] += v * gl;
                b.s[i * 2 + 1] += v * gr;
                // Below a millionth, -120 dB, the rest of this mode would not be heard.
                if (env < 1e-6) break;
            }
        }
    }
    if (const Line* s = r.find("strike")) {
        // level, length s, centre Hz: the mallet's knock, band-passed noise.
        const double level = arg_num(r, *s, 0), dur = arg_num(r, *s, 1), centre = arg_num(r, *s, 2);
        Svf fl, fr;
        fl.set(centre, 1.1);
        fr.set(centre * 1.07, 1.1);
        // Four time constants, after which the knock is under 2% of its level, and never past the
        // buffer's end.
        const std::int64_t m = std::min<std::int64_t>(n, static_cast<std::int64_t>(dur * 4 * kRate));
        for (std::int64_t i = 0; i < m; ++i) {
            double env = level * std::exp(-static_cast<double>(i) / (dur * kRate)) * std::min(1.0, i / 24.0);
            double band, low;
            // Each side filters noise of its own, drawn in turn, so the knock is spread and not a
            // point in the middle.
            fl.step(rng.noise(), band, low);
            b.s[i * 2] += static_cast<float>(band * env);
            fr.step(rng.noise(), band, low);
            b.s[i * 2 + 1] += static_cast<float>(band * env);
        }
    }
    add_reverb(b, room, 0.55, 0.5);
    fade_out(b, std::min(0.4, len / 8));
    normalise(b, 0.7);
    return b;
}

// Checks the harmony and the lengths first, then renders the parts into one loop and finishes it.
// The chords and the change must be in place before the parts run.
Buffer synth_music(const Recipe& r) {
    r.only({"kind", "length", "key", "chords", "change", "drone", "pad", "shimmer", "arp", "wind", "reverb", "seed"});
    Piece p(r, seconds(r, "length", 60, 300));
    p.change = seconds(r, "change", 1, 60);
    const Line* key = r.find("key");
    std::vector<int> scale;
    if (!key || key->args.size() != 2 || !parse_key(key->args[0], key->args[1], scale))
        throw std::runtime_error(r.path + ": expected 'key TONIC MODE', e.g. 'key D minor'");
    const Line* chords = r.find("chords");
    if (!chords || chords->args.empty()) throw std::runtime_error(r.path + ": 'chords' missing");
    for (const auto& c : chords->args) {
        std::pair<int, std::vector<int>> ch;
        if (!parse_chord(c, ch.first, ch.second)) r.fail(*chords, "unknown chord '" + c + "'");
        // Only the root is held to the scale; the other tones may leave it, so borrowed chord
        // colours are allowed.
        if (std::find(scale.begin(), scale.end(), ch.first) == scale.end()) r.fail(*chords, "'" + c + "' is not on the key's scale");
        p.chords.push_back(ch);
    }
    // 96 s with four chords of 8 s holds the progression three times. 100 s would hold it 3.125
    // times and break off in the middle at the seam, so it is refused.
    double cycle = p.loop.secs / (p.change * p.chords.size());
    if (std::fabs(cycle - std::round(cycle)) > 1e-9)
        throw std::runtime_error(r.path + ": the length must hold the chord progression a whole number of times");
    // Parts are rendered in the order of their lines, and a repeated key adds another layer. They
    // share one random generator, so reordering lines can change the sound.
    for (const auto& l : r.lines) {
        if (l.key == "drone") p.drone(l);
        else if (l.key == "pad") p.pad(l);
        else if (l.key == "shimmer") p.shimmer(l);
        else if (l.key == "arp") p.arp(l);
        else if (l.key == "wind") p.wind(l);
    }
    const Line* rv = r.find("reverb");
    add_reverb(p.loop.b, p.loop.send, rv ? arg_num(r, *rv, 0) : 0.4, rv ? arg_num(r, *rv, 1, 0.85) : 0.85, 0.45, true);
    normalise(p.loop.b, 0.7, 0.1);
    // Comes last because the quietest spot is only known in the finished mix. From here on frame 0
    // need no longer be the start of the first chord.
    rotate_to_quietest(p.loop.b);
    // The loop's buffer is a member, not a local variable, so without the move it would be copied.
    return std::move(p.loop.b);
}

// Adds up the harmonics of a gliding pitch, weighted by the three resonances of the current vowel,
// with some band-passed noise as breath. Pitch, envelope and noise move every sample; the costlier
// weights are renewed every 64.
Buffer synth_voice(const Recipe& r) {
    r.only({"kind", "length", "pitch", "vibrato", "vowel", "shape", "breath", "attack", "release", "room", "seed"});
    const double len = seconds(r, "length", 0.5, 10), f0 = seconds(r, "pitch", 50, 500);
    const double attack = r.num("attack", 0.25), release = r.num("release", 1.0), breath = r.num("breath", 0.02);
    Rng rng(static_cast<std::uint64_t>(r.num("seed", 1)));
    struct Vowel {
        std::string name;
        double f[3], bw[3], a[3];
    };
    std::vector<Vowel> vowels;
    for (const Line* l : r.all("vowel")) {
        if (l->args.size() != 10) r.fail(*l, "vowel: NAME then F B A for three formants");
        Vowel v{l->args[0], {}, {}, {}};
        for (int k = 0; k < 3; ++k) {
            v.f[k] = arg_num(r, *l, 1 + 3 * k);
            v.bw[k] = arg_num(r, *l, 2 + 3 * k);
            v.a[k] = arg_num(r, *l, 3 + 3 * k);
        }
        vowels.push_back(v);
    }
    // shape: pairs of (time fraction, vowel), morphing linearly between them.
    const Line* shape = r.find("shape");
    // Two pairs are the least, because the morph below always reads a point and the one after it.
    if (!shape || shape->args.size() < 4 || shape->args.size() % 2) throw std::runtime_error(r.path + ": 'shape' needs time/vowel pairs");
    // The points keep pointers into vowels, which must not grow from here on, or its elements
    // could move.
    std::vector<std::pair<double, const Vowel*>> points;
    for (std::size_t i = 0; i < shape->args.size(); i += 2) {
        auto it = std::find_if(vowels.begin(), vowels.end(), [&](const Vowel& v) { return v.name == shape->args[i + 1]; });
        if (it == vowels.end()) r.fail(*shape, "unknown vowel '" + shape->args[i + 1] + "'");
        points.emplace_back(arg_num(r, *shape, i), &*it);
    }
    double vib_hz = 0, vib_depth = 0;
    if (const Line* v = r.find("vibrato")) {
        vib_hz = arg_num(r, *v, 0);
        vib_depth = arg_num(r, *v, 1) / 100;
    }
    Buffer b(static_cast<std::int64_t>(len * kRate));
    const std::int64_t n = b.frames();
    double phase = 0, drift = 0;
    Svf breath_f;
    breath_f.set(1200, 0.8);
    // Harmonics stop at 5 kHz: a pitch of 110 Hz gets 45. Slot 0 of amps is unused, so the index
    // is the harmonic's number.
    const int harmonics = static_cast<int>(5000 / f0);
    std::vector<double> amps(static_cast<std::size_t>(harmonics) + 1);
    Vowel now{};
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate, x = t / len;
        if (i % 64 == 0) {
            // The vowel now, and the harmonic amplitudes it shapes: a 1/h source under
            // three resonances.
            std::size_t k = 0;
            while (k + 2 < points.size() && x > points[k + 1].first) ++k;
            const auto& [xa, va] = points[k];
            const auto& [xb, vb] = points[k + 1];
            // Outside the listed times the clamp holds the first or last vowel. Two points at the
            // same time make a jump instead of a division by zero. The next line eases the morph:
            // a quarter of the way through gives a weight of 0.156.
            double w = std::clamp((x - xa) / std::max(1e-9, xb - xa), 0.0, 1.0);
            w = w * w * (3 - 2 * w);
            for (int j = 0; j < 3; ++j) {
                now.f[j] = va->f[j] + (vb->f[j] - va->f[j]) * w;
                now.bw[j] = va->bw[j] + (vb->bw[j] - va->bw[j]) * w;
                now.a[j] = va->a[j] + (vb->a[j] - va->a[j]) * w;
            }
            // A random walk that leaks 2% each step and adds at most 0.002, so it can never leave
            // -0.1..0.1 and usually stays far closer to 0.
            drift += (rng.noise() * 0.002 - drift * 0.02);
            const double f = f0 * (1 + drift);
            for (int h = 1; h <= harmonics; ++h) {
                // The small floor keeps harmonics between the resonances from vanishing.
                double fh = f * h, e = 0.002;
                for (int j = 0; j < 3; ++j) {
                    // The distance is measured in half bandwidths, so a harmonic that far from the
                    // centre gets half the formant's strength.
                    double d = (fh - now.f[j]) / (now.bw[j] / 2);
                    e += now.a[j] / (1 + d * d);
                }
                amps[h] = e / h;
            }
        }
        double env = std::min(1.0, t / attack);
        env = env * env * (3 - 2 * env);
        // The release falls along a half cosine from 1 at len - release to 0 at len.
        if (t > len - release) env *= 0.5 + 0.5 * std::cos(kPi * (t - (len - release)) / release);
        // The vibrato grows in over the first 0.8 s, as the tone settles.
        const double f = f0 * (1 + drift) * (1 + vib_depth * std::sin(2 * kPi * vib_hz * t) * std::min(1.0, t / 0.8));
        // The phase is accumulated, not computed as f * t, so a change of pitch bends the wave
        // without a jump. Reading it at whole multiples keeps the harmonics locked together.
        phase += f / kRate;
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) v += amps[h] * sine(phase * h);
        double band, low;
        breath_f.step(rng.noise(), band, low);
        v = (v + band * breath) * env;
        // The voice itself is mono; any width comes from the reverb, whose channels have different
        // delays.
        b.s[i * 2] = b.s[i * 2 + 1] = static_cast<float>(v);
    }
    add_reverb(b, r.num("room", 0.15), 0.6, 0.5);
    fade_out(b, 0.05);
    normalise(b, 0.7);
    return b;
}

Buffer synth(const Recipe& r) {
    std::string kind = r.word("kind", "");
    if (kind == "bell") return synth_bell(r);
    if (kind == "music") return synth_music(r);
    if (kind == "voice") return synth_voice(r);
    // A recipe without a kind ends here too, as the empty fallback matches none of the three.
    throw std::runtime_error(r.path + ": 'kind' must be bell, music or voice");
}

}  // namespace soundgen
