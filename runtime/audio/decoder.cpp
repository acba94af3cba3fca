#include "runtime/audio/decoder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace rt::audio {

namespace {

constexpr int kBufFrames = 4096;

// Mono frames at the front of buf to stereo, from the back so nothing is overwritten unread.
void mono_to_stereo(float* buf, int frames) {
    for (int i = frames - 1; i >= 0; --i) buf[2 * i] = buf[2 * i + 1] = buf[i];
}

// Frames of a tagged loop's continuation blended into its start.
constexpr int kLoopCrossfade = 4096;

// A file tagged LOOPSTART/LOOPLENGTH (in frames) holds its loop [start, start + length),
// followed by a few more frames of its start encoded again. A lossy codec codes a file's
// two ends without each other's context, so joining them clicks; blending that encoded
// continuation into the loop's start makes the seam join frames decoded side by side.
class OggDecoder final : public Decoder {
public:
    explicit OggDecoder(stb_vorbis* v) : v_(v) {
        stb_vorbis_info info = stb_vorbis_get_info(v_);
        channels_ = info.channels;
        const std::int64_t total = stb_vorbis_stream_length_in_samples(v_);
        len_ = total;
        std::int64_t start = tag("LOOPSTART"), length = tag("LOOPLENGTH");
        if (channels_ >= 1 && length > 0 && start >= 0 && start + length <= total) {
            start_ = start;
            len_ = length;
            const int head = static_cast<int>(std::min<std::int64_t>(kLoopCrossfade, total - start - length));
            if (head > 0 && stb_vorbis_seek(v_, static_cast<unsigned>(start + length))) {
                head_.resize(static_cast<std::size_t>(head) * 2);
                head_.resize(static_cast<std::size_t>(raw(head_.data(), head)) * 2);
            }
            seek_start();
        }
        set_format(static_cast<int>(info.sample_rate), len_);
    }
    ~OggDecoder() override { stb_vorbis_close(v_); }
    int channels() const { return channels_; }

protected:
    int read_native(float* out, int frames) override {
        int n = raw(out, static_cast<int>(std::min<std::int64_t>(frames, len_ - pos_)));
        const auto head = static_cast<std::int64_t>(head_.size() / 2);
        for (int i = 0; i < n && pos_ + i < head; ++i) {
            const std::int64_t k = pos_ + i;
            const float w = static_cast<float>(k) / static_cast<float>(head);
            for (int c = 0; c < 2; ++c) out[2 * i + c] = head_[2 * k + c] * (1 - w) + out[2 * i + c] * w;
        }
        pos_ += n;
        return n;
    }
    void seek_start() override {
        if (start_ == 0) stb_vorbis_seek_start(v_);
        else stb_vorbis_seek(v_, static_cast<unsigned>(start_));
        pos_ = 0;
    }

private:
    int raw(float* out, int frames) {
        if (frames <= 0) return 0;
        if (channels_ >= 2) return stb_vorbis_get_samples_float_interleaved(v_, 2, out, frames * 2);
        int n = stb_vorbis_get_samples_float_interleaved(v_, 1, out, frames);
        mono_to_stereo(out, n);
        return n;
    }
    std::int64_t tag(const char* key) const {
        stb_vorbis_comment c = stb_vorbis_get_comment(v_);
        const std::size_t k = std::strlen(key);
        for (int i = 0; i < c.comment_list_length; ++i) {
            const char* e = c.comment_list[i];
            if (strncasecmp(e, key, k) == 0 && e[k] == '=') return std::strtoll(e + k + 1, nullptr, 10);
        }
        return -1;
    }

    stb_vorbis* v_;
    int channels_ = 0;
    std::int64_t start_ = 0, len_ = 0, pos_ = 0;
    std::vector<float> head_;
};

std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

class WavDecoder final : public Decoder {
public:
    static std::unique_ptr<WavDecoder> open(const std::filesystem::path& file, std::string& error) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) {
            error = "cannot open";
            return nullptr;
        }
        std::unique_ptr<WavDecoder> d(new WavDecoder(f));
        if (!d->parse(error)) return nullptr;
        return d;
    }
    ~WavDecoder() override { std::fclose(f_); }

