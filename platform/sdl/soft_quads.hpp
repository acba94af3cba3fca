// Textured quads drawn straight into the software renderer's target surface. SDL's own path for
// textured triangles costs tens of nanoseconds a pixel, and its scaled blits go through a
// temporary copy of the image; a screen of light rays over a full-screen background spends a
// quarter of a second there per screenshot.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace platform {

struct SoftQuad {
    // Corners in order (u0, v0), (u1, v0), (u1, v1), (u0, v1): a parallelogram, output pixels.
    float x[4], y[4];
    float u0, v0, u1, v1;  // texture pixels
    SDL_Colour mod;        // colour and alpha the texture is multiplied by
};

// blend and add: SDL's blend modes of the same name; copy: the (tinted) texture replaces what is
// under it, for opaque art.
enum class SoftMode { blend, add, copy };

// Draws the quads of one texture (ARGB8888) into dst (RGB888) inside clip, sampling bilinearly
// between texel centres and never outside the quad's source rectangle. A pixel is drawn when its
// centre lies in a quad, so quads that share an edge neither overlap nor leave a gap.
void draw_soft_quads(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* tex, const SoftQuad* quads,
                     std::size_t n, SoftMode mode);

// Quads queued for one surface and drawn together, in bands of rows spread over a few threads.
// Each pixel sees the same draws in the same order whatever the bands, so the picture does not
// depend on the number of threads.
class SoftCanvas {
public:
    explicit SoftCanvas(SDL_Surface* dst) : dst_(dst) {}
    ~SoftCanvas();
    SoftCanvas(const SoftCanvas&) = delete;
    SoftCanvas& operator=(const SoftCanvas&) = delete;

    bool empty() const { return ops_.empty(); }
    // The texture is kept alive until the quads are drawn.
    void add(const SDL_Rect& clip, const SDL_Surface* tex, const SoftQuad* quads, std::size_t n, SoftMode mode);
    // Draws what is queued. What a later large image covers whole (opaque, upright, at full
    // opacity) is left out of the draws before it, for the same picture.
    void flush();

private:
    struct Op {
        SDL_Rect clip;  // already inside the surface
        SDL_Surface* tex;
        std::size_t first, count;
        SoftMode mode;
        int row0, row1;  // the rows the quads can touch
        double pixels;   // about how many they cover
    };
    void release();

    SDL_Surface* dst_;
    std::vector<Op> ops_;
    std::vector<SoftQuad> quads_;
};

}  // namespace platform
