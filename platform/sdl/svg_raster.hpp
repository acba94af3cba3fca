// SVG art rasterised at a given size; large art in horizontal bands on several threads.
#pragma once

#include <filesystem>

#include "platform/sdl/texture.hpp"

namespace platform {

// The SVG file at about w x h pixels (its own shape kept), ARGB8888; null when it cannot be read.
// With `banded`, meant for art that fills the output (a background), it is cut into bands
// rasterised side by side: the rasteriser fills gradients a pixel at a time, and on one core
// such art was most of the wait for the first frame. The bands give the pixels of one pass.
// bands_used, when given, tells how many bands it took (1: one pass).
Surface rasterise_svg(const std::filesystem::path& file, int w, int h, bool banded, int* bands_used = nullptr);

}  // namespace platform