protected:
    int read_native(float* out, int frames) override {
        std::int64_t left = data_frames_ - pos_;
        int want = static_cast<int>(std::min<std::int64_t>(frames, left));
        if (want <= 0) return 0;
        const int frame_bytes = channels_ * bytes_;
        raw_.resize(static_cast<std::size_t>(want) * frame_bytes);
        int n = static_cast<int>(std::fread(raw_.data(), frame_bytes, want, f_));
        scratch_.resize(static_cast<std::size_t>(n) * channels_);
        const unsigned char* p = raw_.data();
        for (std::size_t i = 0; i < scratch_.size(); ++i, p += bytes_) scratch_[i] = sample(p);
        for (int i = 0; i < n; ++i) {
            const float* s = &scratch_[static_cast<std::size_t>(i) * channels_];
            out[2 * i] = s[0];
            out[2 * i + 1] = channels_ > 1 ? s[1] : s[0];
        }
        pos_ += n;
        return n;
    }
    void seek_start() override {
        std::fseek(f_, data_offset_, SEEK_SET);
        pos_ = 0;
    }

private:
    explicit WavDecoder(std::FILE* f) : f_(f) {}

    bool parse(std::string& error) {
        unsigned char h[12];
        if (std::fread(h, 1, 12, f_) != 12 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0) {
            error = "not a RIFF WAVE file";
            return false;
        }
        bool have_fmt = false;
        int rate = 0;
        for (;;) {
            unsigned char c[8];
            if (std::fread(c, 1, 8, f_) != 8) {
                error = "no data chunk";
                return false;
            }
            std::uint32_t size = le32(c + 4);
            if (std::memcmp(c, "fmt ", 4) == 0) {
                unsigned char fmt[40] = {};
                std::uint32_t take = std::min<std::uint32_t>(size, sizeof fmt);
                if (size < 16 || std::fread(fmt, 1, take, f_) != take) {
                    error = "short fmt chunk";
                    return false;
                }
                format_ = le16(fmt);
                channels_ = le16(fmt + 2);
                rate = static_cast<int>(le32(fmt + 4));
                bytes_ = le16(fmt + 14) / 8;
                if (format_ == 0xFFFE && size >= 40) format_ = le16(fmt + 24);
                have_fmt = true;
                std::fseek(f_, static_cast<long>(size - take + (size & 1)), SEEK_CUR);
            } else if (std::memcmp(c, "data", 4) == 0) {
                if (!have_fmt) {
                    error = "data before fmt";
                    return false;
                }
                bool pcm = format_ == 1 && bytes_ >= 1 && bytes_ <= 4;
                bool flt = format_ == 3 && (bytes_ == 4 || bytes_ == 8);
                if ((!pcm && !flt) || channels_ < 1 || rate < 1000 || rate > 384000) {
                    error = "unsupported WAV format";
                    return false;
                }
                data_offset_ = std::ftell(f_);
                std::fseek(f_, 0, SEEK_END);
                long avail = std::ftell(f_) - data_offset_;
                std::fseek(f_, data_offset_, SEEK_SET);
                // Streaming writers leave the size at 0 or 0xFFFFFFFF: trust the file's end.
                std::int64_t bytes = std::min<std::int64_t>(size ? size : avail, avail);
                data_frames_ = bytes / (channels_ * bytes_);
                set_format(rate, data_frames_);
                return true;
            } else {
                std::fseek(f_, static_cast<long>(size + (size & 1)), SEEK_CUR);
            }
        }
    }

    float sample(const unsigned char* p) const {
        if (format_ == 3) {
            double v;
            if (bytes_ == 4) {
                float f;
                std::memcpy(&f, p, 4);
                v = f;
            } else {
                std::memcpy(&v, p, 8);
            }
            // Float files may hold anything; NaN or huge samples would poison the whole mix.
            if (!std::isfinite(v)) return 0.0f;
            return static_cast<float>(std::clamp(v, -1.0, 1.0));
        }
        switch (bytes_) {
        case 1: return (p[0] - 128) / 128.0f;
        case 2: return static_cast<std::int16_t>(le16(p)) / 32768.0f;
        case 3: {
            auto v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<std::uint32_t>(p[2]) << 24));
            return static_cast<float>(v >> 8) / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<std::int32_t>(le32(p)) / 2147483648.0);
        }
    }

    std::FILE* f_;
    int format_ = 0, channels_ = 0, bytes_ = 0;
    long data_offset_ = 0;
    std::int64_t data_frames_ = 0, pos_ = 0;
    std::vector<unsigned char> raw_;
    std::vector<float> scratch_;
};

}  // namespace

