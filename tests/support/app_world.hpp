// The in-process fixture of the app tests: the app's screens in a world with a fake device
// (display, network, OS, clock and URL service as the test sets them), no ads or the
// simulated network, seed 7 and an empty data folder, stepped frame by frame as the headless
// driver steps it. State-only helpers get a StateWorld: the app's record and nothing else.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "runtime/assets.hpp"
#include "runtime/world.hpp"
#include "support/temp_dir.hpp"

namespace support {

class FakeDevice final : public rt::Device {
public:
    int w = 1080, h = 1920;
    bool net = true;
    bool url_opens = true;
    rt::OsKind kind = rt::OsKind::android;
    rt::LocalTime now{2026, 3, 5, 10, 0, 0};

    int display_w() const override { return w; }
    int display_h() const override { return h; }
    bool network_connected() const override { return net; }
    rt::OsKind os() const override { return kind; }
    bool open_url(const std::string& url) override {
        if (!url_opens) return false;
        opened_urls_.push_back(url);
        return true;
    }
    rt::LocalTime local_time() const override { return now; }
};

// How the world is made; the device's other settings can change at any time.
struct Setup {
    int display_w = 1080, display_h = 1920;
    rt::OsKind os = rt::OsKind::android;
    bool ads = false;  // the simulated ad network; none otherwise
};

class AppWorld {
public:
    // A screen with no objects, so that a test's own objects are all that run.
    static constexpr rt::ScreenId kBare = app::screen_count;

    explicit AppWorld(Setup s = {}) {
        device.w = s.display_w;
        device.h = s.display_h;
        device.kind = s.os;
        ads = s.ads ? rt::make_simulated_ads(device) : rt::make_no_ads();
        world = std::make_unique<rt::World>(rt::Services{&device, &mixer, ads.get(), &random, &store});
        world->assets().load_sprites(std::string(STILLPOINT_SOURCE_DIR) + "/assets/sprites");
        app::install(*world);
    }
    ~AppWorld() { world.reset(); }  // clean-ups may still reach the store and the mixer
    AppWorld(const AppWorld&) = delete;
    AppWorld& operator=(const AppWorld&) = delete;

    FakeDevice device;
    rt::Mixer mixer;
    std::unique_ptr<rt::AdNetwork> ads;
    rt::Random random{7};
    TempDir dir{"stillpoint-app"};
    rt::IniStore store{dir.path()};
    std::unique_ptr<rt::World> world;

    app::GlobalState& g() { return app::state(*world); }
    rt::Assets& assets() const { return world->assets(); }
    rt::SpriteId sprite(std::string_view name) const { return assets().sprite(name); }

    void write_file(const std::string& name, const std::string& text) const { dir.write(name, text); }
    std::string read_file(const std::string& name) const { return dir.read(name); }

    // --- running
    void start(rt::ScreenId s) { world->start(s); }
    void start_bare() {
        world->add_screen({kBare, "bare", 960, 1440, {}});
        start(kBare);
    }
    // Up to n frames, fewer when the app ends; returns how many ran.
    long frames(long n) {
        long i = 0;
        for (; i < n && !world->ended(); ++i) {
            world->frame();
            mixer.advance_frame(world->frame_rate());
            ads->step();
        }
        return i;
    }
    // The frame number (as the driver counts) at which the app ends, or -1 within `limit`.
    long run_to_end(long limit) {
        for (long i = 0; i < limit; ++i) {
            if (world->ended()) return static_cast<long>(world->frame_count());
            frames(1);
        }
        return world->ended() ? static_cast<long>(world->frame_count()) : -1;
    }
    rt::ScreenId screen() const { return world->screen(); }
    bool ended() const { return world->ended(); }
    // Removes every instance, as leaving the screen would, and runs a frame.
    void clear() {
        for (const auto& in : world->instances()) world->destroy(in.get());
        frames(1);
    }

    // --- input, in screen units; each event gets its frame
    void tap(double x, double y) {
        world->queue_press(x, y);
        frames(1);
        release(x, y);
    }
    void release(double x, double y) {
        world->queue_release(x, y);
        frames(1);
    }
    void back() {
        world->queue_key(rt::Key::back);
        frames(1);
    }
    template <class T>
    T* first() { return world->first<T>(); }
    template <class T>
    void tap_on() {
        T* t = first<T>();
        tap(t->x, t->y);
    }

    // Sets the view as the view-fitting object would (x, y, width, height in canvas units).
    void set_view(double vx, double vy, double vw, double vh) {
        app::GlobalState& s = g();
        s.view_x = vx, s.view_y = vy, s.view_w = vw, s.view_h = vh;
    }

    // --- the last frame's draw list
    const rt::DrawList& list() const { return world->draw().list(); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const rt::DrawCmd& c : list().cmds)
            if (c.kind == rt::CmdKind::text) out.push_back(list().texts[c.text]);
        return out;
    }
    bool has_text(std::string_view s) const { return text_cmd(s) != nullptr; }
    const rt::DrawCmd* text_cmd(std::string_view s) const {
        for (const rt::DrawCmd& c : list().cmds)
            if (c.kind == rt::CmdKind::text && list().texts[c.text] == s) return &c;
        return nullptr;
    }
    // Texts drawn at (x, y).
    std::vector<std::string> texts_at(double x, double y) const {
        std::vector<std::string> out;
        for (const rt::DrawCmd& c : list().cmds)
            if (c.kind == rt::CmdKind::text && c.x == static_cast<float>(x) && c.y == static_cast<float>(y))
                out.push_back(list().texts[c.text]);
        return out;
    }
    // Every command that draws sprite s, particles aside.
    std::vector<const rt::DrawCmd*> cmds_of(rt::SpriteId s) const {
        std::vector<const rt::DrawCmd*> out;
        for (const rt::DrawCmd& c : list().cmds)
            if (c.sprite == s && c.kind != rt::CmdKind::particles) out.push_back(&c);
        return out;
    }
    // The whole-image commands (plain or stretched) of one sprite.
    std::vector<const rt::DrawCmd*> sprites(std::string_view name) const {
        std::vector<const rt::DrawCmd*> out;
        for (const rt::DrawCmd* c : cmds_of(sprite(name)))
            if (c->kind == rt::CmdKind::sprite || c->kind == rt::CmdKind::sprite_stretched) out.push_back(c);
        return out;
    }
    bool playing(const std::string& sound) const { return mixer.playing(sound); }
};

// A world that holds the app's record and nothing else, for state-only helpers.
struct StateWorld {
    rt::World world{rt::Services{}};
    StateWorld() { app::install(world); }
    app::GlobalState& g() { return app::state(world); }
};

}  // namespace support
