// Rendering of a frame's draw list, shared by the desktop window and headless screenshots.
#pragma once

#include <memory>
#include <string>

#include "runtime/draw.hpp"
#include "runtime/world.hpp"

namespace platform {

struct FrameView {
    rt::View view;            // the visible part of the screen, in screen units
    int surface_w, surface_h; // drawing surface in pixels
    int display_w, display_h; // the display (window contents), in pixels
    // Drawn over the app, in display pixels (the ad network's banner or card); may be null.
    const rt::DrawList* overlay = nullptr;
};

// Built-in particle shapes (flare, star, disc, ring, spark) are this many screen units
// across at scale 1, centred on the particle.
inline constexpr double kShapeSize = 64;

// Headless: renders the list with SDL's software renderer and writes a PNG at display size.
bool write_screenshot(const rt::DrawList& list, const rt::Assets& assets, const FrameView& fv, const std::string& file);

// Text metrics from the real fonts (SDL_ttf) for the fonts named in `assets`, for layout in both
// modes. nullptr if fonts are missing.
std::unique_ptr<rt::TextMetrics> make_text_metrics(const rt::Assets& assets);

}  // namespace platform
