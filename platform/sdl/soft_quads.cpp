#include "platform/sdl/soft_quads.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/sdl/parts.hpp"

namespace platform {

namespace {

using i64 = std::int64_t;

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

i64 floor_div(i64 a, i64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
i64 ceil_div(i64 a, i64 b) { return -floor_div(-a, b); }

// The k in [k0, k1) with lo <= u + k * du <= hi, narrowed.
void keep_between(i64 u, i64 du, i64 lo, i64 hi, i64& k0, i64& k1) {
    if (du == 0) {
        if (u < lo || u > hi) k1 = k0;
        return;
    }
    if (du > 0) {
        k0 = std::max(k0, ceil_div(lo - u, du));
        k1 = std::min(k1, floor_div(hi - u, du) + 1);
    } else {
        k0 = std::max(k0, ceil_div(hi - u, du));
        k1 = std::min(k1, floor_div(lo - u, du) + 1);
    }
}

constexpr Uint32 kRB = 0x00FF00FFu;

// (a * (256 - w) + b * w) / 256 in both 8-bit lanes (bits 0-7 and 16-23) at once, with one
// multiply: a lane's b - a may be negative and borrow from the other, but the sum is exact and
// each lane's result lies in [0, 65536), so the lanes come out whole.
inline Uint32 lerp_rb(Uint32 a, Uint32 b, Uint32 w) { return (((a << 8) + (b - a) * w) >> 8) & kRB; }

// x / 255 rounded down, for x below 65535, as SDL's own blending rounds.
inline Uint32 div255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }
// The same in both 16-bit lanes.
inline Uint32 div255_rb(Uint32 x) { return ((x + 0x00010001u + ((x >> 8) & kRB)) >> 8) & kRB; }

// Columns [a, b) of a row that a later image covers whole: what would be drawn there first
// cannot show.
struct Hidden {
    int a = 0, b = 0;
};

struct Tint {
    Uint32 r, g, b, a;
};

// The destination pixel d under a source pixel (red and blue in rbv's lanes, alpha and green in
// agv's), tinted. No branch: the blend's formulas give d itself for a clear source and the source
// for an opaque one, and a tint of 255 changes nothing.
template <SoftMode M, bool Colour>
inline __attribute__((always_inline)) Uint32 shade(Uint32 d, Uint32 rbv, Uint32 agv, const Tint& m) {
    Uint32 rb = rbv, g = agv & 255;
    if constexpr (Colour) rb = (div255((rb >> 16) * m.r) << 16) | div255((rb & 255) * m.b), g = div255(g * m.g);
    if constexpr (M == SoftMode::copy) return (d & 0xFF000000u) | rb | (g << 8);
    const Uint32 sa = div255((agv >> 16) * m.a);
    if constexpr (M == SoftMode::add) {
        Uint32 sum = (d & kRB) + div255_rb(rb * sa);
        sum = (sum | (((sum >> 8) & 0x00010001u) * 255)) & kRB;  // each lane at most 255
        const Uint32 dg = std::min<Uint32>(255, ((d >> 8) & 255) + div255(g * sa));
        return (d & 0xFF000000u) | sum | (dg << 8);
    }
    // s * sa + d * (255 - sa) as d * 255 + (s - d) * sa, exact in each lane as in lerp_rb.
    const Uint32 drb = d & kRB, dg = (d >> 8) & 255;
    return (d & 0xFF000000u) | div255_rb((drb << 8) - drb + (rb - drb) * sa) | (div255((dg << 8) - dg + (g - dg) * sa) << 8);
}

// Four texels weighed bilinearly, in both lanes of red-blue and of alpha-green.
inline __attribute__((always_inline)) void bilinear(Uint32 p00, Uint32 p10, Uint32 p01, Uint32 p11, Uint32 wu,
                                                    Uint32 wv, Uint32& rbv, Uint32& agv) {
    const Uint32 top_rb = lerp_rb(p00 & kRB, p10 & kRB, wu), top_ag = lerp_rb((p00 >> 8) & kRB, (p10 >> 8) & kRB, wu);
    const Uint32 bot_rb = lerp_rb(p01 & kRB, p11 & kRB, wu), bot_ag = lerp_rb((p01 >> 8) & kRB, (p11 >> 8) & kRB, wu);
    rbv = lerp_rb(top_rb, bot_rb, wv);
    agv = lerp_rb(top_ag, bot_ag, wv);
}

// Rows of pixels whose samples need no clamping, without a branch a pixel, so that the compiler
// can run several pixels at once.
template <SoftMode M, bool Colour>
inline __attribute__((always_inline)) void row4(Uint32* __restrict out, const Uint32* __restrict tex, int pw, int n,
                                                int u, int v, int du, int dv, Tint m) {
    for (int k = 0; k < n; ++k) {
        const int uk = u + k * du, vk = v + k * dv;
        const int i = (vk >> 16) * pw + (uk >> 16);
        // Each pair of neighbours in one load.
        std::uint64_t top, bottom;
        std::memcpy(&top, tex + i, sizeof top);
        std::memcpy(&bottom, tex + i + pw, sizeof bottom);
        Uint32 rbv, agv;
        bilinear(static_cast<Uint32>(top), static_cast<Uint32>(top >> 32), static_cast<Uint32>(bottom),
                 static_cast<Uint32>(bottom >> 32), static_cast<Uint32>((uk >> 8) & 255),
                 static_cast<Uint32>((vk >> 8) & 255), rbv, agv);
        out[k] = shade<M, Colour>(out[k], rbv, agv, m);
    }
}

// One texel a pixel: the image laid one to one.
template <SoftMode M, bool Colour>
inline __attribute__((always_inline)) void row1(Uint32* __restrict out, const Uint32* __restrict p, int n, Tint m) {
    for (int k = 0; k < n; ++k) out[k] = shade<M, Colour>(out[k], p[k] & kRB, (p[k] >> 8) & kRB, m);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
// Chosen as the program loads: wider vectors where the CPU has them, the same results. (GCC's
// only; not under the sanitizers, whose runtime is not up yet when the choice is made.)
#define STILLPOINT_PIXEL_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define STILLPOINT_PIXEL_LOOP
#endif

using Row4 = void (*)(Uint32*, const Uint32*, int, int, int, int, int, int, Tint);
using Row1 = void (*)(Uint32*, const Uint32*, int, Tint);
// The row functions of one mode, untinted and tinted.
#define STILLPOINT_ROWS(name, mode)                                                                             \
    STILLPOINT_PIXEL_LOOP void row4_##name(Uint32* o, const Uint32* t, int pw, int n, int u, int v, int du,     \
                                           int dv, Tint m) {                                                   \
        row4<mode, false>(o, t, pw, n, u, v, du, dv, m);                                                        \
    }                                                                                                           \
    STILLPOINT_PIXEL_LOOP void row4_##name##_tinted(Uint32* o, const Uint32* t, int pw, int n, int u, int v,    \
                                                    int du, int dv, Tint m) {                                   \
        row4<mode, true>(o, t, pw, n, u, v, du, dv, m);                                                         \
    }                                                                                                           \
    STILLPOINT_PIXEL_LOOP void row1_##name(Uint32* o, const Uint32* p, int n, Tint m) {                         \
        row1<mode, false>(o, p, n, m);                                                                          \
    }                                                                                                           \
    STILLPOINT_PIXEL_LOOP void row1_##name##_tinted(Uint32* o, const Uint32* p, int n, Tint m) {                \
        row1<mode, true>(o, p, n, m);                                                                           \
    }                                                                                                           \
    constexpr Row4 kRow4_##name[2] = {row4_##name, row4_##name##_tinted};                                       \
    constexpr Row1 kRow1_##name[2] = {row1_##name, row1_##name##_tinted};
