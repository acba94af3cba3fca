// SVG art rasterised at a given size; large art in horizontal bands on several threads.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>

#include "platform/sdl/texture.hpp"

namespace platform {

// The SVG file at about w x h pixels (its own shape kept), ARGB8888; null when it cannot be read.
// With `banded`, meant for art that fills the output (a background), it is cut into bands
// rasterised side by side: the rasteriser fills gradients a pixel at a time, and on one core
// such art was most of the wait for the first frame. The bands give the pixels of one pass.
// bands_used, when given, tells how many bands it took (1: one pass).
Surface rasterise_svg(const std::filesystem::path& file, int w, int h, bool banded, int* bands_used = nullptr);

// The part [x0, x1] x [y0, y1] of the SVG file (in units of its width and height) stretched over
// exactly w x h pixels, each axis at its own scale, with `margin` more pixels of the art on each
// side; handed over a row at a time (w + 2 margin ARGB8888 pixels). The rasteriser scales strokes
// by one factor, so the art is drawn at the larger of the two scales, a few rows at a time, and
// its pixels averaged along the other axis. False when the file cannot be read or its size is
// not given in pixels.
bool rasterise_svg_region(const std::filesystem::path& file, double x0, double y0, double x1, double y1, int w, int h,
                          int margin, const std::function<void(const Uint32*)>& row);

}  // namespace platform
