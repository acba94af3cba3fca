// Headless screenshots: the software renderer on an offscreen surface; no video subsystem,
// so no display server is needed.
#include <SDL.h>
#if STILLPOINT_LIBPNG
#include <png.h>
#include <zlib.h>
#else
#include <SDL_image.h>
#endif

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/render.hpp"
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

#if STILLPOINT_LIBPNG
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() { png_destroy_write_struct(&png, &info); }
};

// Writes the surface (RGB888: one pixel a 32-bit word, its top byte unused) as an 8-bit RGB PNG.
// Fast deflate and no row filters: a shot is written in a few milliseconds, at some size.
bool write_png(const SDL_Surface* s, const std::string& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!f) {
        SDL_SetError("cannot write %s", file.c_str());
        return false;
    }
    PngWrite w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (w.png) w.info = png_create_info_struct(w.png);
    if (!w.info) {
        SDL_SetError("out of memory");
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y)
        rows[static_cast<std::size_t>(y)] = static_cast<png_bytep>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    if (setjmp(png_jmpbuf(w.png))) {
        SDL_SetError("cannot write %s", file.c_str());
        return false;
    }
    png_init_io(w.png, f.get());
    png_set_compression_level(w.png, 1);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(s->w), static_cast<png_uint_32>(s->h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(w.png, w.info);
    // In memory a pixel is B, G, R, unused (little-endian words): drop the last, swap to RGB.
    png_set_filler(w.png, 0, PNG_FILLER_AFTER);
    png_set_bgr(w.png);
    png_write_image(w.png, rows.data());
    png_write_end(w.png, nullptr);
    if (std::fflush(f.get()) != 0) {
        SDL_SetError("cannot write %s", file.c_str());
        return false;
    }
    return true;
}
#else
// Without libpng (the web build, which takes no screenshots): SDL_image's own writer.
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
