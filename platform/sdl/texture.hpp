// Owning handles for SDL's textures and surfaces.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

struct TextureFree {
    void operator()(SDL_Texture* t) const noexcept { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureFree>;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A linear-filtered, alpha-blended w x h ARGB8888 texture, its pixels undefined; null on failure.
inline Texture make_blank_texture(SDL_Renderer* r, int w, int h) {
    Texture t(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
    if (t) {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
}

// The same holding w x h pixels, rows `pitch` bytes apart.
inline Texture make_texture(SDL_Renderer* r, int w, int h, const void* pixels, int pitch) {
    Texture t = make_blank_texture(r, w, h);
    if (t && SDL_UpdateTexture(t.get(), nullptr, pixels, pitch) != 0) t.reset();
    return t;
}

// A linear-filtered, alpha-blended texture of the surface; null on failure.
inline Texture make_texture(SDL_Renderer* r, const Surface& s) {
    if (!s) return nullptr;
    Texture t(SDL_CreateTextureFromSurface(r, s.get()));
    if (t) {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
}

// Makes rect r of the texture fully transparent, a band at a time, so that no copy of a large
// texture's pixels is ever held; false on failure.
inline bool clear_rect(SDL_Texture* t, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return true;
    const int rows = std::max(1, std::min(r.h, (256 * 1024) / r.w));
    const std::vector<Uint32> zero(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < r.h; y += rows) {
        const SDL_Rect band{r.x, r.y + y, r.w, std::min(rows, r.h - y)};
        if (SDL_UpdateTexture(t, &band, zero.data(), r.w * 4) != 0) return false;
    }
    return true;
}

}  // namespace platform
