// Headless screenshots: the software renderer on an offscreen surface; no video subsystem,
// so no display server is needed.
#include <SDL.h>
#if STILLPOINT_FAST_PNG
#include <zlib.h>
#else
#include <SDL_image.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/render.hpp"
#include "platform/sdl/parts.hpp"
#include "platform/sdl/renderer.hpp"

namespace platform {

namespace {

// Kept between shots so that sprites are rasterised once per run, not once per shot.
struct Offscreen {
    Surface surface;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    const rt::Assets* assets = nullptr;
    ~Offscreen() { close(); }
    void close() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        sdl = nullptr;
        surface.reset();
    }
    bool open(int w, int h, const rt::Assets& a) {
        if (surface && surface->w == w && surface->h == h && assets == &a) return true;
        close();
        // No alpha channel: blending would leave the PNG slightly see-through.
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
        if (!surface) return false;
        sdl = SDL_CreateSoftwareRenderer(surface.get());
        if (!sdl) return false;
        renderer = std::make_unique<Renderer>(sdl, a, surface.get());
        assets = &a;
        return true;
    }
};

#if STILLPOINT_FAST_PNG
// Rows a part of the picture holds: fixed, so that the file is the same whatever the threads.
constexpr int kPartRows = 64;
// Buffers of shots up to this size (a 1440 x 2560 display's) are kept for the next shot.
constexpr std::size_t kKeepBytes = 12u << 20;

// A raw deflate stream at the fastest level, made once for each thread and reset for each part.
struct Deflater {
    z_stream z{};
    bool ok = deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    Deflater() = default;
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() {
        if (ok) deflateEnd(&z);
    }
};

Deflater& deflater() {
    thread_local Deflater d;
    return d;
}

// A PNG chunk's framing around data that is written in between.
struct ChunkHead {
    unsigned char bytes[8];
    ChunkHead(const char* type, std::size_t n) {
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(n) >> (24 - 8 * i));
        std::copy(type, type + 4, bytes + 4);
    }
};

uLong chunk_crc(const char* type, const unsigned char* data, std::size_t n) {
    const uLong c = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // crc32 of a null buffer is zlib's initial value, not c: an empty chunk keeps c.
    return n == 0 ? c : crc32(c, data, static_cast<uInt>(n));
}

