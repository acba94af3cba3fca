// stillpoint's candle session drawn by its own renderer into a window with the same SDL renderer
// as the peers: the app's logic frame, its draw list and the drawing, as the desktop runs them.
#include <SDL.h>

#include <cstdio>

#include "bench/peers/peer.hpp"
#include "platform/sdl/renderer.hpp"
#include "tests/support/app_world.hpp"

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, peer::kW, peer::kH, 0);
    SDL_Renderer* sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "peer_stillpoint: %s\n", SDL_GetError());
        return 1;
    }
    double first = -1, cpu0 = 0;
    const int n = peer::measured_frames();
    {
        support::AppWorld s;
        s.g().med_time = 1e6;
        s.g().meditation = 2;  // the candle
        s.start(app::rm_meditation);
        s.frames(100);  // the flame builds up
        platform::Renderer r(sdl, s.world->assets(), nullptr, true);
        const int warm = peer::warm_frames();
        for (int f = 0; f < warm + n; ++f) {
            if (f == warm) cpu0 = peer::cpu_seconds();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            s.frames(1);
            const rt::View v = s.world->view();
            r.frame(s.world->draw().list(), {v, peer::kW, peer::kH, peer::kW, peer::kH}, peer::kW, peer::kH);
            SDL_RenderPresent(sdl);
            if (first < 0) first = peer::ms_since_exec();
        }
    }
    peer::report("stillpoint_candle", first, peer::cpu_seconds() - cpu0, n);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