STILLPOINT_ROWS(blend, SoftMode::blend)
STILLPOINT_ROWS(add, SoftMode::add)
STILLPOINT_ROWS(copy, SoftMode::copy)
#undef STILLPOINT_ROWS

template <SoftMode M>
constexpr const Row4* kRow4 = M == SoftMode::add ? kRow4_add : M == SoftMode::copy ? kRow4_copy : kRow4_blend;
template <SoftMode M>
constexpr const Row1* kRow1 = M == SoftMode::add ? kRow1_add : M == SoftMode::copy ? kRow1_copy : kRow1_blend;

// A quad's rows: for each, the pixels whose centres lie in it and where they sample, in 16.16
// fixed point (offset by half a texel for bilinear weights), and the source rectangle's texels.
struct QuadRows {
    int row0 = 0, row1 = 0;  // empty when row1 <= row0
    int su0 = 0, su1 = -1, sv0 = 0, sv1 = -1;
    struct Row {
        int c0, c1;
        i64 u, v, u_dx, v_dx;  // at pixel c0, and a pixel on
    };
    QuadRows(const SDL_Rect& clip, const SDL_Surface* tex, const SoftQuad& q) : clip_(clip), q_(q) {
        const double ymin = std::min({q.y[0], q.y[1], q.y[2], q.y[3]}), ymax = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
        row0 = std::max(clip.y, static_cast<int>(std::floor(ymin)));
        row1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(ymax)));
        x0_ = q.x[0], y0_ = q.y[0];
        ax_ = q.x[1] - x0_, ay_ = q.y[1] - y0_, bx_ = q.x[3] - x0_, by_ = q.y[3] - y0_;
        det_ = ax_ * by_ - ay_ * bx_;
        if (std::fabs(det_) < 1e-9) {
            row1 = row0;
            return;
        }
        // (s, t) in [0, 1)^2 across the quad: s = (by (px - x0) - bx (py - y0)) / det, t likewise.
        s_dx_ = by_ / det_, t_dx_ = -ay_ / det_;
        du_ = q.u1 - q.u0, dv_ = q.v1 - q.v0;
        // Samples stay inside the source rectangle.
        su0 = std::max(0, static_cast<int>(std::floor(std::min(q.u0, q.u1))));
        su1 = std::min(tex->w - 1, static_cast<int>(std::ceil(std::max(q.u0, q.u1))) - 1);
        sv0 = std::max(0, static_cast<int>(std::floor(std::min(q.v0, q.v1))));
        sv1 = std::min(tex->h - 1, static_cast<int>(std::ceil(std::max(q.v0, q.v1))) - 1);
        if (su1 < su0 || sv1 < sv0) row1 = row0;
    }
    // False when no pixel of the row lies in the quad.
    bool row(int y, Row& r) const {
        const double py = y + 0.5 - y0_;
        // At x = 0 (pixel centre 0.5 - x0 away from the corner):
        const double s_a = (-by_ * x0_ - bx_ * py) / det_, t_a = (ay_ * x0_ + ax_ * py) / det_;
        double lo = clip_.x, hi = clip_.x + clip_.w;
        span(s_a, s_dx_, lo, hi);
        span(t_a, t_dx_, lo, hi);
        if (hi <= lo) return false;
        r.c0 = static_cast<int>(lo), r.c1 = static_cast<int>(hi);
        const double s = s_a + s_dx_ * (r.c0 + 0.5), t = t_a + t_dx_ * (r.c0 + 0.5);
        auto fix = [](double v) { return static_cast<i64>(std::llround(v * 65536.0)); };
        r.u = fix(q_.u0 + s * du_ - 0.5), r.v = fix(q_.v0 + t * dv_ - 0.5);
        r.u_dx = fix(s_dx_ * du_), r.v_dx = fix(t_dx_ * dv_);
        return true;
    }

