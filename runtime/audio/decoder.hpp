// Sound files to 48 kHz stereo float: OGG Vorbis through libvorbisfile, WAV (and the other
// formats libsndfile reads) through libsndfile. Sound files may come from the user, so a
// file is read whole into memory under a size limit, and one that would decode to more
// than a set length is refused. Control side (or the stream feeder): opens files and allocates.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rt::audio {

constexpr int kRate = 48000;
// Far above any sound the app ships; a user's file past either is refused.
constexpr std::int64_t kMaxFileBytes = 64ll << 20;
constexpr std::int64_t kMaxLengthFrames = std::int64_t{30} * 60 * kRate;  // 30 minutes
constexpr int kMaxChannels = 32;

enum class Container : std::uint8_t { vorbis, sndfile };

class Decoder {
public:
    // Null and a reason in `error` when the file is missing, too large, not a sound or not
    // decodable. The container follows the extension: .ogg is Vorbis, anything else libsndfile.
    static std::unique_ptr<Decoder> open(const std::filesystem::path& file, std::string& error);
    static std::unique_ptr<Decoder> open_bytes(std::vector<unsigned char> bytes, Container c, std::string& error);
    virtual ~Decoder() = default;

    // Length in 48 kHz frames, as read() will deliver it.
    std::int64_t length() const { return length_; }
    // Up to `frames` interleaved stereo frames; fewer only at the end of the file (or when
    // the file turns out to be shorter than its header said).
    int read(float* out, int frames);
    void rewind();

protected:
    // Native-rate stereo frames; 0 at the end or on a decoding error.
    virtual int read_native(float* out, int frames) = 0;
    virtual void seek_start() = 0;
    void set_format(int rate, std::int64_t native_frames);

private:
    bool ensure(std::int64_t last);

    int rate_ = kRate;
    std::int64_t native_frames_ = 0;
    std::int64_t length_ = 0;
    std::int64_t out_pos_ = 0;
    // Resampling window: native frames [buf_start_, buf_start_ + buf_n_).
    std::vector<float> buf_;
    std::int64_t buf_start_ = 0;
    std::int64_t buf_n_ = 0;
};

// The rest of the file, as length() frames (a file that ends early is padded with silence).
void read_all(Decoder& d, std::vector<float>& pcm);

}  // namespace rt::audio
