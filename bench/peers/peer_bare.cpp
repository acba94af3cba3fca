// A bare SDL window with the same renderer and size as stillpoint's: the floor for the time to
// the first present and for memory. With the argument "image" it also draws one small image each
// frame: the floor for any program that draws one (a software GL compiles its drawing then).
// Built as peer_libraries, it also does the least that uses each library the app is built on: it
// plays silence on the audio device, draws a line of text in the app's font, and the flame puff's
// SVG rasterised once, turned and added: the floor for a program built on the same parts, before
// any art of its own. The bare window is a program of its own so as not to load those libraries.
#include <SDL.h>
#ifdef PEER_LIBRARIES
#include <SDL_image.h>
#include <SDL_ttf.h>
#endif

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/peers/peer.hpp"

namespace {

#ifdef PEER_LIBRARIES
SDL_Texture* text_texture(SDL_Renderer* r, const char* font) {
    if (TTF_Init() != 0) return nullptr;
    TTF_Font* f = TTF_OpenFont(font, 48);
    SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, "Breathe in, and let it go", SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    SDL_FreeSurface(s);
    return t;
}

SDL_Texture* svg_texture(SDL_Renderer* r, const char* svg) {
    SDL_RWops* rw = SDL_RWFromFile(svg, "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, 200, 200) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
    return t;
}

void silence(void*, Uint8* out, int n) { std::memset(out, 0, static_cast<std::size_t>(n)); }
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef PEER_LIBRARIES
    constexpr bool libraries = true;
#else
    constexpr bool libraries = false;
#endif
    const bool image = libraries || (argc > 1 && std::strcmp(argv[1], "image") == 0);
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
    SDL_Texture *text = nullptr, *art = nullptr;
#ifdef PEER_LIBRARIES
    {
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = silence;
        // Like the app, it goes on without sound where there is no output (a machine without
        // sound, a virtual X server).
        if (const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) SDL_PauseAudioDevice(dev, 0);
        text = text_texture(r, PEER_FONT);
        art = svg_texture(r, PEER_SVG);
        if (!text || !art) {
            std::fprintf(stderr, "peer_libraries: %s\n", SDL_GetError());
            return 1;
        }
    }
#endif
    double first = -1, cpu0 = peer::cpu_seconds();
    const int n = libraries ? 120 : 60;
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
        if (text) {
            int w = 0, h = 0;
            SDL_QueryTexture(text, nullptr, nullptr, &w, &h);
            const SDL_Rect at{100, 1000, w, h};
            SDL_RenderCopy(r, text, nullptr, &at);
        }
        if (art) {
            const SDL_Rect at{100, 1200, 200, 200};
            SDL_RenderCopyEx(r, art, nullptr, &at, f * 3.0, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(r);
        if (first < 0) first = peer::ms_since_exec();
    }
    peer::report(libraries ? "bare_sdl_libraries" : image ? "bare_sdl_image" : "bare_sdl", first,
                 peer::cpu_seconds() - cpu0, n);
    SDL_Quit();
    return 0;
}
