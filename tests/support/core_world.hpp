// In-process fixture for the core and ads tests: the app's screens in a world with a device
// whose display, network, OS and clock the test chooses, the simulated ad network and an empty
// data folder, stepped frame by frame as the headless driver does.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "support/app_state.hpp"
#include "app/app.hpp"
#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "runtime/assets.hpp"
#include "runtime/world.hpp"

namespace core_test {

// The overrides read the public fields on every call, so a test can change the network, OS or
// clock between frames. Opening a URL always succeeds and is recorded in opened_urls_.
class Dev final : public rt::Device {
public:
    int w = 1080, h = 1920;
    bool net = true;
    rt::OsKind kind = rt::OsKind::android;
    rt::LocalTime now{2026, 3, 5, 10, 0, 0};
    int display_w() const override { return w; }
    int display_h() const override { return h; }
    bool network_connected() const override { return net; }
    rt::OsKind os() const override { return kind; }
    bool open_url(const std::string& url) override {
        opened_urls_.push_back(url);
        return true;
    }
    rt::LocalTime local_time() const override { return now; }
};

// The world gets raw pointers to the device, mixer, ads, random source and store. They are
// declared before it, so they are built first and outlive it; keep `world` last.
struct CoreWorld {
    Dev device;
    rt::Mixer mixer;
    std::unique_ptr<rt::AdNetwork> ads;
    rt::Random random{7};
    std::filesystem::path dir;
    std::unique_ptr<rt::IniStore> store;
    std::unique_ptr<rt::World> world;

    explicit CoreWorld(int display_w = 1080, int display_h = 1920) {
        // Together with the process id, this count gives every fixture its own folder: the first
        // in process 412 gets stillpoint_core_412_0.
        static std::atomic<int> n{0};
        device.w = display_w;
        device.h = display_h;
        // The ad network gets the width passed here, not the device, so set the display through
        // the constructor rather than through device.w later.
        ads = rt::make_simulated_ads(display_w, 60);
        dir = std::filesystem::temp_directory_path() /
              ("stillpoint_core_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        // Process ids are reused, so a folder left by an earlier run could otherwise supply old
        // saves.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = std::make_unique<rt::IniStore>(dir);
        world = std::make_unique<rt::World>(rt::Services{&device, &mixer, ads.get(), &random, store.get()});
        world->assets().load_sprites(std::string(STILLPOINT_SOURCE_DIR) + "/assets/sprites");
        app::install(*world);
        // One pointer serves the whole process, so app::G() and app::test_assets() follow the
        // fixture made last.
        app::test_world() = world.get();
    }
    ~CoreWorld() {
        // The world goes first, while the store and its folder still exist.
        world.reset();
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void write_file(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read_file(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    void start(rt::ScreenId s) { world->start(s); }
    // The end is checked before each frame, so fewer than n may run; the frame that ends the app
    // still advances the mixer and ads.
    void frames(long n) {
        for (long i = 0; i < n && !world->ended(); ++i) {
            world->frame();
            mixer.advance_frame(60);
            ads->step();
        }
    }
    // Press and release are handled in separate frames, so a tap takes two, or one if the press
    // ends the app.
    void tap(double x, double y) {
        world->queue_press(x, y);
        frames(1);
        world->queue_release(x, y);
        frames(1);
    }
    void back() {
        world->queue_key(rt::Key::back);
        frames(1);
    }
    rt::ScreenId screen() const { return world->screen(); }
    bool ended() const { return world->ended(); }

    template <class T>
    T* first() { return world->first<T>(); }
    template <class T>
    void tap_on() {
        // The result is dereferenced unchecked, so a T must already be on the screen.
        T* t = first<T>();
        tap(t->x, t->y);
    }
};

}  // namespace core_test