private:
    SDL_Rect clip_;
    const SoftQuad& q_;
    double x0_ = 0, y0_ = 0, ax_ = 0, ay_ = 0, bx_ = 0, by_ = 0, det_ = 1, s_dx_ = 0, t_dx_ = 0, du_ = 0, dv_ = 0;
};

template <SoftMode M>
void draw_one(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* tex, const SoftQuad& q, const Hidden* hidden) {
    const QuadRows rows(clip, tex, q);
    if (rows.row1 <= rows.row0) return;
    const int su0 = rows.su0, su1 = rows.su1, sv0 = rows.sv0, sv1 = rows.sv1;
    const Tint m{q.mod.r, q.mod.g, q.mod.b, q.mod.a};
    const bool colour = m.r != 255 || m.g != 255 || m.b != 255;
    const auto* tp = static_cast<const Uint8*>(tex->pixels);
    const int tpitch = tex->pitch;
    const std::ptrdiff_t pw = tpitch / 4;  // texels a row
    auto texel_row = [&](int y) { return reinterpret_cast<const Uint32*>(tp + static_cast<std::ptrdiff_t>(y) * tpitch); };
    QuadRows::Row r{};
    for (int row = rows.row0; row < rows.row1; ++row) {
        if (!rows.row(row, r)) continue;
        const int c0 = r.c0, c1 = r.c1;
        const i64 u = r.u, v = r.v, u_dx = r.u_dx, v_dx = r.v_dx;
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + row * dst->pitch);
        // Where a sample and its right and lower neighbours all lie in the source rectangle,
        // no clamping is needed.
        i64 k0 = 0, k1 = c1 - c0;
        keep_between(u, u_dx, i64{su0} << 16, (i64{su1} << 16) - 1, k0, k1);
        keep_between(v, v_dx, i64{sv0} << 16, (i64{sv1} << 16) - 1, k0, k1);
        if (k1 < k0) k1 = k0;
        auto clamped = [&](i64 from, i64 to) {
            for (i64 k = from; k < to; ++k) {
                const i64 uk = u + k * u_dx, vk = v + k * v_dx;
                const int iu = static_cast<int>(uk >> 16), iv = static_cast<int>(vk >> 16);
                const int xa = std::clamp(iu, su0, su1), xb = std::clamp(iu + 1, su0, su1);
                const Uint32* ra = texel_row(std::clamp(iv, sv0, sv1));
                const Uint32* rb = texel_row(std::clamp(iv + 1, sv0, sv1));
                Uint32 rbv, agv;
                bilinear(ra[xa], ra[xb], rb[xa], rb[xb], static_cast<Uint32>((uk >> 8) & 255),
                         static_cast<Uint32>((vk >> 8) & 255), rbv, agv);
                out[c0 + k] = colour ? shade<M, true>(out[c0 + k], rbv, agv, m) : shade<M, false>(out[c0 + k], rbv, agv, m);
            }
        };
        // Pixels [from, to) of the row, counted from c0: each sampled where it would be in a
        // whole row, so a row drawn in pieces gives the same pixels.
        auto pixels = [&](i64 from, i64 to) {
            clamped(from, std::min(k0, to));
            const i64 f = std::max(k0, from), t = std::min(k1, to);
            if (t > f) {
                const i64 uk = u + f * u_dx, vk = v + f * v_dx;
                Uint32* o = out + c0 + f;
                const int n = static_cast<int>(t - f);
                if (u_dx == 65536 && v_dx == 0 && (uk & 0xFFFF) == 0 && (vk & 0xFFFF) == 0)
                    kRow1<M>[colour](o, texel_row(static_cast<int>(vk >> 16)) + (uk >> 16), n, m);
                else
                    kRow4<M>[colour](o, reinterpret_cast<const Uint32*>(tp), static_cast<int>(pw), n, static_cast<int>(uk),
                             static_cast<int>(vk), static_cast<int>(u_dx), static_cast<int>(v_dx), m);
            }
            clamped(std::max(k1, from), to);
        };
        const i64 n = c1 - c0;
        const Hidden h = hidden ? hidden[row - clip.y] : Hidden{};
        const i64 ha = std::clamp<i64>(h.a - c0, 0, n), hb = std::clamp<i64>(h.b - c0, 0, n);
        if (hb > ha) {
            pixels(0, ha);
            pixels(hb, n);
        } else {
            pixels(0, n);
        }
    }
}

