#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/app_host.hpp"
#include "platform/options.hpp"
#include "platform/sdl/window_place.hpp"

namespace platform {

class Renderer;

// One window showing the app, its sound, and one pass of its frame loop per step(). The
// desktop calls step() in a loop; the browser calls it once per animation frame.
class SdlApp {
public:
    // Opens the window (size and position in window units), titled and with the logo as its
    // icon, and its renderer, or with renderer_at_start, leaves the renderer to start(), which
    // then makes it while the app starts beside it. On failure says why on stderr and ok() is
    // false. SDL's video must be initialised.
    SdlApp(int window_w, int window_h, int x = SDL_WINDOWPOS_CENTERED, int y = SDL_WINDOWPOS_CENTERED,
           bool renderer_at_start = false);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;
    bool ok() const { return !failed_; }
    bool vsync() const { return vsync_; }
    Host& host() { return host_; }
    SDL_Window* window() const { return window_; }

    // Starts the app on `device`; its sound follows the first picture, when there is an
    // output. Unless --display fixed it, the display is the window's size in pixels, and
    // follows it from screen to screen (BaseDevice::follow_output). `placed` runs once the
    // window has its renderer (a GL renderer may make the window again), to move it or put it
    // in full screen; when the renderer is made here, the first screen is laid out meanwhile,
    // so there it must keep the window's size. ok() is false when no renderer could be made.
    void start(std::unique_ptr<BaseDevice> device, const Options& opt, const std::string& data_dir,
               const AppHooks& hooks, const std::function<void()>& placed = {});

    // Whether the sound output is pulling the mixer now (a browser holds it back until the
    // first touch); while it is not, the mixer keeps time with the logic frames.
    void set_audio_pulled(std::function<bool()> pulled) { audio_pulled_ = std::move(pulled); }

    enum class Step { idle, drew, ended };
    // Handles the waiting events, runs the logic frames that are due (fixed rate, a long
    // stall is not made up) and draws when any ran and the picture changed. Never waits. F11
    // and Alt+Enter toggle full screen; Ctrl+Q ends the app as closing the window does.
    Step step();
    // Until the next logic frame is due, at least 1.
    int ms_to_next_frame() const;

    // Puts the window's contents at (x, y) where the window manager placed its frame there
    // instead (X11 window managers do so with a new window): waits briefly for the placement,
    // then moves the window, which SDL does by its contents.
    void settle_position(int x, int y);
    void set_fullscreen(bool on);
    bool fullscreen() const;
    // The window's place now: the size and position it has, or had before full screen.
    WindowPlace place() const;

private:
    struct Prepared;
    bool open_renderer();
    void to_screen(int mx, int my, double& x, double& y) const;
    void window_event(const SDL_WindowEvent& e);
    void key_down(const SDL_KeyboardEvent& e);
    // The drawable's pixels, for the display of the next screen.
    void follow_drawable();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    SDL_AudioDeviceID audio_ = 0;
    std::function<bool()> audio_pulled_;
    Host host_;
    bool vsync_ = false, held_ = false, running_ = true, follow_ = true, audio_tried_ = false;
    bool failed_ = false, first_ran_ = false;  // first_ran_: the first frame ran in start(), not yet drawn
    double dt_ = 1.0 / 60, freq_ = 1, behind_ = 0;
    Uint64 last_ = 0;
    Rect windowed_;  // the last place seen outside full screen
};

// Opens the window and runs the app until it ends or the window is closed. Returns the exit code.
int run_desktop(const Options& opt, const std::string& data_dir, const AppHooks& hooks);

}  // namespace platform
