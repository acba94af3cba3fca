#include "runtime/audio/decoder.hpp"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef __EMSCRIPTEN__
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#else
#include <sndfile.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>
#endif

namespace rt::audio {

namespace {

constexpr int kBufFrames = 4096;
#ifndef __EMSCRIPTEN__
constexpr int kMinRate = 1000, kMaxRate = 384000;

// Decoded samples may be anything a hostile file makes them; NaN or huge values would
// poison the whole mix.
inline float clean(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

inline bool too_long(std::int64_t native_frames, long rate) {
    return static_cast<double>(native_frames) * kRate / static_cast<double>(rate) > static_cast<double>(kMaxLengthFrames);
}
#endif

// A sound file's bytes, whole in memory or read from the open file as the decoders ask: a
// track that streams for twenty minutes does not hold all of its file.
struct Source {
    std::vector<unsigned char> bytes;
    int fd = -1;
    std::int64_t size = 0;  // the file's, as it was opened: a file that grows is read no further
    std::int64_t pos = 0;

    Source() = default;
    explicit Source(std::vector<unsigned char> b) : bytes(std::move(b)), size(static_cast<std::int64_t>(bytes.size())) {}
    Source(Source&& o) noexcept : bytes(std::move(o.bytes)), fd(std::exchange(o.fd, -1)), size(o.size), pos(o.pos) {}
    Source& operator=(Source&&) = delete;
    ~Source() {
        if (fd >= 0) ::close(fd);
    }

    // Up to n bytes at `at`; fewer at the end, or where the file shrank since it was opened.
    std::size_t read_at(std::int64_t at, void* dst, std::size_t n) const {
        if (at < 0 || at >= size) return 0;
        n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), size - at));
        if (fd < 0) {
            std::memcpy(dst, bytes.data() + at, n);
            return n;
        }
        std::size_t got = 0;
        while (got < n) {
            const ssize_t k = ::pread(fd, static_cast<unsigned char*>(dst) + got, n - got, static_cast<off_t>(at) + static_cast<off_t>(got));
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) break;
            got += static_cast<std::size_t>(k);
        }
        return got;
    }
    std::size_t read(void* dst, std::size_t n) {
        const std::size_t got = read_at(pos, dst, n);
        pos += static_cast<std::int64_t>(got);
        return got;
    }
    // Past the end is allowed (reads there give nothing); before the start is not.
    std::int64_t seek(std::int64_t off, int whence) {
        std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? pos : size;
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
        if (off < -base || off > (std::int64_t{1} << 62)) return -1;
        pos = base + off;
        return pos;
    }
};

#ifndef __EMSCRIPTEN__
// libvorbisfile leaks a middle link's headers when a later link of a chained file is damaged
// (xiph/vorbis#125). The app's sounds are single streams, so a file whose pages carry more
// than one serial number is refused before the library reads it. Pages are looked for at every
// capture pattern, not only in sequence, since the library's bisection may land anywhere.
// The file is read in windows that overlap by the largest page, each scanned for the pages
// that start in its first part.
bool one_logical_stream(const Source& src) {
    constexpr std::size_t kHead = 27, kLargestPage = kHead + 255 + 255 * 255, kStep = 256 * 1024;
    bool seen = false;
    int serial = 0;
    std::vector<unsigned char> window;
    for (std::int64_t base = 0; base < src.size; base += static_cast<std::int64_t>(kStep)) {
        const unsigned char* p = nullptr;
        std::size_t n = 0;
        if (src.fd < 0) {
            p = src.bytes.data() + base;
            n = static_cast<std::size_t>(src.size - base);
        } else {
            window.resize(static_cast<std::size_t>(std::min<std::int64_t>(kStep + kLargestPage, src.size - base)));
            n = src.read_at(base, window.data(), window.size());
            p = window.data();
        }
        const std::size_t starts = std::min(n, kStep);
        for (std::size_t at = 0; at < starts && at + kHead <= n; ++at) {
            const void* o = std::memchr(p + at, 'O', n - kHead + 1 - at);
            if (!o) break;
            at = static_cast<std::size_t>(static_cast<const unsigned char*>(o) - p);
            if (at >= starts) break;
            if (std::memcmp(p + at, "OggS", 4) != 0) continue;
            const std::size_t head = kHead + p[at + 26];
            if (head > n - at) continue;
            std::size_t body = 0;
            for (std::size_t i = kHead; i < head; ++i) body += p[at + i];
            if (body > n - at - head) continue;
            unsigned char h[kHead + 255];
            std::memcpy(h, p + at, head);
            ogg_page page{h, static_cast<long>(head), const_cast<unsigned char*>(p + at + head), static_cast<long>(body)};
            ogg_page_checksum_set(&page);
            if (std::memcmp(h + 22, p + at + 22, 4) != 0) continue;  // not a page the library accepts
            const int s = ogg_page_serialno(&page);
            if (seen && s != serial) return false;
            seen = true;
            serial = s;
        }
        if (src.fd < 0) break;  // in memory, one window is the whole
    }
    return true;
}
#endif

