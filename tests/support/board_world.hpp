// An in-process world for driving the board and message objects frame by frame and reading
// their draw lists: a fake device with a fixed clock and a switchable URL service, and a
// store in a temporary folder. Objects are created on a bare screen, so nothing else runs.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/app_state.hpp"
#include "app/app.hpp"
#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "runtime/assets.hpp"
#include "runtime/world.hpp"

namespace board_test {

class FakeDevice final : public rt::Device {
public:
    int w = 1080, h = 1920;
    rt::OsKind kind = rt::OsKind::android;
    bool url_opens = true;
    rt::LocalTime now{2026, 3, 5, 10, 0, 0};

    int display_w() const override { return w; }
    int display_h() const override { return h; }
    bool network_connected() const override { return true; }
    rt::OsKind os() const override { return kind; }
    bool open_url(const std::string& url) override {
        if (!url_opens) return false;
        opened_urls_.push_back(url);
        return true;
    }
    rt::LocalTime local_time() const override { return now; }
};

class TestWorld {
public:
    static constexpr rt::ScreenId kBare = app::screen_count;

    TestWorld()
        : dir_(std::filesystem::temp_directory_path() /
               ("stillpoint-board-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))),
          store_((std::filesystem::create_directories(dir_), dir_)),
          ads_(rt::make_no_ads()),
          random_(7),
          world_(rt::Services{&device, &mixer_, ads_.get(), &random_, &store_}) {
        world_.assets().load_sprites(std::filesystem::path(STILLPOINT_SOURCE_DIR) / "assets" / "sprites");
        app::install(world_);
        app::test_world() = &world_;
        world_.add_screen({kBare, "bare", 960, 1440, {}});
        world_.start(kBare);
    }
    ~TestWorld() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    FakeDevice device;
    rt::World& world() { return world_; }

    // A 9:16 view over the 960 x 1440 canvas, as the view fitting gives at 1080 x 1920.
    void set_view(double vx, double vy, double vw, double vh) {
        app::GlobalState& g = app::G();
        g.view_x = vx, g.view_y = vy, g.view_w = vw, g.view_h = vh;
    }
    void write_file(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read_file(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void frame() { world_.frame(); }
    // Removes every instance, as leaving the screen would.
    void clear() {
        for (const auto& in : world_.instances()) world_.destroy(in.get());
        world_.frame();
    }
    void release(double x, double y) {
        world_.queue_release(x, y);
        world_.frame();
    }
    const rt::DrawList& list() const { return world_.draw().list(); }

    // Texts of the last frame drawn at (x, y) in the given colour, outline copies excluded.
    std::vector<std::string> texts_at(double x, double y) const {
        std::vector<std::string> out;
        for (const rt::DrawCmd& c : list().cmds)
            if (c.kind == rt::CmdKind::text && c.x == static_cast<float>(x) && c.y == static_cast<float>(y))
                out.push_back(list().texts[c.text]);
        return out;
    }
    bool has_text(std::string_view s) const {
        for (const rt::DrawCmd& c : list().cmds)
            if (c.kind == rt::CmdKind::text && list().texts[c.text] == s) return true;
        return false;
    }
    // Sprite commands of one sprite in the last frame.
    std::vector<const rt::DrawCmd*> sprites(std::string_view name) const {
        std::vector<const rt::DrawCmd*> out;
        const rt::SpriteId id = app::test_assets().sprite(name);
        for (const rt::DrawCmd& c : list().cmds)
            if (c.sprite == id && (c.kind == rt::CmdKind::sprite || c.kind == rt::CmdKind::sprite_stretched))
                out.push_back(&c);
        return out;
    }

private:
    static std::atomic<int>& counter() {
        static std::atomic<int> n{0};
        return n;
    }
    std::filesystem::path dir_;
    rt::IniStore store_;
    rt::Mixer mixer_;
    std::unique_ptr<rt::AdNetwork> ads_;
    rt::Random random_;
    rt::World world_;
};

}  // namespace board_test