bool put_chunk(std::FILE* f, const char* type, const unsigned char* data, std::size_t n, uLong crc) {
    const ChunkHead head(type, n);
    unsigned char tail[4];
    for (int i = 0; i < 4; ++i) tail[i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return std::fwrite(head.bytes, 1, 8, f) == 8 && (n == 0 || std::fwrite(data, 1, n, f) == n) &&
           std::fwrite(tail, 1, 4, f) == 4;
}

bool put_chunk(std::FILE* f, const char* type, const unsigned char* data, std::size_t n) {
    return put_chunk(f, type, data, n, chunk_crc(type, data, n));
}

// The surface (RGB888: one pixel a 32-bit word, its top byte unused) as an 8-bit RGB PNG: rows
// unfiltered, deflated at zlib's fastest level in parts of rows on a few threads, the parts
// joined into one stream. (Priming each part with the bytes before it gains under 1%.)
bool write_png(const SDL_Surface* s, const std::string& file) {
    struct Part {
        std::vector<unsigned char> data;  // deflated, room for the checksum after
        std::size_t len = 0;
        uLong adler = 1, crc = 0;
        bool ok = false;
    };
    // Kept from shot to shot: the next one is most often the same size.
    static std::vector<unsigned char> raw;
    static std::vector<Part> out;
    const std::size_t row_bytes = 1 + 3 * static_cast<std::size_t>(s->w);
    raw.resize(row_bytes * static_cast<std::size_t>(s->h));
    const std::size_t parts = static_cast<std::size_t>((s->h + kPartRows - 1) / kPartRows);
    out.resize(parts);
    auto rows_of = [&](std::size_t p, int& y0, int& y1) {
        y0 = static_cast<int>(p) * kPartRows;
        y1 = std::min(s->h, y0 + kPartRows);
    };
    for_parts(parts, [&](std::size_t p) {
        int y0, y1;
        rows_of(p, y0, y1);
        for (int y = y0; y < y1; ++y) {
            unsigned char* o = raw.data() + static_cast<std::size_t>(y) * row_bytes;
            *o++ = 0;  // no filter
            const auto* px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            int x = 0;
            // Four pixels in three words: each pixel's R, G, B are the low three bytes, in memory
            // order, of its byte-swapped word shifted down a byte.
            for (; x + 4 <= s->w; x += 4, o += 12) {
                const Uint32 a = SDL_Swap32(px[x]) >> 8, b = SDL_Swap32(px[x + 1]) >> 8;
                const Uint32 c = SDL_Swap32(px[x + 2]) >> 8, d = SDL_Swap32(px[x + 3]) >> 8;
                const Uint32 words[3] = {SDL_SwapLE32(a | b << 24), SDL_SwapLE32(b >> 8 | c << 16), SDL_SwapLE32(c >> 16 | d << 8)};
                std::memcpy(o, words, sizeof words);
            }
            for (; x < s->w; ++x, o += 3) {
                const Uint32 v = px[x];
                o[0] = static_cast<unsigned char>(v >> 16), o[1] = static_cast<unsigned char>(v >> 8), o[2] = static_cast<unsigned char>(v);
            }
        }
    });
    for_parts(parts, [&](std::size_t p) {
        int y0, y1;
        rows_of(p, y0, y1);
        const std::size_t at = static_cast<std::size_t>(y0) * row_bytes, n = static_cast<std::size_t>(y1 - y0) * row_bytes;
        Part& part = out[p];
        part.ok = false;
        Deflater& d = deflater();
        if (!d.ok) return;
        z_stream& z = d.z;
        deflateReset(&z);
        part.data.resize(deflateBound(&z, static_cast<uLong>(n)) + 16);
        z.next_in = raw.data() + at;
        z.avail_in = static_cast<uInt>(n);
        z.next_out = part.data.data();
        z.avail_out = static_cast<uInt>(part.data.size() - 4);
        const bool last = p + 1 == parts;
        // Each part ends on a byte boundary; the last one closes the stream.
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        part.len = part.data.size() - 4 - z.avail_out;
        if (rc != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0) return;
        part.adler = adler32(adler32(0, nullptr, 0), raw.data() + at, static_cast<uInt>(n));
        if (!last) part.crc = chunk_crc("IDAT", part.data.data(), part.len);
        part.ok = true;
    });
    uLong adler = adler32(0, nullptr, 0);
    for (std::size_t p = 0; p < parts; ++p) {
        if (!out[p].ok) {
            SDL_SetError("cannot compress %s", file.c_str());
            return false;
        }
        int y0, y1;
        rows_of(p, y0, y1);
        adler = adler32_combine(adler, out[p].adler, static_cast<z_off_t>(static_cast<std::size_t>(y1 - y0) * row_bytes));
    }
    Part& tail = out.back();  // the stream's checksum closes its last part
    for (int shift = 24; shift >= 0; shift -= 8) tail.data[tail.len++] = static_cast<unsigned char>(adler >> shift);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "wb"), std::fclose);
    bool ok = f != nullptr;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char ihdr[13] = {};
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(s->w) >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(s->h) >> (24 - 8 * i));
    }
    ihdr[8] = 8;  // bits a channel
    ihdr[9] = 2;  // RGB
    static const unsigned char zhead[2] = {0x78, 0x01};  // deflate, 32 KiB window, fastest
    ok = ok && std::fwrite(signature, 1, 8, f.get()) == 8 && put_chunk(f.get(), "IHDR", ihdr, sizeof ihdr) &&
         put_chunk(f.get(), "IDAT", zhead, sizeof zhead);
    for (std::size_t p = 0; ok && p < parts; ++p) {
        const Part& part = out[p];
        ok = p + 1 < parts ? put_chunk(f.get(), "IDAT", part.data.data(), part.len, part.crc)
                           : put_chunk(f.get(), "IDAT", part.data.data(), part.len);
    }
    ok = ok && put_chunk(f.get(), "IEND", nullptr, 0) && std::fflush(f.get()) == 0;
    if (raw.size() > kKeepBytes) {  // a rare large shot does not hold its buffers for the run
        std::vector<unsigned char>().swap(raw);
        std::vector<Part>().swap(out);
    }
    if (!ok) {
        SDL_SetError("cannot write %s", file.c_str());
        return false;
    }
    return true;
}
#else
// Without zlib at hand (the web build, which takes no screenshots): SDL_image's own writer.
bool write_png(SDL_Surface* s, const std::string& file) { return IMG_SavePNG(s, file.c_str()) == 0; }
#endif

}  // namespace

bool write_screenshot(const rt::DrawList& list, const rt::Assets& assets, const FrameView& fv, const std::string& file) {
    static Offscreen off;
    // The largest displays would need gigabytes for one shot (and more inside SDL, which does
    // not survive running out); above this many pixels the shot is taken smaller, same shape.
    constexpr double kMaxPixels = 32.0 * 1024 * 1024;
    int w = fv.display_w, h = fv.display_h;
    if (static_cast<double>(w) * h > kMaxPixels) {
        const double k = std::sqrt(kMaxPixels / (static_cast<double>(w) * h));
        w = std::max(1, static_cast<int>(w * k));
        h = std::max(1, static_cast<int>(h * k));
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "stillpoint: screenshot: %dx%d is too large, written at %dx%d\n", fv.display_w,
                         fv.display_h, w, h);
        told = true;
    }
    if (w <= 0 || h <= 0 || !off.open(w, h, assets)) {
        std::fprintf(stderr, "stillpoint: screenshot: %s\n", SDL_GetError());
        return false;
    }
    off.renderer->frame(list, fv, w, h);
    SDL_RenderFlush(off.sdl);
    if (!write_png(off.surface.get(), file)) {
        std::fprintf(stderr, "stillpoint: screenshot: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
