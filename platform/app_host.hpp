// Builds the runtime services and the world for one run of the app; shared by both modes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/options.hpp"
#include "platform/render.hpp"
#include "runtime/world.hpp"

namespace platform {

// Device with the parts both modes share: display from the options, clock from --now or the
// system, frame-stepped; subclasses decide network and URL opening.
class BaseDevice : public rt::Device {
public:
    explicit BaseDevice(const Options& o);
    int display_w() const override { return w_; }
    int display_h() const override { return h_; }
    rt::OsKind os() const override { return os_; }
    rt::LocalTime local_time() const override;
    // Advances the clock by one logic frame.
    void tick() { ++frames_; }

    // The display follows the output's real pixel size (a resized window or canvas, a turned
    // phone): the new size becomes the display when the next screen starts; until then the
    // current screen keeps the display it was laid out for, and is shown scaled to fit. Sizes
    // outside 1..kMaxDisplaySide are ignored (a minimised window reports 0). A platform that
    // keeps a forced display (--display on the desktop) does not call it.
    void follow_output(int w, int h);
    // Whether the next screen will be laid out for another display than the current one.
    bool display_change_pending() const { return next_w_ != w_ || next_h_ != h_; }
    void screen_starting() override;

protected:
    int w_, h_;
    int next_w_, next_h_;
    rt::OsKind os_;
    std::optional<rt::LocalTime> start_;
    long long start_epoch_ = 0;  // seconds, for --now
    long long frames_ = 0;
};

// What the platform needs of the app, wired by main.cpp so that the platform stays free of it.
struct AppHooks {
    std::function<void(rt::World&)> install;         // screens and start-up state
    std::function<rt::ScreenId()> first_screen;
    std::function<void(std::string&, const rt::World&)> global_json;  // the state line's `global`
};

struct Host {
    AppHooks hooks;
    std::unique_ptr<BaseDevice> device;
    std::unique_ptr<rt::Mixer> mixer;
    std::unique_ptr<rt::AdNetwork> ads;
    std::unique_ptr<rt::Random> random;
    std::unique_ptr<rt::IniStore> store;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TextMetrics> metrics;
    rt::Draw ads_overlay;  // what the ad network shows over the app, redrawn every frame

    // Loads sprites and sounds (built-in, then the data folder's assets/), installs the app
    // and starts its first screen.
    void start(const Options& o, const std::string& data_dir);
    // One logic frame of the app and everything that runs beside it.
    void frame();
    // A finger event in screen units ('p'ress, 'm'ove, 'r'elease), queued for the next frame.
    // A shown interstitial covers the app: a release closes it and goes no further.
    void finger(char kind, double x, double y);
    // A key release for the next frame; the app under a shown interstitial does not get it.
    void key(rt::Key k);
    // What the renderer needs to know of the last frame.
    FrameView frame_view() const;

private:
    void draw_ads();
};

// Asset folders: built-in art and generated sounds (then the data folder's overrides), and
// the fonts; found beside the program first (assets/sprites/, assets/sounds/, fonts/).
std::string sprite_dir();
std::string generated_sound_dir();
std::string font_dir();

}  // namespace platform