// The file opened for reading as it plays; false with a reason when it is not a regular file
// of a sound's size.
bool open_file(const std::filesystem::path& file, Source& out, std::string& error) {
    // Non-blocking: a FIFO put in place of a sound must not hang the caller.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
    } else if (st.st_size > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    } else {
        out.fd = fd;
        out.size = st.st_size;
        return true;
    }
    ::close(fd);
    return false;
}

// Frames of a tagged loop's continuation blended into its start.
constexpr int kLoopCrossfade = 4096;

// Fades a loop's encoded continuation (`head`, stereo) into the n frames at `pos` of its start.
void blend_head(const std::vector<float>& head, std::int64_t pos, float* out, int n) {
    const auto frames = static_cast<std::int64_t>(head.size() / 2);
    for (int i = 0; i < n && pos + i < frames; ++i) {
        const std::int64_t k = pos + i;
        const float w = static_cast<float>(k) / static_cast<float>(frames);
        for (int c = 0; c < 2; ++c) out[2 * i + c] = head[2 * k + c] * (1 - w) + out[2 * i + c] * w;
    }
}

#ifdef __EMSCRIPTEN__

// The browser build: stb_vorbis on the OGG files the build ships, the same loop handling.
class OggDecoder final : public Decoder {
public:
    explicit OggDecoder(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
    ~OggDecoder() override {
        if (v_) stb_vorbis_close(v_);
    }
    bool init(std::string& error) {
        int err = 0;
        v_ = stb_vorbis_open_memory(bytes_.data(), static_cast<int>(bytes_.size()), &err, nullptr);
        if (!v_) {
            error = "not an OGG Vorbis file";
            return false;
        }
        const stb_vorbis_info info = stb_vorbis_get_info(v_);
        channels_ = info.channels;
        if (channels_ < 1) {
            error = "no channels";
            return false;
        }
        const std::int64_t total = stb_vorbis_stream_length_in_samples(v_);
        len_ = total;
        const std::int64_t start = tag("LOOPSTART"), length = tag("LOOPLENGTH");
        if (length > 0 && start >= 0 && start <= total && length <= total - start) {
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
        return true;
    }

protected:
    int read_native(float* out, int frames) override {
        int n = raw(out, static_cast<int>(std::min<std::int64_t>(frames, len_ - pos_)));
        blend_head(head_, pos_, out, n);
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
        for (int i = n - 1; i >= 0; --i) out[2 * i] = out[2 * i + 1] = out[i];
        return n;
    }
    std::int64_t tag(const char* key) const {
        const stb_vorbis_comment c = stb_vorbis_get_comment(v_);
        const std::size_t k = std::strlen(key);
        for (int i = 0; i < c.comment_list_length; ++i) {
            const char* e = c.comment_list[i];
            if (strncasecmp(e, key, k) == 0 && e[k] == '=') return std::strtoll(e + k + 1, nullptr, 10);
        }
        return -1;
    }

    std::vector<unsigned char> bytes_;
    stb_vorbis* v_ = nullptr;
    int channels_ = 0;
    std::int64_t start_ = 0, len_ = 0, pos_ = 0;
    std::vector<float> head_;
};

#else

// A file tagged LOOPSTART/LOOPLENGTH (in frames) holds its loop [start, start + length),
// followed by a few more frames of its start encoded again. A lossy codec codes a file's
// two ends without each other's context, so joining them clicks; blending that encoded
// continuation into the loop's start makes the seam join frames decoded side by side.
class OggDecoder final : public Decoder {
public:
    explicit OggDecoder(Source src) : src_(std::move(src)) {}
    ~OggDecoder() override {
        if (open_) ov_clear(&vf_);
    }

    bool init(std::string& error) {
        if (!one_logical_stream(src_)) {
            error = "more than one stream in the file";
            return false;
        }
        if (!open()) {
            error = "not an OGG Vorbis file";
            return false;
        }
        const vorbis_info* vi = ov_info(&vf_, 0);
        if (!vi || vi->channels < 1) {
            error = "no channels";
            return false;
        }
        channels_ = vi->channels;
        const long rate = vi->rate;
        if (rate < kMinRate || rate > kMaxRate) {
            error = "unsupported sample rate";
            return false;
        }
        const ogg_int64_t total = ov_pcm_total(&vf_, -1);
        if (total < 0) {
            error = "no length";
            return false;
        }
        if (too_long(total, rate)) {
            error = "longer than " + std::to_string(kMaxLengthFrames / kRate / 60) + " minutes";
            return false;
        }
        len_ = total;
        const std::int64_t start = tag("LOOPSTART"), length = tag("LOOPLENGTH");
        if (length > 0 && start >= 0 && start <= total && length <= total - start) {
            start_ = start;
            len_ = length;
            head_frames_ = std::min<std::int64_t>(kLoopCrossfade, total - start - length);
        }
        set_format(static_cast<int>(rate), len_);
        return true;
    }

protected:
    int read_native(float* out, int frames) override {
        prepare();
        int n = raw(out, static_cast<int>(std::min<std::int64_t>(frames, len_ - pos_)));
        blend_head(head_, pos_, out, n);
        pos_ += n;
        return n;
    }
    void seek_start() override {
        prepare();
        restart();
    }

private:
    bool open() {
        ov_callbacks cb{};
        cb.read_func = [](void* p, std::size_t size, std::size_t n, void* s) -> std::size_t {
            if (size == 0) return 0;
            return static_cast<Source*>(s)->read(p, size * n) / size;
        };
        cb.seek_func = [](void* s, ogg_int64_t off, int whence) -> int {
            return static_cast<Source*>(s)->seek(off, whence) < 0 ? -1 : 0;
        };
        cb.close_func = nullptr;
        cb.tell_func = [](void* s) -> long { return static_cast<long>(static_cast<Source*>(s)->pos); };
        src_.pos = 0;
        open_ = ov_open_callbacks(&src_, &vf_, nullptr, 0, cb) == 0;
        return open_;
    }
    // Back to the loop's start from a freshly opened stream: in a damaged file a seek can land
    // on other frames depending on what was decoded before, and each time round must sound alike.
    void restart() {
        if (open_) ov_clear(&vf_);
        pos_ = 0;
        eof_ = !open();
        if (!eof_ && start_ > 0) seek(start_);
    }
    // The loop's continuation is decoded on first use: a probe that only wants the length
    // does not pay for it.
    void prepare() {
        if (prepared_) return;
        prepared_ = true;
        if (head_frames_ > 0 && seek(start_ + len_)) {
            head_.resize(static_cast<std::size_t>(head_frames_) * 2);
            head_.resize(static_cast<std::size_t>(raw(head_.data(), static_cast<int>(head_frames_))) * 2);
        }
        if (start_ > 0 || head_frames_ > 0) restart();
    }
    bool seek(std::int64_t at) {
        pos_ = 0;
        eof_ = ov_pcm_seek(&vf_, at) != 0;
        return !eof_;
    }
    int raw(float* out, int frames) {
        int got = 0;
        for (int holes = 0; got < frames && !eof_;) {
            float** pcm = nullptr;
            int link = 0;
            long n = ov_read_float(&vf_, &pcm, frames - got, &link);
            // A hole is a gap in the data; decoding goes on after it, but not for ever.
            if (n == OV_HOLE && ++holes < 64) continue;
            if (n <= 0) {
                eof_ = true;
                break;
            }
            const float* l = pcm[0];
            const float* r = channels_ > 1 ? pcm[1] : pcm[0];
            for (long i = 0; i < n; ++i) {
                out[2 * (got + i)] = clean(l[i]);
                out[2 * (got + i) + 1] = clean(r[i]);
            }
            got += static_cast<int>(n);
        }
        return got;
    }
    std::int64_t tag(const char* key) {
        const vorbis_comment* c = ov_comment(&vf_, 0);
        if (!c) return -1;
        const std::size_t k = std::strlen(key);
        for (int i = 0; i < c->comments; ++i) {
            const char* e = c->user_comments[i];
            if (!e || static_cast<std::size_t>(c->comment_lengths[i]) <= k) continue;
            if (strncasecmp(e, key, k) == 0 && e[k] == '=') {
                errno = 0;
                char* end = nullptr;
                long long v = std::strtoll(e + k + 1, &end, 10);
                return errno == 0 && end != e + k + 1 ? v : -1;
            }
        }
        return -1;
    }

    Source src_;
    OggVorbis_File vf_{};
    bool open_ = false, prepared_ = false, eof_ = false;
    int channels_ = 0;
    std::int64_t start_ = 0, len_ = 0, pos_ = 0, head_frames_ = 0;
    std::vector<float> head_;
};

class SndDecoder final : public Decoder {
public:
    explicit SndDecoder(Source src) : src_(std::move(src)) {}
    ~SndDecoder() override {
        if (sf_) sf_close(sf_);
    }

    bool init(std::string& error) {
        // libsndfile's own Ogg reader leaks on damaged streams; Ogg files go through the Ogg decoder.
        unsigned char magic[4] = {};
        if (src_.read_at(0, magic, 4) == 4 && std::memcmp(magic, "OggS", 4) == 0) {
            error = "an Ogg stream in a file not named .ogg";
            return false;
        }
        vio_.get_filelen = [](void* s) -> sf_count_t { return static_cast<sf_count_t>(static_cast<Source*>(s)->size); };
        vio_.seek = [](sf_count_t off, int whence, void* s) -> sf_count_t { return static_cast<Source*>(s)->seek(off, whence); };
        vio_.read = [](void* p, sf_count_t n, void* s) -> sf_count_t {
            return n <= 0 ? 0 : static_cast<sf_count_t>(static_cast<Source*>(s)->read(p, static_cast<std::size_t>(n)));
        };
        vio_.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
        vio_.tell = [](void* s) -> sf_count_t { return static_cast<Source*>(s)->pos; };
        SF_INFO info{};
        sf_ = sf_open_virtual(&vio_, SFM_READ, &info, &src_);
        if (!sf_) {
            error = "not a WAV or other readable sound file";
            return false;
        }
        info_ = info;
        if (info.channels < 1 || info.channels > kMaxChannels) {
            error = "unsupported channel count";
            return false;
        }
        if (info.samplerate < kMinRate || info.samplerate > kMaxRate) {
            error = "unsupported sample rate";
            return false;
        }
        if (info.frames < 0 || too_long(info.frames, info.samplerate)) {
            error = "longer than " + std::to_string(kMaxLengthFrames / kRate / 60) + " minutes";
            return false;
        }
        channels_ = info.channels;
        frames_ = info.frames;
        set_format(info.samplerate, frames_);
        return true;
    }

protected:
    int read_native(float* out, int frames) override {
        int want = static_cast<int>(std::min<std::int64_t>(frames, frames_ - pos_));
        if (want <= 0 || eof_ || !sf_) return 0;
        scratch_.resize(static_cast<std::size_t>(want) * channels_);
        sf_count_t got = sf_readf_float(sf_, scratch_.data(), want);
        int n = static_cast<int>(std::clamp<sf_count_t>(got, 0, want));
        if (n == 0) eof_ = true;
        for (int i = 0; i < n; ++i) {
            const float* s = &scratch_[static_cast<std::size_t>(i) * channels_];
            out[2 * i] = clean(s[0]);
            out[2 * i + 1] = clean(channels_ > 1 ? s[1] : s[0]);
        }
        pos_ += n;
        return n;
    }
    // Opened again rather than sought: some formats libsndfile reads (MPEG) do not seek back
    // to the very same frames, and a loop must start alike each time round.
    void seek_start() override {
        pos_ = 0;
        if (sf_) sf_close(sf_);
        src_.pos = 0;
        SF_INFO info{};
        sf_ = sf_open_virtual(&vio_, SFM_READ, &info, &src_);
        eof_ = !sf_ || info.channels != info_.channels || info.samplerate != info_.samplerate;
    }

private:
    Source src_;
    SF_VIRTUAL_IO vio_{};
    SNDFILE* sf_ = nullptr;
    SF_INFO info_{};
    int channels_ = 0;
    bool eof_ = false;
    std::int64_t frames_ = 0, pos_ = 0;
    std::vector<float> scratch_;
};

#endif

}  // namespace

void Decoder::set_format(int rate, std::int64_t native_frames) {
    rate_ = rate;
    native_frames_ = native_frames;
    length_ = (native_frames * kRate + rate - 1) / rate;
}

namespace {

#ifdef __EMSCRIPTEN__
std::unique_ptr<Decoder> open_source(std::vector<unsigned char> bytes, Container c, std::string& error) {
    std::unique_ptr<Decoder> d;
    if (c == Container::vorbis) {
        auto ogg = std::make_unique<OggDecoder>(std::move(bytes));
        if (ogg->init(error)) d = std::move(ogg);
    } else {
        error = "only OGG Vorbis is read in the browser build";
    }
    return d;
}
#else
std::unique_ptr<Decoder> open_source(Source src, Container c, std::string& error) {
    std::unique_ptr<Decoder> d;
    if (c == Container::vorbis) {
        auto ogg = std::make_unique<OggDecoder>(std::move(src));
        if (ogg->init(error)) d = std::move(ogg);
    } else {
        auto snd = std::make_unique<SndDecoder>(std::move(src));
        if (snd->init(error)) d = std::move(snd);
    }
    return d;
}
#endif

std::unique_ptr<Decoder> with_samples(std::unique_ptr<Decoder> d, std::string& error) {
    if (d && d->length() <= 0) {
        error = "no samples";
        return nullptr;
    }
    return d;
}

}  // namespace

std::unique_ptr<Decoder> Decoder::open(const std::filesystem::path& file, std::string& error) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const Container c = ext == ".ogg" ? Container::vorbis : Container::sndfile;
    Source src;
    if (!open_file(file, src, error)) return nullptr;
#ifdef __EMSCRIPTEN__
    // stb_vorbis reads from memory: the file whole, as far as it goes if it shrank meanwhile.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(src.size));
    bytes.resize(src.read_at(0, bytes.data(), bytes.size()));
    return with_samples(open_source(std::move(bytes), c, error), error);
#else
    return with_samples(open_source(std::move(src), c, error), error);
#endif
}

std::unique_ptr<Decoder> Decoder::open_bytes(std::vector<unsigned char> bytes, Container c, std::string& error) {
#ifdef __EMSCRIPTEN__
    return with_samples(open_source(std::move(bytes), c, error), error);
#else
    return with_samples(open_source(Source(std::move(bytes)), c, error), error);
#endif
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