void draw_clipped(SDL_Surface* dst, const SDL_Rect& c, const SDL_Surface* tex, const SoftQuad* quads, std::size_t n,
                  SoftMode mode, const Hidden* hidden = nullptr) {
    for (std::size_t i = 0; i < n; ++i) switch (mode) {
            case SoftMode::add: draw_one<SoftMode::add>(dst, c, tex, quads[i], hidden); break;
            case SoftMode::copy: draw_one<SoftMode::copy>(dst, c, tex, quads[i], hidden); break;
            default: draw_one<SoftMode::blend>(dst, c, tex, quads[i], hidden); break;
        }
}

// Whether a quad may cover what lies under it: upright, drawn whole (not added, at full opacity).
bool may_cover(const SoftQuad& q, SoftMode mode, const SDL_Surface& tex) {
    const bool upright = q.y[0] == q.y[1] && q.y[2] == q.y[3] && q.x[0] == q.x[3] && q.x[1] == q.x[2] && q.x[1] > q.x[0] &&
                         q.y[3] > q.y[0] && q.u1 > q.u0 && q.v1 > q.v0;
    return upright && mode != SoftMode::add && q.mod.a == 255 && tex.format->format == SDL_PIXELFORMAT_ARGB8888;
}

// The longest run of opaque texels [first, second] of texel row y within [x0, x1]; second <
// first for none.
std::pair<int, int> opaque_run(const SDL_Surface& tex, int y, int x0, int x1) {
    std::pair<int, int> r{0, -1};
    const auto* px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(tex.pixels) + static_cast<std::ptrdiff_t>(y) * tex.pitch);
    const int end = x1 + 1;
    auto opaque = [&](int x) { return (px[x] >> 24) == 255; };
    // Art is long runs of clear or opaque texels: eight at a time through them.
    auto all_opaque = [&](int x) {
        Uint32 a = ~0u;
        for (int i = 0; i < 8; ++i) a &= px[x + i];
        return (a >> 24) == 255;
    };
    auto none_opaque = [&](int x) {
        bool any = false;
        for (int i = 0; i < 8; ++i) any |= (px[x + i] >> 24) == 255;
        return !any;
    };
    for (int x = x0; x < end;) {
        if (!opaque(x)) {
            while (x + 8 <= end && none_opaque(x)) x += 8;
            while (x < end && !opaque(x)) ++x;
            continue;
        }
        int e = x + 1;  // the run is [x, e)
        while (e + 8 <= end && all_opaque(e)) e += 8;
        while (e < end && opaque(e)) ++e;
        if (e - 1 - x > r.second - r.first) r = {x, e - 1};
        x = e;
    }
    return r;
}

