// Rasterises the candle scene's art for the peers: the menu background at the window's size and
// one flame puff at the size the app draws it, as PNG files in the given folder.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "bench/peers/peer.hpp"

namespace {

bool rasterise(const std::string& svg, int w, int h, const std::string& png) {
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    const bool ok = s && IMG_SavePNG(s, png.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "peer_assets: %s: %s\n", svg.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: peer_assets SPRITE_DIR OUT_DIR\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    const bool ok = rasterise(in + "/spr_bg_menu.svg", peer::kW, peer::kH, out + "/bg.png") &&
                    rasterise(in + "/spr_fire_0.svg", peer::kPuffW, peer::kPuffH, out + "/puff.png");
    return ok ? 0 : 1;
}
