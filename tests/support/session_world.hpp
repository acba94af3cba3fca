// In-process fixture for the session tests: the app's screens in a world with a fixed device,
// seed and empty data folder, stepped frame by frame as the headless driver does.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/app_state.hpp"
#include "app/app.hpp"
#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "runtime/assets.hpp"
#include "runtime/world.hpp"

namespace sessions_test {

// Answers every query with a constant, so results do not depend on the machine; only the operating
// system can be chosen. The clock stands still however many frames run.
class TestDevice final : public rt::Device {
public:
    rt::OsKind kind = rt::OsKind::android;
    int display_w() const override { return 1080; }
    int display_h() const override { return 1920; }
    bool network_connected() const override { return true; }
    rt::OsKind os() const override { return kind; }
    // Records the address and reports success without opening anything; the list is inherited from
    // rt::Device.
    bool open_url(const std::string& url) override {
        opened_urls_.push_back(url);
        return true;
    }
    rt::LocalTime local_time() const override { return {2026, 3, 5, 10, 0, 0}; }
};

// The world holds plain pointers to the device, mixer, ads, random source and store, so it is
// declared after them: members are built in this order and destroyed in reverse.
struct SessionWorld {
    TestDevice device;
    rt::Mixer mixer;
    std::unique_ptr<rt::AdNetwork> ads = rt::make_no_ads();
    rt::Random random{7};
    std::filesystem::path dir;
    std::unique_ptr<rt::IniStore> store;
    std::unique_ptr<rt::World> world;

    explicit SessionWorld(rt::OsKind os = rt::OsKind::android) {
        // Set before the world exists, so app::install already sees the chosen system.
        device.kind = os;
        // The random number lets test processes running side by side use different folders.
        dir = std::filesystem::temp_directory_path() /
              ("stillpoint_sessions_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        store = std::make_unique<rt::IniStore>(dir);
        world = std::make_unique<rt::World>(rt::Services{&device, &mixer, ads.get(), &random, store.get()});
        world->assets().load_sprites(std::string(STILLPOINT_SOURCE_DIR) + "/assets/sprites");
        app::install(*world);
        // The pointer is shared, so it names the SessionWorld constructed last.
        app::test_world() = world.get();
    }
    ~SessionWorld() {
        // The world goes first, while its store and folder still exist; whatever its teardown
        // writes is then removed with the folder.
        world.reset();
        // Taking an error code keeps a failed removal from throwing out of the destructor, which
        // would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void write_file(const std::string& name, const std::string& text) const {
        std::FILE* f = std::fopen((dir / name).c_str(), "wb");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    std::string read_file(const std::string& name) const {
        std::string out;
        if (std::FILE* f = std::fopen((dir / name).c_str(), "rb")) {
            char buf[4096];
            // Appends by length, so zero bytes in the file are kept; a missing file gives "".
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
            std::fclose(f);
        }
        return out;
    }

    void start(rt::ScreenId s) { world->start(s); }
    // Frames until the app ends; returns how many ran.
    long frames(long n) {
        // The end is tested before each frame, so the frame that ends the app still advances the
        // mixer and ads and is counted: if the third of ten ends it, the result is 3. A world that
        // has already ended gives 0.
        long i = 0;
        for (; i < n && !world->ended(); ++i) {
            world->frame();
            mixer.advance_frame(60);
            ads->step();
        }
        return i;
    }
    // The frame number (as the driver counts) at which the app ends, or -1 within `limit`.
    long run_to_end(long limit) {
        for (long i = 0; i < limit; ++i) {
            // Returns the world's own count, which includes frames run before this call.
            if (world->ended()) return static_cast<long>(world->frame_count());
            frames(1);
        }
        // Catches an end in the very last frame allowed, which the loop has no further pass to
        // notice.
        return world->ended() ? static_cast<long>(world->frame_count()) : -1;
    }

    template <class T>
    T* first() { return world->first<T>(); }

    // Copies the strings in draw order, repeats included, so the result stays valid when later
    // frames draw anew.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        const rt::DrawList& dl = world->draw().list();
        for (const rt::DrawCmd& c : dl.cmds)
            if (c.kind == rt::CmdKind::text) out.push_back(dl.texts[c.text]);
        return out;
    }
    bool has_text(const std::string& s) const {
        for (const auto& t : texts())
            if (t == s) return true;
        return false;
    }
    // Gives the first match, or nullptr. The pointer leads into the world's draw list, so use it
    // before running another frame.
    const rt::DrawCmd* text_cmd(const std::string& s) const {
        const rt::DrawList& dl = world->draw().list();
        for (const rt::DrawCmd& c : dl.cmds)
            if (c.kind == rt::CmdKind::text && dl.texts[c.text] == s) return &c;
        return nullptr;
    }
    std::vector<const rt::DrawCmd*> cmds_of(rt::SpriteId s) const {
        std::vector<const rt::DrawCmd*> out;
        // Particle commands are left out even when they carry the same sprite.
        for (const rt::DrawCmd& c : world->draw().list().cmds)
            if (c.sprite == s && c.kind != rt::CmdKind::particles) out.push_back(&c);
        return out;
    }
    bool playing(const std::string& sound) const { return mixer.playing(sound); }
};

}  // namespace sessions_test
