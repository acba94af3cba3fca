// Where the desktop window was: its size, position and full-screen state, kept in the data
// folder between runs (a file of the desktop alone; the app never sees it).
#pragma once

#include <optional>
#include <vector>

#include "runtime/ini_store.hpp"

namespace platform {

inline constexpr const char* kWindowFile = "window.ini";
inline constexpr int kMinWindowSide = 120;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct WindowPlace {
    Rect r;                      // the windowed size and position, in window coordinates
    bool fullscreen = false;
};

// The stored place; nullopt when there is none or it is not whole (a value missing, not a
// number, or beyond any window).
std::optional<WindowPlace> load_window_place(rt::IniStore& store);
// false when it could not be saved (the old file is kept).
bool save_window_place(rt::IniStore& store, const WindowPlace& p);

// A stored place made safe for the displays attached now (their usable bounds): the size
// within [kMinWindowSide, the largest display]; a window whose top strip, where a title bar
// would be, is reachable on some display is moved inside that display where it fits, any other
// is centred on the first display. nullopt when there are no displays to go by.
std::optional<Rect> fit_to_displays(const Rect& stored, const std::vector<Rect>& displays);

}  // namespace platform
