#include "platform/web/web.hpp"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "platform/script.hpp"
#include "platform/sdl/desktop.hpp"
#include "runtime/json.hpp"

namespace platform {

namespace {

// The page's side of each call is in web/app.js (window.stillpointPage).
class WebDevice final : public BaseDevice {
public:
    explicit WebDevice(const Options& o) : BaseDevice(o), offline_(o.offline) {}
    bool network_connected() const override {
        return !offline_ && EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
    }
    bool open_url(const std::string& url) override {
        opened_urls_.push_back(url);
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
        return true;
    }
    void set_screen_sleep(bool allowed) override {
        BaseDevice::set_screen_sleep(allowed);
        EM_ASM({ window.stillpointPage.keepAwake(!$0); }, allowed);
    }

private:
    bool offline_;
};

bool audio_running() {
    return EM_ASM_INT({
        const sdl = Module['SDL2'];
        return (sdl && sdl.audioContext && sdl.audioContext.state === 'running') ? 1 : 0;
    }) != 0;
}

struct Web {
    SdlApp app;
    std::string data_dir;
    std::set<std::string> lazy, requested;  // sounds fetched on first play
    bool release_due = false;               // the second half of a hooked tap
    double release_x = 0, release_y = 0;
    std::uint64_t press_frame = 0;
    // For the figures: passes, drawn frames, time inside the passes, since the start.
    long long steps = 0, drawn = 0;
    double busy_ms = 0, started_ms = emscripten_get_now();

    Web(int w, int h) : app(w, h) {}
};

Web* g_web = nullptr;

// A sound first heard as a silent stand-in starts for real once its file is here.
void fetch_lazy_sounds(Web& w) {
    Host& h = w.app.host();
    for (const auto& v : h.mixer->voices()) {
        if (!w.lazy.count(v.sound) || !w.requested.insert(v.sound).second) continue;
        EM_ASM({ window.stillpointPage.fetchSound(UTF8ToString($0)); }, v.sound.c_str());
    }
}

void finish(Web& w) {
    emscripten_cancel_main_loop();
    delete &w;
    g_web = nullptr;
    EM_ASM({ window.stillpointPage.ended(); });
}

void step(void* p) {
    Web& w = *static_cast<Web*>(p);
    Host& h = w.app.host();
    if (w.release_due && h.world->frame_count() > w.press_frame) {
        w.release_due = false;
        h.finger('r', w.release_x, w.release_y);
    }
    const double t0 = emscripten_get_now();
    // A resized page or a turned phone: the canvas has new pixels at once (SDL follows its CSS
    // size), the app's display from its next screen.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(w.app.window()), &ow, &oh);
    h.device->follow_output(ow, oh);
    const SdlApp::Step s = w.app.step();
    if (s == SdlApp::Step::ended) return finish(w);
    fetch_lazy_sounds(w);
    ++w.steps;
    if (s == SdlApp::Step::drew && w.drawn++ == 0) EM_ASM({ window.stillpointPage.drew(); });
    w.busy_ms += emscripten_get_now() - t0;
}

}  // namespace

int run_web(const Options& opt, const std::string& data_dir, const AppHooks& hooks) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "stillpoint: cannot start video: %s\n", SDL_GetError());
        return 1;
    }
    // The page sizes the canvas; SDL follows its CSS size at the device's pixel ratio.
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size("#canvas", &css_w, &css_h);
    auto* w = new Web(std::max(1, static_cast<int>(css_w)), std::max(1, static_cast<int>(css_h)));
    if (!w->app.ok()) {
        delete w;
        return 1;
    }
    g_web = w;
    w->data_dir = data_dir;
    std::ifstream lazy("/web/lazy_sounds");
    for (std::string name; lazy >> name;) w->lazy.insert(name);
    w->app.set_audio_pulled(audio_running);
    w->app.start(std::make_unique<WebDevice>(opt), opt, data_dir, hooks);
    EM_ASM({ window.stillpointPage.started(); });
    emscripten_set_main_loop_arg(step, w, 0, 0);
    return 0;
}

}  // namespace platform

using platform::g_web;

extern "C" {

// The test hook: one script command; its JSON line, {} for queued input, or {"error":...}.
EMSCRIPTEN_KEEPALIVE const char* stillpoint_run(const char* line) {
    static std::string reply;
    if (!g_web) return reply = "{\"error\":\"the app has ended\"}", reply.c_str();
    platform::Host& h = g_web->app.host();
    std::string error;
    auto c = platform::parse_script_line(line ? line : "", error);
    using K = platform::ScriptCommand::Kind;
    if (!c || c->kind == K::frames || c->kind == K::screenshot) {
        if (c) error = "time runs on its own in the browser";
        else if (error.empty()) error = "empty command";
        reply = "{\"error\":";
        rt::json_escape(reply, error);
        reply += '}';
        return reply.c_str();
    }
    reply = "{}";
    switch (c->kind) {
        case K::state: reply = platform::state_line(h); break;
        case K::texts: reply = platform::texts_line(h); break;
        case K::finger: h.finger(c->finger, c->x, c->y); break;
        case K::tap:
            h.finger('p', c->x, c->y);
            g_web->release_due = true;
            g_web->release_x = c->x;
            g_web->release_y = c->y;
            g_web->press_frame = h.world->frame_count();
            break;
        case K::key: h.key(c->key); break;
        default: break;
    }
    return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* stillpoint_stats() {
    static std::string reply;
    reply = "{}";
    if (!g_web) return reply.c_str();
    reply = "{";
    rt::Fields f(reply);
    f.add("steps", static_cast<double>(g_web->steps));
    f.add("drawn", static_cast<double>(g_web->drawn));
    f.add("busy_ms", g_web->busy_ms);
    f.add("elapsed_ms", emscripten_get_now() - g_web->started_ms);
    reply += '}';
    return reply.c_str();
}

// The browser's back (history) is the device's back key.
EMSCRIPTEN_KEEPALIVE void stillpoint_back() {
    if (g_web) g_web->app.host().key(rt::Key::back);
}

// A long sound's file has arrived in /web/sounds: it is found from now on, and a play that
// has been standing in for it silently starts again for real.
EMSCRIPTEN_KEEPALIVE void stillpoint_sound_arrived(const char* name) {
    if (!g_web) return;
    platform::Host& h = g_web->app.host();
    h.mixer->add_sound_folder("/web/sounds");
    h.mixer->add_sound_folder(g_web->data_dir + "/assets");  // the data folder still overrides
    for (const auto& v : h.mixer->voices()) {
        if (v.sound != name) continue;
        double g = h.mixer->gain(v.sound);
        double play_gain = g > 1e-9 ? v.gain / g : 1.0;
        h.mixer->stop(v.sound);
        h.mixer->play(v.sound, v.loop, play_gain);
        break;
    }
}

}  // extern "C"
