// Owning handles for SDL's textures and surfaces.
#pragma once

#include <SDL.h>

#include <memory>

namespace platform {

struct TextureFree {
    void operator()(SDL_Texture* t) const noexcept { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureFree>;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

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

}  // namespace platform
