/*
 * Runs the app one logic frame at a time on top of a device, a mixer, ads, a random source and a
 * store, all owned by Host. The caller sets hooks and device, then calls start, which builds the
 * rest and opens the first screen. After that, input is queued through finger and key, and frame
 * consumes it. The clock counts frames when a start time is given, so such a run does not depend
 * on the system's time.
 */
#include "platform/app_host.hpp"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/render.hpp"
#include "runtime/assets.hpp"

namespace platform {

namespace {
// Reads the fields as UTC. local_time turns them back with gmtime_r, so the machine's time zone
// never shifts a given start time.
long long to_epoch(const rt::LocalTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return static_cast<long long>(timegm(&tm));
}
}  // namespace

BaseDevice::BaseDevice(const Options& o)
    : w_(o.display_w), h_(o.display_h), next_w_(w_), next_h_(h_), os_(o.os), start_(o.now) {
    if (start_) start_epoch_ = to_epoch(*start_);
}

void BaseDevice::follow_output(int w, int h) {
    // One bad side rejects the pair, so a width is never kept without its height.
    if (w < 1 || h < 1 || w > kMaxDisplaySide || h > kMaxDisplaySide) return;
    next_w_ = w;
    next_h_ = h;
}

void BaseDevice::screen_starting() {
    w_ = next_w_;
    h_ = next_h_;
}

rt::LocalTime BaseDevice::local_time() const {
    std::tm tm{};
    // The whole-number division holds the starting second for frames 0 to 59 and moves on at frame
    // 60.
    if (start_) {
        // The fixed clock advances 1/60 s a frame.
        std::time_t t = static_cast<std::time_t>(start_epoch_ + frames_ / 60);
        gmtime_r(&t, &tm);
    } else {
        std::time_t t = std::time(nullptr);
        localtime_r(&t, &tm);
    }
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {
// Beside the program when it is there (an installed or moved build, a mobile app bundle, the
// browser's packed files at /), else where the build tree keeps it.
std::string beside_program(const std::string& relative, const std::string& build_tree) {
    // Looked up once, on the first call. A null path becomes an empty string, which selects the
    // build tree below.
    static const std::string base = [] {
        char* p = SDL_GetBasePath();
        std::string s = p ? p : "";
        SDL_free(p);
        return s;
    }();
    std::error_code ec;
    // With the error code passed, a failed lookup counts as no folder instead of throwing.
    if (!base.empty() && std::filesystem::is_directory(base + relative, ec)) return base + relative;
    return build_tree;
}
}  // namespace

std::string sprite_dir() { return beside_program("assets/sprites", STILLPOINT_ASSET_DIR "/sprites"); }
std::string generated_sound_dir() { return beside_program("assets/sounds", STILLPOINT_GEN_SOUND_DIR); }
std::string font_dir() { return beside_program("fonts", STILLPOINT_FONT_DIR); }

// The order matters: the world gets raw pointers to the services, so they must exist first, and
// the hooks install the screens before one is started.
void Host::start(const Options& o, const std::string& data_dir) {
    mixer = std::make_unique<rt::Mixer>();
    mixer->add_sound_folder(generated_sound_dir());
    mixer->add_sound_folder(data_dir + "/assets");
    ads = o.ads ? rt::make_simulated_ads(*device) : rt::make_no_ads();
    std::uint64_t seed = o.seed ? *o.seed
                                : static_cast<std::uint64_t>(
                                      std::chrono::steady_clock::now().time_since_epoch().count());
    random = std::make_unique<rt::Random>(seed);
    store = std::make_unique<rt::IniStore>(data_dir);
    rt::Services s{device.get(), mixer.get(), ads.get(), random.get(), store.get()};
    world = std::make_unique<rt::World>(s);
    world->assets().load_sprites(sprite_dir());
    world->assets().set_override_dir(data_dir + "/assets");
    metrics = make_text_metrics(world->assets());
    world->draw().set_metrics(metrics.get());
    ads_overlay.set_assets(&world->assets());
    hooks.install(*world);
    world->start(hooks.first_screen());
    draw_ads();
}

void Host::draw_ads() {
    // The list is emptied first, or each frame's overlay would pile on the last.
    ads_overlay.list().clear();
    ads->draw(ads_overlay, device->display_w(), device->display_h());
}

void Host::finger(char kind, double x, double y) {
    if (ads->interstitial_showing()) {
        if (kind == 'r') {
            // Redrawn at once, so the overlay shows the result of the tap without waiting for the
            // next frame.
            ads->tap();
            draw_ads();
        }
        return;
    }
    if (kind == 'p') world->queue_press(x, y);
    else if (kind == 'm') world->queue_move(x, y);
    else world->queue_release(x, y);
}

void Host::key(rt::Key k) {
    if (!ads->interstitial_showing()) world->queue_key(k);
}

FrameView Host::frame_view() const {
    return {world->view(),        device->surface_w(),  device->surface_h(),
            device->display_w(),  device->display_h(),  &ads_overlay.list()};
}

void Host::frame() {
    world->frame();
    ads->step();
    // Ticks after the world has run, so the first logic frame still sees the clock at its start.
    device->tick();
    draw_ads();
}

}  // namespace platform