// For rows [y0, y1) of a quad that may cover, the pixels it covers whole: those whose four
// texels are opaque, whatever was under them (out[y - rows.row0]). Of a texel row only its longest
// opaque run counts.
void covered(const QuadRows& rows, const SDL_Surface& tex, int y0, int y1, Hidden* out) {
    // The texel rows read go down with the output's: the last two are kept.
    int have[2] = {-1, -1};
    std::pair<int, int> run[2];
    auto run_of = [&](int y) {
        for (int k = 0; k < 2; ++k)
            if (have[k] == y) return run[k];
        const int k = have[0] < have[1] ? 0 : 1;
        have[k] = y;
        return run[k] = opaque_run(tex, y, rows.su0, rows.su1);
    };
    QuadRows::Row r{};
    for (int y = y0; y < y1; ++y) {
        if (!rows.row(y, r) || r.v_dx != 0) continue;
        const int iv = static_cast<int>(r.v >> 16);
        // The two texel rows a sample reads, as clamped in drawing.
        const auto a = run_of(std::clamp(iv, rows.sv0, rows.sv1)), b = run_of(std::clamp(iv + 1, rows.sv0, rows.sv1));
        const int lo = std::max(a.first, b.first), hi = std::min(a.second, b.second);
        if (hi <= lo) continue;
        // Both texels of a sample inside the run, unclamped.
        i64 k0 = 0, k1 = r.c1 - r.c0;
        keep_between(r.u, r.u_dx, i64{lo} << 16, (i64{hi} << 16) - 1, k0, k1);
        if (k1 > k0) out[y - rows.row0] = {r.c0 + static_cast<int>(k0), r.c0 + static_cast<int>(k1)};
    }
}

// Rows a thread takes at a time: small enough to share out a few large quads.
constexpr int kBandRows = 32;
constexpr double kAlonePixels = 65536;
// Images smaller than this hide too little to look for what they cover, and what is drawn
// before them too little to save.
constexpr double kCoverPixels = 65536;

}  // namespace

void draw_soft_quads(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Surface* tex, const SoftQuad* quads,
                     std::size_t n, SoftMode mode) {
    SDL_Rect c{};
    const SDL_Rect whole{0, 0, dst->w, dst->h};
    if (!SDL_IntersectRect(&clip, &whole, &c)) return;
    draw_clipped(dst, c, tex, quads, n, mode);
}

SoftCanvas::~SoftCanvas() { release(); }

