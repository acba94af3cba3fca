/*
 * Computes small images from formulas, the particle shapes and the soft box that stands in for
 * art, and hands them out as Image values. alpha_surface samples an alpha function over the square
 * from -1 to 1 and writes one colour with that alpha; shape_alpha and placeholder_alpha are such
 * functions. image_of fills a Made slot on first use and lends out its pointers, which the slot
 * goes on owning. placeholder_surface bypasses the slots and gives the caller a new surface each
 * time.
 */
#include "platform/sdl/shapes.hpp"

#include "platform/sdl/atlas.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kShapePx = 128;  // built-in shape textures, per side

// e0 must differ from e1, or the division is by zero. For edges 0.94 and 1.0, x = 0.97 gives t =
// 0.5 and a result of 0.5.
double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// An image of one colour whose alpha comes from f(u, v), u and v in [-1, 1], 4x4 supersampled.
template <class F>
Surface alpha_surface(int w, int h, Uint32 rgb, F&& f) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            double a = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    double u = ((x + (sx + 0.5) / 4) / w) * 2 - 1;
                    double v = ((y + (sy + 0.5) / 4) / h) * 2 - 1;
                    a += std::clamp(f(u, v), 0.0, 1.0);
                }
            // Each of the 16 samples is clamped to 1, so A stays within 0 to 255 and fits its
            // byte: 8 full samples give 127.5, rounded to 128.
            auto A = static_cast<Uint32>(std::lround(a / 16 * 255));
            // Clear pixels keep the colour too, so bilinear filtering does not darken the edges.
            // The top byte of rgb must be zero.
            row[x] = (A << 24) | rgb;
        }
    }
    return s;
}

bool in_star(double u, double v) {
    // Five points, the top one up; even-odd test against the ten-corner outline.
    static const auto corners = [] {
        std::array<std::array<double, 2>, 10> p{};
        for (int i = 0; i < 10; ++i) {
            double r = i % 2 ? 0.42 : 0.98;
            // Rows run downwards, so -pi/2 puts corner 0 at the top, at (0, -0.98).
            double a = -kPi / 2 + i * kPi / 5;
            p[static_cast<std::size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
        }
        return p;
    }();
    bool in = false;
    for (std::size_t i = 0, j = 9; i < 10; j = i++) {
        const auto& [xi, yi] = corners[i];
        const auto& [xj, yj] = corners[j];
        // The first test passes only for an edge that crosses height v, so yj - yi is not zero in
        // the division.
        if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

double shape_alpha(rt::Shape s, double u, double v) {
    double r = std::sqrt(u * u + v * v);
    switch (s) {
        case rt::Shape::flare: {
            // A soft glow with a brighter core, fading to nothing at the edge.
            double fall = std::max(0.0, 1 - r);
            // The weights add up to 1 at the centre, where both terms peak.
            return 0.75 * fall * fall + 0.25 * std::exp(-r * r * 30);
        }
        case rt::Shape::star: return in_star(u, v) ? 1 : 0;
        case rt::Shape::disc: return 1 - smoothstep(0.94, 1.0, r);
        case rt::Shape::ring: return smoothstep(0.62, 0.7, r) * (1 - smoothstep(0.92, 1.0, r));
        case rt::Shape::spark: {
            double rays = std::max(std::exp(-u * u * 400) * (1 - std::fabs(v)), std::exp(-v * v * 400) * (1 - std::fabs(u)));
            return std::max(rays, std::exp(-r * r * 20));
        }
    }
    return 0;
}

double placeholder_alpha(double u, double v) {
    const double k = 0.75, rad = 1 - k;  // the corners' radius, as a fraction of the half size
    double dx = std::max(std::fabs(u) - k, 0.0), dy = std::max(std::fabs(v) - k, 0.0);
    double d = std::sqrt(dx * dx + dy * dy);
    // At the middle of a side d = 0.25 = rad, so alpha reaches 0 there; at d = 0.22 it is 0.4.
    return 0.8 * (1 - smoothstep(rad - 0.06, rad, d));
}

}  // namespace

Image Shapes::image_of(Made& m, Surface (*make)(rt::Shape), rt::Shape s) {
    // A slot whose texture could not be made stays empty, so the next call tries again.
    if (!m.tex) {
        Surface px = make(s);
        m.tex = make_texture(r_, px);
        if (keep_pixels_) m.pixels = std::move(px);
    }
    int w = 1, h = 1;
    if (m.tex) SDL_QueryTexture(m.tex.get(), nullptr, nullptr, &w, &h);
    Image img;
    img.tex = m.tex.get();
    img.src = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    img.pixels = m.pixels.get();
    return img;
}

Image Shapes::shape(rt::Shape s) {
    auto i = static_cast<std::size_t>(s);
    // An out-of-range shape gives an empty Image rather than indexing past the array.
    if (i >= shapes_.size()) return {};
    return image_of(shapes_[i], [](rt::Shape k) {
        return alpha_surface(kShapePx, kShapePx, 0xFFFFFFu, [k](double u, double v) { return shape_alpha(k, u, v); });
    }, s);
}

Image Shapes::placeholder_image() {
    // The maker ignores its shape; flare only fills the parameter.
    return image_of(placeholder_, [](rt::Shape) { return alpha_surface(64, 64, 0xAAAAAAu, placeholder_alpha); },
                    rt::Shape::flare);
}

Surface Shapes::placeholder_surface(int w, int h) { return alpha_surface(w, h, 0xFFFFFFu, placeholder_alpha); }

}  // namespace platform
