// A bare SDL window with the same renderer and size as stillpoint's: the floor for the time to
// the first present and for memory. With the argument "image" it also draws one small image each
// frame: the floor for any program that draws one (a software GL compiles its drawing then).
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/peers/peer.hpp"

int main(int argc, char** argv) {
    const bool image = argc > 1 && std::strcmp(argv[1], "image") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, peer::kW, peer::kH,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) return 1;
    SDL_Texture* tex = nullptr;
    if (image) {
        const std::vector<Uint32> px(64 * 64, 0x80FF8040u);
        tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
        if (!tex || SDL_UpdateTexture(tex, nullptr, px.data(), 64 * 4) != 0) return 1;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    double first = -1, cpu0 = peer::cpu_seconds();
    const int n = 60;
    for (int f = 0; f < n; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        if (tex) {
            const SDL_Rect at{100, 100, 800, 800};
            SDL_RenderCopy(r, tex, nullptr, &at);
        }
        SDL_RenderPresent(r);
        if (first < 0) first = peer::ms_since_exec();
    }
    peer::report(image ? "bare_sdl_image" : "bare_sdl", first, peer::cpu_seconds() - cpu0, n);
    SDL_Quit();
    return 0;
}
