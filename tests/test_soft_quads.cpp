// Textured quads drawn straight into a software surface, queued and drawn in bands.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/sdl/soft_quads.hpp"
#include "platform/sdl/texture.hpp"

namespace {

using platform::SoftMode;
using platform::SoftQuad;
using platform::Surface;

Uint32& at(SDL_Surface& s, int x, int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch)[x]; }

Surface argb(int w, int h) { return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)); }

// A soft beam: opacity falling off from its middle line, never whole.
Surface beam() {
    Surface s = argb(96, 40);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const double d = std::fabs(y - 19.5) / 20;
            const auto a = static_cast<Uint32>(200 * (1 - d) * (x < 8 ? x / 8.0 : 1));
            at(*s, x, y) = a << 24 | 0x00F0D090u;
        }
    return s;
}

// A figure: a disc whose inside is opaque and coloured, with a soft rim and clear corners, and a
// hole through it that shows what lies beneath.
Surface figure() {
    Surface s = argb(160, 160);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const double r = std::hypot(x - 79.5, y - 79.5);
            const double a = std::clamp(70 - r, 0.0, 1.0) * (std::hypot(x - 100.0, y - 60.0) < 12 ? 0 : 1);
            at(*s, x, y) = static_cast<Uint32>(255 * a) << 24 | static_cast<Uint32>(x) << 16 | static_cast<Uint32>(y) << 8 | 0x60u;
        }
    return s;
}

SoftQuad turned(double cx, double cy, double w, double h, double deg, const SDL_Surface& tex, Uint8 alpha) {
    const double c = std::cos(deg * M_PI / 180), s = std::sin(deg * M_PI / 180);
    const double dx[4] = {-w / 2, w / 2, w / 2, -w / 2}, dy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    SoftQuad q{};
    for (int k = 0; k < 4; ++k) {
        q.x[k] = static_cast<float>(cx + dx[k] * c - dy[k] * s);
        q.y[k] = static_cast<float>(cy + dx[k] * s + dy[k] * c);
    }
    q.u0 = 0, q.v0 = 0, q.u1 = static_cast<float>(tex.w), q.v1 = static_cast<float>(tex.h);
    q.mod = {255, 255, 255, alpha};
    return q;
}

// A figure drawn over a spray of beams hides what it covers whole, and the picture is the one
// the same draws give one after another; drawn see-through, added or mirrored, it hides nothing.
TEST(SoftCanvas, AnImageOverOthersGivesThePictureOfDrawingThemInTurn) {
    const Surface rays = beam(), body = figure();
    std::mt19937 rnd(11);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rnd); };
    std::vector<SoftQuad> spray;
    for (int i = 0; i < 120; ++i)
        spray.push_back(turned(uniform(100, 500), uniform(60, 380), uniform(150, 300), uniform(50, 100), uniform(0, 360), *rays,
                               static_cast<Uint8>(uniform(60, 255))));
    const struct {
        const char* what;
        SoftMode mode;
        SDL_Colour mod;
        bool mirrored;
    } cases[] = {
        {"opaque", SoftMode::blend, {255, 255, 255, 255}, false},
        {"tinted", SoftMode::blend, {200, 150, 255, 255}, false},
        {"replacing", SoftMode::copy, {255, 255, 255, 255}, false},
        {"see-through", SoftMode::blend, {255, 255, 255, 254}, false},
        {"added", SoftMode::add, {255, 255, 255, 255}, false},
        {"mirrored", SoftMode::blend, {255, 255, 255, 255}, true},
    };
    for (const auto& c : cases) {
        // Scaled a little, off the pixel grid, so that the samples at its edges are blends.
        SoftQuad top{{151.3f, 448.7f, 448.7f, 151.3f}, {72.6f, 72.6f, 370.2f, 370.2f}, 0, 0, 160, 160, c.mod};
        if (c.mirrored) std::swap(top.u0, top.u1);
        const SDL_Rect clip{0, 0, 600, 440};
        Surface queued(SDL_CreateRGBSurfaceWithFormat(0, 600, 440, 32, SDL_PIXELFORMAT_RGB888));
        Surface in_turn(SDL_CreateRGBSurfaceWithFormat(0, 600, 440, 32, SDL_PIXELFORMAT_RGB888));
        SDL_FillRect(queued.get(), nullptr, 0x202040);
        SDL_FillRect(in_turn.get(), nullptr, 0x202040);
        {
            platform::SoftCanvas canvas(queued.get());
            canvas.add(clip, rays.get(), spray.data(), spray.size() / 2, SoftMode::add);
            canvas.add(clip, rays.get(), spray.data() + spray.size() / 2, spray.size() / 2, SoftMode::blend);
            canvas.add(clip, body.get(), &top, 1, c.mode);
            canvas.add(clip, rays.get(), spray.data(), 10, SoftMode::blend);
            canvas.flush();
        }
        platform::draw_soft_quads(in_turn.get(), clip, rays.get(), spray.data(), spray.size() / 2, SoftMode::add);
        platform::draw_soft_quads(in_turn.get(), clip, rays.get(), spray.data() + spray.size() / 2, spray.size() / 2,
                                  SoftMode::blend);
        platform::draw_soft_quads(in_turn.get(), clip, body.get(), &top, 1, c.mode);
        platform::draw_soft_quads(in_turn.get(), clip, rays.get(), spray.data(), 10, SoftMode::blend);
        int differ = 0;
        for (int y = 0; y < 440; ++y)
            differ += std::memcmp(&at(*queued, 0, y), &at(*in_turn, 0, y), 600 * 4) != 0;
        EXPECT_EQ(differ, 0) << c.what << ": rows that differ";
    }
}

}  // namespace
