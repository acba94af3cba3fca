// The candle scene in raw SDL: the background copied, every puff one quad of one
// SDL_RenderGeometry call. The floor for what stillpoint's renderer could cost.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/peers/peer.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: peer_sdl ART_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, peer::kW, peer::kH, 0);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_Texture* bg = r ? IMG_LoadTexture(r, (dir + "/bg.png").c_str()) : nullptr;
    SDL_Texture* puff = r ? IMG_LoadTexture(r, (dir + "/puff.png").c_str()) : nullptr;
    // Each step above passes null on when the one before it failed, so this one test covers the
    // window, the renderer and both images.
    if (!bg || !puff) {
        std::fprintf(stderr, "peer_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureBlendMode(puff, SDL_BLENDMODE_ADD);
    SDL_SetTextureScaleMode(bg, SDL_ScaleModeLinear);
    SDL_SetTextureScaleMode(puff, SDL_ScaleModeLinear);
    peer::Flame flame;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    double first = -1, cpu0 = 0;
    const int warm = peer::warm_frames(), n = peer::measured_frames();
    for (int f = 0; f < warm + n; ++f) {
        // Read before the first measured frame's work, so start-up and warm-up stay out of the
        // figure. By then the flame is steady: ten puffs join per step and each is dropped at age
        // 100, leaving 990.
        if (f == warm) cpu0 = peer::cpu_seconds();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        flame.step();
        // Clearing keeps the capacity, so a steady flame soon stops allocating.
        v.clear();
        idx.clear();
        for (const peer::Puff& p : flame.puffs()) {
            const peer::Corners c = peer::corners(p);
            // Texture coordinates run from 0 to 1 here, in the order of the corners: clockwise
            // from the top left.
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            const int base = static_cast<int>(v.size());
            for (int k = 0; k < 4; ++k) v.push_back({{c.x[k], c.y[k]}, {p.r, p.g, p.b, p.a}, {us[k], vs[k]}});
            // Two triangles share the diagonal from corner 0 to corner 2. The second puff has base
            // 4 and adds 4, 5, 6 and 4, 6, 7.
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, bg, nullptr, nullptr);
        SDL_RenderGeometry(r, puff, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
        SDL_RenderPresent(r);
        // Taken once the present has returned. Without PEER_T0 the value stays -1 and is reported
        // so.
        if (first < 0) first = peer::ms_since_exec();
    }
    peer::report("sdl_geometry", first, peer::cpu_seconds() - cpu0, n);
    SDL_Quit();
    return 0;
}