void Decoder::set_format(int rate, std::int64_t native_frames) {
    rate_ = rate;
    native_frames_ = native_frames;
    length_ = (native_frames * kRate + rate - 1) / rate;
}

std::unique_ptr<Decoder> Decoder::open(const std::filesystem::path& file, std::string& error) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    std::unique_ptr<Decoder> d;
    if (ext == ".wav") {
        d = WavDecoder::open(file, error);
    } else {
        int err = 0;
        stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &err, nullptr);
        if (!v) {
            error = std::filesystem::exists(file) ? "not an OGG Vorbis file" : "cannot open";
            return nullptr;
        }
        auto ogg = std::make_unique<OggDecoder>(v);
        if (ogg->channels() < 1) {
            error = "no channels";
            return nullptr;
        }
        d = std::move(ogg);
    }
    if (d && d->length() <= 0) {
        error = "no samples";
        return nullptr;
    }
    return d;
}

void Decoder::rewind() {
    seek_start();
    out_pos_ = 0;
    buf_start_ = buf_n_ = 0;
}

bool Decoder::ensure(std::int64_t last) {
    if (last < buf_start_ + buf_n_) return true;
    // Keep the frame before `last`: interpolation needs both neighbours.
    std::int64_t keep_from = std::min(std::max(buf_start_, last - 1), buf_start_ + buf_n_);
    std::int64_t drop = keep_from - buf_start_;
    if (drop > 0) {
        std::copy(buf_.begin() + drop * 2, buf_.begin() + buf_n_ * 2, buf_.begin());
        buf_n_ -= std::min(drop, buf_n_);
        buf_start_ = keep_from;
    }
    buf_.resize(kBufFrames * 2);
    while (last >= buf_start_ + buf_n_) {
        int n = read_native(buf_.data() + buf_n_ * 2, static_cast<int>(kBufFrames - buf_n_));
        if (n <= 0) return false;
        buf_n_ += n;
    }
    return true;
}

int Decoder::read(float* out, int frames) {
    int produced = 0;
    if (rate_ == kRate) {
        while (produced < frames && out_pos_ < length_) {
            int want = static_cast<int>(std::min<std::int64_t>(frames - produced, length_ - out_pos_));
            int n = read_native(out + produced * 2, want);
            if (n <= 0) break;
            produced += n;
            out_pos_ += n;
        }
        return produced;
    }
    // Linear interpolation at exact rational positions, so every pass over the file
    // yields the same frames (loops stay seamless).
    while (produced < frames && out_pos_ < length_) {
        std::int64_t num = out_pos_ * rate_;
        std::int64_t i0 = num / kRate;
        std::int64_t i1 = std::min(i0 + 1, native_frames_ - 1);
        if (!ensure(i1)) break;
        float fr = static_cast<float>(num % kRate) / kRate;
        const float* a = &buf_[(i0 - buf_start_) * 2];
        const float* b = &buf_[(i1 - buf_start_) * 2];
        out[produced * 2] = a[0] + (b[0] - a[0]) * fr;
        out[produced * 2 + 1] = a[1] + (b[1] - a[1]) * fr;
        ++produced;
        ++out_pos_;
    }
    return produced;
}

void read_all(Decoder& d, std::vector<float>& pcm) {
    pcm.assign(static_cast<std::size_t>(d.length()) * 2, 0.0f);
    // A file shorter than its header claims keeps the claimed length, padded with silence.
    std::int64_t got = 0;
    while (got < d.length()) {
        int n = d.read(pcm.data() + got * 2, static_cast<int>(std::min<std::int64_t>(d.length() - got, 1 << 16)));
        if (n <= 0) break;
        got += n;
    }
}

}  // namespace rt::audio
