/*
 * Builds the reverb's delay lines and runs one stereo frame at a time through them. The input is
 * summed to mono, each channel's combs work on it in parallel, and its allpasses then smear their
 * sum in series. Delay contents carry over between calls, so frames must arrive in order.
 */
#include "dsp.hpp"

namespace soundgen {

// For room in 0..1 the feedback lies in 0.70..0.98, below 1, so the tail dies away.
Reverb::Reverb(double room, double damp)
    : feedback_(static_cast<float>(0.7 + 0.28 * room)), damp_(static_cast<float>(0.4 * damp)) {
    static const int comb[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int all[] = {556, 441, 341, 225};
    const double scale = kRate / 44100.0;
    for (int c = 0; c < 2; ++c) {
        // Delays are given for 44.1 kHz and stretched to kRate: 1116 becomes 1214 samples on the
        // left, 1116 + 23 becomes 1239 on the right.
        for (int i = 0; i < 8; ++i) combs_[c][i].buf.assign(static_cast<std::size_t>((comb[i] + 23 * c) * scale), 0.0f);
        for (int i = 0; i < 4; ++i) alls_[c][i].buf.assign(static_cast<std::size_t>((all[i] + 23 * c) * scale), 0.0f);
    }
}

void Reverb::process(float inl, float inr, float& outl, float& outr) {
    const float in = (inl + inr) * 0.015f;
    float out[2];
    for (int c = 0; c < 2; ++c) {
        float acc = 0;
        for (auto& cb : combs_[c]) {
            float y = cb.buf[cb.i];
            cb.store = y * (1 - damp_) + cb.store * damp_;
            cb.buf[cb.i] = in + cb.store * feedback_;
            if (++cb.i == cb.buf.size()) cb.i = 0;
            acc += y;
        }
        for (auto& ap : alls_[c]) {
            float b = ap.buf[ap.i];
            ap.buf[ap.i] = acc + b * 0.5f;
            acc = b - acc;
            if (++ap.i == ap.buf.size()) ap.i = 0;
        }
        out[c] = acc;
    }
    outl = out[0];
    outr = out[1];
}

}  // namespace soundgen
