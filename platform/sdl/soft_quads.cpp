#include "platform/sdl/soft_quads.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// The integers x with 0 <= a + b * (x + 0.5) < 1 (pixel centres), as [lo, hi).
void span(double a, double b, double& lo, double& hi) {
    if (b == 0) {
        if (a >= 0 && a < 1) return;
        lo = 1, hi = 0;
        return;
    }
    double x0 = -a / b - 0.5, x1 = (1 - a) / b - 0.5;  // where the value is 0 and 1
    if (b < 0) std::swap(x0, x1);
    lo = std::max(lo, std::ceil(x0));
    hi = std::min(hi, std::ceil(x1));
}

constexpr Uint32 kRB = 0x00FF00FFu;

// a + (b - a) * w / 256 in both 8-bit lanes (bits 0-7 and 16-23) at once.
inline Uint32 lerp_rb(Uint32 a, Uint32 b, Uint32 w) { return ((a * (256 - w) + b * w) >> 8) & kRB; }

// x / 255 rounded down, for x below 65535, as SDL's own blending rounds.
inline Uint32 div255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

template <bool Add>
void draw_one(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* tex, const SoftQuad& q) {
    const double x0 = q.x[0], y0 = q.y[0];
    const double ax = q.x[1] - x0, ay = q.y[1] - y0, bx = q.x[3] - x0, by = q.y[3] - y0;
    const double det = ax * by - ay * bx;
    if (std::fabs(det) < 1e-9) return;
    // (s, t) in [0, 1)^2 across the quad: s = (by (px - x0) - bx (py - y0)) / det, t likewise.
    const double s_dx = by / det, t_dx = -ay / det;
    const double ymin = std::min({q.y[0], q.y[1], q.y[2], q.y[3]}), ymax = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
    const int row0 = std::max(clip.y, static_cast<int>(std::floor(ymin)));
    const int row1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(ymax)));
    const double du = q.u1 - q.u0, dv = q.v1 - q.v0;
    // Samples stay inside the source rectangle.
    const int su0 = std::max(0, static_cast<int>(std::floor(std::min(q.u0, q.u1))));
    const int su1 = std::min(tex->w - 1, static_cast<int>(std::ceil(std::max(q.u0, q.u1))) - 1);
    const int sv0 = std::max(0, static_cast<int>(std::floor(std::min(q.v0, q.v1))));
    const int sv1 = std::min(tex->h - 1, static_cast<int>(std::ceil(std::max(q.v0, q.v1))) - 1);
    if (su1 < su0 || sv1 < sv0) return;
    const Uint32 mr = q.mod.r, mg = q.mod.g, mb = q.mod.b, ma = q.mod.a;
    const bool white = mr == 255 && mg == 255 && mb == 255;
    const auto* tp = static_cast<const Uint8*>(tex->pixels);
    const int tpitch = tex->pitch;
    for (int row = row0; row < row1; ++row) {
        const double py = row + 0.5 - y0;
        // At x = 0 (pixel centre 0.5 - x0 away from the corner):
        const double s_a = (-by * x0 - bx * py) / det, t_a = (ay * x0 + ax * py) / det;
        double lo = clip.x, hi = clip.x + clip.w;
        span(s_a, s_dx, lo, hi);
        span(t_a, t_dx, lo, hi);
        if (hi <= lo) continue;
        const int c0 = static_cast<int>(lo), c1 = static_cast<int>(hi);
        // Texture position of the first pixel's centre, and its step, in 16.16 fixed point,
        // offset by half a texel for bilinear weights.
        const double s = s_a + s_dx * (c0 + 0.5), t = t_a + t_dx * (c0 + 0.5);
        auto fix = [](double v) { return static_cast<std::int64_t>(std::llround(v * 65536.0)); };
        std::int64_t u = fix(q.u0 + s * du - 0.5), v = fix(q.v0 + t * dv - 0.5);
        const std::int64_t u_dx = fix(s_dx * du), v_dx = fix(t_dx * dv);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + row * dst->pitch);
        for (int col = c0; col < c1; ++col, u += u_dx, v += v_dx) {
            const int iu = static_cast<int>(u >> 16), iv = static_cast<int>(v >> 16);
            const Uint32 wu = static_cast<Uint32>((u >> 8) & 255), wv = static_cast<Uint32>((v >> 8) & 255);
            const int xa = std::clamp(iu, su0, su1), xb = std::clamp(iu + 1, su0, su1);
            const int ya = std::clamp(iv, sv0, sv1), yb = std::clamp(iv + 1, sv0, sv1);
            const auto* ra = reinterpret_cast<const Uint32*>(tp + ya * tpitch);
            const auto* rb = reinterpret_cast<const Uint32*>(tp + yb * tpitch);
            const Uint32 p00 = ra[xa], p10 = ra[xb], p01 = rb[xa], p11 = rb[xb];
            if ((p00 | p10 | p01 | p11) >> 24 == 0) continue;  // all four transparent
            // Two channels at a time (alpha and green, red and blue), 8 bits of weight each.
            const Uint32 top_rb = lerp_rb(p00 & kRB, p10 & kRB, wu), top_ag = lerp_rb((p00 >> 8) & kRB, (p10 >> 8) & kRB, wu);
            const Uint32 bot_rb = lerp_rb(p01 & kRB, p11 & kRB, wu), bot_ag = lerp_rb((p01 >> 8) & kRB, (p11 >> 8) & kRB, wu);
            const Uint32 rbv = lerp_rb(top_rb, bot_rb, wv), agv = lerp_rb(top_ag, bot_ag, wv);
            Uint32 sa = agv >> 16;
            if (ma != 255) sa = div255(sa * ma);
            if (sa == 0) continue;
            Uint32 sr = rbv >> 16, sg = agv & 255, sb = rbv & 255;
            if (!white) sr = div255(sr * mr), sg = div255(sg * mg), sb = div255(sb * mb);
            const Uint32 d = out[col];
            Uint32 dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
            if constexpr (Add) {
                dr = std::min<Uint32>(255, dr + div255(sr * sa));
                dg = std::min<Uint32>(255, dg + div255(sg * sa));
                db = std::min<Uint32>(255, db + div255(sb * sa));
            } else {
                const Uint32 k = 255 - sa;
                dr = div255(sr * sa + dr * k);
                dg = div255(sg * sa + dg * k);
                db = div255(sb * sa + db * k);
            }
            out[col] = (d & 0xFF000000u) | (dr << 16) | (dg << 8) | db;
        }
    }
}

}  // namespace

void draw_soft_quads(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* tex, const SoftQuad* quads,
                     std::size_t n, SDL_BlendMode mode) {
    SDL_Rect c{};
    const SDL_Rect whole{0, 0, dst->w, dst->h};
    if (!SDL_IntersectRect(&clip, &whole, &c)) return;
    for (std::size_t i = 0; i < n; ++i) {
        if (mode == SDL_BLENDMODE_ADD) draw_one<true>(dst, c, tex, quads[i]);
        else draw_one<false>(dst, c, tex, quads[i]);
    }
}

}  // namespace platform
