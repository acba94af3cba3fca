#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/app_host.hpp"
#include "platform/options.hpp"

namespace platform {

class Renderer;

// One window showing the app, its sound, and one pass of its frame loop per step(). The
// desktop calls step() in a loop; the browser calls it once per animation frame.
class SdlApp {
public:
    // Opens the window (size in window units) and its renderer; on failure says why on stderr
    // and ok() is false. SDL's video must be initialised.
    SdlApp(int window_w, int window_h);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;
    bool ok() const { return sdl_ != nullptr; }
    bool vsync() const { return vsync_; }
    Host& host() { return host_; }
    SDL_Window* window() const { return window_; }

    // Starts the app on `device`, and its sound when there is an output.
    void start(std::unique_ptr<BaseDevice> device, const Options& opt, const std::string& data_dir,
               const AppHooks& hooks);

    // Whether the sound output is pulling the mixer now (a browser holds it back until the
    // first touch); while it is not, the mixer keeps time with the logic frames.
    void set_audio_pulled(std::function<bool()> pulled) { audio_pulled_ = std::move(pulled); }

    enum class Step { idle, drew, ended };
    // Handles the waiting events, runs the logic frames that are due (fixed rate, a long
    // stall is not made up) and draws when any ran and the picture changed. Never waits.
    Step step();
    // Until the next logic frame is due, at least 1.
    int ms_to_next_frame() const;

private:
    void to_screen(int mx, int my, double& x, double& y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    SDL_AudioDeviceID audio_ = 0;
    std::function<bool()> audio_pulled_;
    Host host_;
    bool vsync_ = false, held_ = false, running_ = true;
    double dt_ = 1.0 / 60, freq_ = 1, behind_ = 0;
    Uint64 last_ = 0;
};

// Opens the window and runs the app until it ends or the window is closed. Returns the exit code.
int run_desktop(const Options& opt, const std::string& data_dir, const AppHooks& hooks);

}  // namespace platform
