// A bare SDL window with the same renderer and size as stillpoint's: the floor for the time to
// the first present and for memory.
#include <SDL.h>

#include <cstdio>

#include "bench/peers/peer.hpp"

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, peer::kW, peer::kH,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) return 1;
    double first = -1, cpu0 = peer::cpu_seconds();
    const int n = 60;
    for (int f = 0; f < n; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        if (first < 0) first = peer::ms_since_exec();
    }
    peer::report("bare_sdl", first, peer::cpu_seconds() - cpu0, n);
    SDL_Quit();
    return 0;
}
