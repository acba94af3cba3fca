// Headless screenshots: the software renderer on an offscreen surface; no video subsystem,
// so no display server is needed.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/render.hpp"
#include "platform/sdl/renderer.hpp"

namespace platform {

namespace {

// Kept between shots so that sprites are rasterised once per run, not once per shot.
struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    const rt::Assets* assets = nullptr;
    ~Offscreen() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    bool open(int w, int h, const rt::Assets& a) {
        if (surface && surface->w == w && surface->h == h && assets == &a) return true;
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        sdl = nullptr;
        // No alpha channel: blending would leave the PNG slightly see-through.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (!surface) return false;
        sdl = SDL_CreateSoftwareRenderer(surface);
        if (!sdl) return false;
        renderer = std::make_unique<Renderer>(sdl, a);
        assets = &a;
        return true;
    }
};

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
    if (IMG_SavePNG(off.surface, file.c_str()) != 0) {
        std::fprintf(stderr, "stillpoint: screenshot: %s\n", IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
