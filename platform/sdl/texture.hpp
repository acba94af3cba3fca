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

// A fully transparent one, to be filled a part at a time (no copy of all its pixels is ever
// held); null on failure.
inline Texture make_clear_texture(SDL_Renderer* r, int w, int h) {
    Texture t = make_blank_texture(r, w, h);
    if (!t) return nullptr;
    const int rows = std::max(1, std::min(h, (256 * 1024) / w));
    const std::vector<Uint32> zero(static_cast<std::size_t>(w) * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < h; y += rows) {
        const SDL_Rect band{0, y, w, std::min(rows, h - y)};
        if (SDL_UpdateTexture(t.get(), &band, zero.data(), w * 4) != 0) return nullptr;
    }
    return t;
}

}  // namespace platform
