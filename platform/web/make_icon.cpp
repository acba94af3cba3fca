// Build tool: draws the logo (an SVG) centred on the app's night-sky colour as a square PNG,
// for the browser's home-screen icons. Usage: stillpoint_web_icon LOGO.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: stillpoint_web_icon LOGO.svg SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "stillpoint_web_icon: SIZE must be 16..4096\n");
        return 2;
    }
    // The logo fills the middle 70%: launchers may cut a maskable icon to a circle.
    const int inner = size * 7 / 10;
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* logo = rw ? IMG_LoadSizedSVG_RW(rw, inner, inner) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!logo) {
        std::fprintf(stderr, "stillpoint_web_icon: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0x0d, 0x12, 0x40, 0xff));
    SDL_Rect at{(size - logo->w) / 2, (size - logo->h) / 2, logo->w, logo->h};
    SDL_SetSurfaceBlendMode(logo, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(logo, nullptr, icon, &at);
    const int rc = IMG_SavePNG(icon, argv[3]) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "stillpoint_web_icon: %s: %s\n", argv[3], IMG_GetError());
    SDL_FreeSurface(logo);
    SDL_FreeSurface(icon);
    return rc;
}