void SoftCanvas::add(const SDL_Rect& clip, const SDL_Surface* tex, const SoftQuad* quads, std::size_t n, SoftMode mode) {
    SDL_Rect c{};
    const SDL_Rect whole{0, 0, dst_->w, dst_->h};
    if (n == 0 || !tex || !SDL_IntersectRect(&clip, &whole, &c)) return;
    float ymin = quads[0].y[0], ymax = ymin;
    double pixels = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const SoftQuad& q = quads[i];
        for (float y : q.y) ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        pixels += std::fabs((q.x[1] - q.x[0]) * (q.y[3] - q.y[0]) - (q.y[1] - q.y[0]) * (q.x[3] - q.x[0]));
    }
    const int row0 = std::max(c.y, static_cast<int>(std::floor(ymin)));
    const int row1 = std::min(c.y + c.h, static_cast<int>(std::ceil(ymax)));
    if (row1 <= row0) return;
    // The atlas may replace a sheet before the queue is drawn; the reference keeps its pixels.
    auto* t = const_cast<SDL_Surface*>(tex);
    ++t->refcount;
    ops_.push_back({c, t, quads_.size(), n, mode, row0, row1, pixels});
    quads_.insert(quads_.end(), quads, quads + n);
}

void SoftCanvas::flush() {
    if (ops_.empty()) return;
    int top = dst_->h, bottom = 0;
    double pixels = 0;
    for (const Op& o : ops_) top = std::min(top, o.row0), bottom = std::max(bottom, o.row1), pixels += o.pixels;
    const int first = top / kBandRows;
    const int bands = (bottom + kBandRows - 1) / kBandRows - first;
    // Large images that cover what is drawn before them (a figure over light rays): those
    // pixels are left out of the earlier draws.
    struct Cover {
        std::size_t op;
        QuadRows quad;
        const SDL_Surface* tex;
        std::vector<Hidden> rows;  // from quad.row0
    };
    std::vector<Cover> covers;
    double before = 0;  // pixels drawn before this op
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        const Op& o = ops_[i];
        if (before >= kCoverPixels)
            for (std::size_t k = o.first; k < o.first + o.count; ++k) {
                const SoftQuad& q = quads_[k];
                if (std::fabs((q.x[1] - q.x[0]) * (q.y[3] - q.y[0])) < kCoverPixels || !may_cover(q, o.mode, *o.tex)) continue;
                Cover c{i, QuadRows(o.clip, o.tex, q), o.tex, {}};
                if (c.quad.row1 <= c.quad.row0) continue;
                c.rows.resize(static_cast<std::size_t>(c.quad.row1 - c.quad.row0));
                covers.push_back(std::move(c));
            }
        before += o.pixels;
    }
    // Found a few bands at a time, on the threads that then draw.
    std::vector<std::pair<std::size_t, int>> finds;  // cover, first row
    for (std::size_t c = 0; c < covers.size(); ++c)
        for (int y = covers[c].quad.row0; y < covers[c].quad.row1; y += 4 * kBandRows) finds.emplace_back(c, y);
    for_parts(finds.size(), [&](std::size_t i) {
        Cover& c = covers[finds[i].first];
        const int y0 = finds[i].second;
        covered(c.quad, *c.tex, y0, std::min(c.quad.row1, y0 + 4 * kBandRows), c.rows.data());
    });
    auto band = [&](std::size_t b) {
        const int y0 = (first + static_cast<int>(b)) * kBandRows, y1 = y0 + kBandRows;
        Hidden hidden[kBandRows];
        for (std::size_t i = 0; i < ops_.size(); ++i) {
            const Op& o = ops_[i];
            const int r0 = std::max(y0, o.row0), r1 = std::min(y1, o.row1);
            if (r1 <= r0) continue;
            // Of the covers drawn after this op, the widest on each row.
            bool any = false;
            for (int y = r0; y < r1; ++y) {
                Hidden& h = hidden[y - r0];
                h = {};
                for (const Cover& c : covers) {
                    if (c.op <= i || y < c.quad.row0 || y >= c.quad.row1) continue;
                    const Hidden& w = c.rows[static_cast<std::size_t>(y - c.quad.row0)];
                    if (w.b - w.a > h.b - h.a) h = w, any = true;
                }
            }
            const SDL_Rect c{o.clip.x, r0, o.clip.w, r1 - r0};
            draw_clipped(dst_, c, o.tex, quads_.data() + o.first, o.count, o.mode, any ? hidden : nullptr);
        }
    };
    // A few small images (a line of text) cost less than waking the other threads.
    if (pixels < kAlonePixels) {
        for (int b = 0; b < bands; ++b) band(static_cast<std::size_t>(b));
    } else {
        for_parts(static_cast<std::size_t>(std::max(0, bands)), band);
    }
    release();
}

void SoftCanvas::release() {
    for (const Op& o : ops_) SDL_FreeSurface(o.tex);
    ops_.clear();
    quads_.clear();
}

}  // namespace platform
