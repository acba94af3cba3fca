/*
 * Encodes a buffer to an Ogg Vorbis file in one pass: headers first, then blocks of samples that
 * become packets and packets that become pages. A looped buffer is read modulo its length so its
 * start follows its end. Write errors are only remembered on the way and thrown once the encoder
 * state and the file are released.
 */
#include "ogg.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vorbis/vorbisenc.h>

namespace soundgen {

namespace {
// Frames of the loop's start encoded again after its end: the decoder crossfades them into
// the start, so the seam joins two frames that were decoded next to each other.
constexpr std::int64_t kLoopTail = 8192;
}  // namespace

void write_ogg(const std::string& path, const Buffer& b, float quality, bool looped) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error(path + ": cannot write");
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0) {
        std::fclose(f);
        throw std::runtime_error("vorbis encoder refused the settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "stillpoint soundgen");
    if (looped) {
        vorbis_comment_add_tag(&vc, "LOOPSTART", "0");
        vorbis_comment_add_tag(&vc, "LOOPLENGTH", std::to_string(b.frames()).c_str());
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    // A Vorbis stream opens with these three packets in this order. The flush below ends their
    // page, so audio starts on a fresh one.
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    bool ok = true;
    // Once a write fails, ok stays false and later pages are skipped.
    auto put = [&](const ogg_page& p) {
        ok = ok && std::fwrite(p.header, 1, p.header_len, f) == static_cast<std::size_t>(p.header_len) &&
             std::fwrite(p.body, 1, p.body_len, f) == static_cast<std::size_t>(p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) put(og);
    const std::int64_t n = b.frames(), fed = looped ? n + kLoopTail : n;
    bool eos = false;
    for (std::int64_t at = 0; !eos;) {
        const int chunk = static_cast<int>(std::min<std::int64_t>(4096, fed - at));
        if (chunk > 0) {
            float** buf = vorbis_analysis_buffer(&vd, chunk);
            for (int i = 0; i < chunk; ++i) {
                // For a looped buffer, frames n to n + kLoopTail - 1 read 0 to kLoopTail - 1
                // again; otherwise k is just at + i.
                const std::int64_t k = (at + i) % n;
                buf[0][i] = b.s[k * 2];
                buf[1][i] = b.s[k * 2 + 1];
            }
            vorbis_analysis_wrote(&vd, chunk);
            at += chunk;
        } else {
            // A count of zero tells the encoder that the input is over. It then marks its last
            // packet, and the page carrying that mark ends the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing flushes buffered data and can itself fail, for instance on a full disk, so its
    // result counts as well as that of the writes.
    if (std::fclose(f) != 0 || !ok) throw std::runtime_error(path + ": write failed");
}

}  // namespace soundgen
