// The built-in particle shapes and the stand-in for missing art, each made when first drawn.
#pragma once

#include <SDL.h>

#include <array>

#include "platform/sdl/texture.hpp"
#include "runtime/draw.hpp"

namespace platform {

struct Image;

class Shapes {
public:
    // keep_pixels: hold each texture's pixels too, for drawing them in software.
    Shapes(SDL_Renderer* r, bool keep_pixels) : r_(r), keep_pixels_(keep_pixels) {}
    Image shape(rt::Shape s);
    // A soft grey rounded box, for a sprite that has no art.
    Image placeholder_image();
    // The same box in white at w x h, for one frame whose file cannot be read.
    static Surface placeholder_surface(int w, int h);

private:
    struct Made {
        Texture tex;
        Surface pixels;
    };
    Image image_of(Made& m, Surface (*make)(rt::Shape), rt::Shape s);

    SDL_Renderer* r_;
    bool keep_pixels_;
    std::array<Made, 5> shapes_;
    Made placeholder_;
};

}  // namespace platform
