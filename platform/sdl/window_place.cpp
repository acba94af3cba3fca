/*
 * Reads and writes a window's rectangle and full-screen flag through an ini store, and fits a
 * rectangle to a list of displays. Loading checks each number alone and knows nothing of displays,
 * so its result may still lie off screen until it is fitted. Each load or save opens and closes
 * the store itself.
 */
#include "platform/sdl/window_place.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Far beyond any desktop; a value past it is not a place a window was.
constexpr double kFar = 1 << 20;
constexpr int kTitleStrip = 32;      // the top of the window a user drags it by
constexpr int kReachableWidth = 96;  // as much of that strip as must lie on a display

// Range and wholeness are checked before the cast, since casting a double that int cannot hold is
// undefined.
std::optional<int> whole(double v, double lo, double hi) {
    if (!std::isfinite(v) || v < lo || v > hi || v != std::floor(v)) return std::nullopt;
    return static_cast<int>(v);
}

long long overlap(long long a0, long long a1, long long b0, long long b1) {
    return std::max(0ll, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

std::optional<WindowPlace> load_window_place(rt::IniStore& store) {
    store.open(kWindowFile);
    // NaN as the default makes a missing value fail in whole(), so zero stays a valid position.
    const double nan = std::nan("");
    auto x = whole(store.read_real("window", "x", nan), -kFar, kFar);
    auto y = whole(store.read_real("window", "y", nan), -kFar, kFar);
    auto w = whole(store.read_real("window", "w", nan), 1, kFar);
    auto h = whole(store.read_real("window", "h", nan), 1, kFar);
    // A bad flag only means windowed; it does not discard the place.
    auto fs = whole(store.read_real("window", "fullscreen", 0), 0, 1);
    store.close();
    if (!x || !y || !w || !h) return std::nullopt;
    return WindowPlace{{*x, *y, *w, *h}, fs.value_or(0) == 1};
}

bool save_window_place(rt::IniStore& store, const WindowPlace& p) {
    store.open(kWindowFile);
    store.write_real("window", "x", p.r.x);
    store.write_real("window", "y", p.r.y);
    store.write_real("window", "w", p.r.w);
    store.write_real("window", "h", p.r.h);
    store.write_real("window", "fullscreen", p.fullscreen ? 1 : 0);
    return store.close();
}

std::optional<Rect> fit_to_displays(const Rect& stored, const std::vector<Rect>& displays) {
    int max_w = 0, max_h = 0;
    for (const Rect& d : displays) {
        if (d.w < 1 || d.h < 1) continue;
        max_w = std::max(max_w, d.w);
        max_h = std::max(max_h, d.h);
    }
    if (max_w < 1 || max_h < 1) return std::nullopt;
    Rect r = stored;
    // The lower bound drops to max_w on displays narrower than kMinWindowSide, because std::clamp
    // needs low <= high.
    r.w = std::clamp(r.w, std::min(kMinWindowSide, max_w), max_w);
    r.h = std::clamp(r.h, std::min(kMinWindowSide, max_h), max_h);
    for (const Rect& d : displays) {
        if (d.w < 1 || d.h < 1) continue;
        const bool top_ok = r.y >= d.y && static_cast<long long>(r.y) + kTitleStrip <= static_cast<long long>(d.y) + d.h;
        const long long across = overlap(r.x, static_cast<long long>(r.x) + r.w, d.x, static_cast<long long>(d.x) + d.w);
        // With x = -200 and w = 280 on a display starting at 0, 80 pixels overlap, under 96, so
        // the next display is tried.
        if (!top_ok || across < std::min(r.w, kReachableWidth)) continue;
        // Its display holds it whole, where it fits.
        if (r.w <= d.w) r.x = std::clamp(r.x, d.x, d.x + d.w - r.w);
        if (r.h <= d.h) r.y = std::clamp(r.y, d.y, d.y + d.h - r.h);
        return r;
    }
    auto first = std::find_if(displays.begin(), displays.end(), [](const Rect& e) { return e.w > 0 && e.h > 0; });
    if (first == displays.end()) return std::nullopt;
    const Rect& d = *first;
    // The largest width and height may come from other displays, so the size is cut again here.
    r.w = std::min(r.w, d.w);
    r.h = std::min(r.h, d.h);
    r.x = d.x + (d.w - r.w) / 2;
    r.y = d.y + (d.h - r.h) / 2;
    return r;
}

}  // namespace platform
