// Textured quads drawn straight into the software renderer's target surface. SDL's own path for
// textured triangles costs tens of nanoseconds a pixel, which a screen of light rays turns into
// a quarter of a second per screenshot.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace platform {

struct SoftQuad {
    // Corners in order (u0, v0), (u1, v0), (u1, v1), (u0, v1): a parallelogram, output pixels.
    float x[4], y[4];
    float u0, v0, u1, v1;  // texture pixels
    SDL_Colour mod;        // colour and alpha the texture is multiplied by
};

// Draws the quads of one texture (ARGB8888) into dst (RGB888) inside clip, sampling bilinearly;
// mode is SDL_BLENDMODE_BLEND or SDL_BLENDMODE_ADD. A pixel is drawn when its centre lies in a
// quad, so quads that share an edge neither overlap nor leave a gap.
void draw_soft_quads(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* tex, const SoftQuad* quads,
                     std::size_t n, SDL_BlendMode mode);

}  // namespace platform
