// The desktop program: one window showing the display, mouse as finger, SDL audio.
#include "platform/sdl/desktop.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/render.hpp"
#include "platform/sdl/mapping.hpp"
#include "platform/sdl/raster_cache.hpp"
#include "platform/sdl/renderer.hpp"

namespace platform {

namespace {

constexpr int kMaxCatchUp = 5;        // logic frames run for one drawn frame at most
constexpr Uint64 kNetworkRecheckMs = 2000;

// Connected when some interface other than loopback is up and running with an address.
bool host_network() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING)) continue;
        up = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

class DesktopDevice final : public BaseDevice {
public:
    explicit DesktopDevice(const Options& o) : BaseDevice(o), offline_(o.offline), main_(std::this_thread::get_id()) {}
    bool network_connected() const override {
        if (offline_) return false;
        Uint64 now = SDL_GetTicks64();
        if (!checked_ || now - checked_at_ >= kNetworkRecheckMs) {
            online_ = host_network();
            checked_ = true;
            checked_at_ = now;
        }
        return online_;
    }
    bool open_url(const std::string& url) override {
        opened_urls_.push_back(url);
        if (SDL_OpenURL(url.c_str()) != 0) {
            std::fprintf(stderr, "stillpoint: cannot open %s: %s\n", url.c_str(), SDL_GetError());
            return false;
        }
        return true;
    }
    void set_screen_sleep(bool allowed) override {
        BaseDevice::set_screen_sleep(allowed);
        // The app may start beside the main thread (SdlApp::start), which applies the choice
        // once it is back there: SDL's video is not to be called from elsewhere.
        if (std::this_thread::get_id() != main_) return;
        if (allowed) SDL_EnableScreenSaver();
        else SDL_DisableScreenSaver();
    }

private:
    bool offline_;
    std::thread::id main_;
    mutable bool online_ = false, checked_ = false;
    mutable Uint64 checked_at_ = 0;
};

void audio_callback(void* user, Uint8* stream, int len) {
    static_cast<rt::Mixer*>(user)->render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// ALSA prints its own lines on stderr when there is no sound card; a missing device is
// reported once, by us.
#ifndef __EMSCRIPTEN__  // no ALSA, and no dlopen, in a browser
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
#endif
void silence_alsa_messages() {
#ifndef __EMSCRIPTEN__
    void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) set(quiet_alsa);
#endif
}

// Opens the default output for the mixer; 0 when there is none.
SDL_AudioDeviceID open_audio(rt::Mixer& mixer) {
    silence_alsa_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{}, have{};
    want.freq = rt::Mixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audio_callback;
    want.userdata = &mixer;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev) SDL_PauseAudioDevice(dev, 0);
    return dev;
}

constexpr int kIconSide = 64;

// The logo as the window's icon: rasterised from its SVG onto a night-blue rounded square, so
// that its pale gold reads on light title bars as on dark ones.
void set_icon(SDL_Window* win) {
    constexpr int kInset = 4, kRadius = 14;
    const std::string svg = sprite_dir() + "/spr_logo.svg";
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    if (!rw) return;
    SDL_Surface* logo = IMG_LoadSizedSVG_RW(rw, kIconSide - 2 * kInset, kIconSide - 2 * kInset);
    SDL_RWclose(rw);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kIconSide, kIconSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (logo && icon) {
        auto* px = static_cast<Uint32*>(icon->pixels);
        const int pitch = icon->pitch / 4;
        for (int y = 0; y < kIconSide; ++y)
            for (int x = 0; x < kIconSide; ++x) {
                // Distance outside the rounded square, for a soft edge one pixel wide.
                const double cx = std::clamp(x + 0.5, double(kRadius), double(kIconSide - kRadius));
                const double cy = std::clamp(y + 0.5, double(kRadius), double(kIconSide - kRadius));
                const double out = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - kRadius;
                const double a = std::clamp(0.5 - out, 0.0, 1.0);
                px[y * pitch + x] = Uint32(std::lround(a * 255)) << 24 | 0x16183au;
            }
        SDL_SetSurfaceBlendMode(logo, SDL_BLENDMODE_BLEND);
        SDL_Rect at{kInset, kInset, logo->w, logo->h};
        SDL_BlitSurface(logo, nullptr, icon, &at);
        SDL_SetWindowIcon(win, icon);
    }
    SDL_FreeSurface(logo);
    SDL_FreeSurface(icon);
}

// The usable area of every attached display, in window coordinates.
std::vector<Rect> usable_displays() {
    std::vector<Rect> out;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

// The window shows the whole display, as large as the desktop allows but never above 1:1.
void window_size(int dw, int dh, int& w, int& h) {
    SDL_Rect ub{0, 0, 1280, 720};
    if (SDL_GetDisplayUsableBounds(0, &ub) != 0 || ub.w <= 0 || ub.h <= 0) ub = {0, 0, 1280, 720};
    // Leave room for the window's frame and title bar.
    double s = std::min({1.0, ub.w * 0.96 / dw, ub.h * 0.92 / dh});
    w = std::max(1, static_cast<int>(std::lround(dw * s)));
    h = std::max(1, static_cast<int>(std::lround(dh * s)));
}

bool key_of(SDL_Keycode k, rt::Key& out) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: out = rt::Key::back; return true;
        case SDLK_SPACE: out = rt::Key::space; return true;
        case SDLK_UP: out = rt::Key::up; return true;
        case SDLK_RIGHT: out = rt::Key::right; return true;
        default: return false;
    }
}

}  // namespace

SdlApp::SdlApp(int window_w, int window_h, int x, int y, bool renderer_at_start) {
    // SDL asks for a depth buffer by default, and its 2D renderer never reads one: on a software
    // GL that is memory the size of the window for nothing.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window_ = SDL_CreateWindow("Stillpoint", x, y, window_w, window_h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "stillpoint: cannot open a window: %s\n", SDL_GetError());
        failed_ = true;
        return;
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowSide, kMinWindowSide);
    set_icon(window_);
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    if (!renderer_at_start) failed_ = !open_renderer();
}

bool SdlApp::open_renderer() {
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        std::fprintf(stderr, "stillpoint: cannot draw in the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return true;
}

// The first picture drawn once, in software and unseen, so that the art it shows is rasterised
// (or read back from the raster cache) before the window's renderer needs it; that renderer
// then takes the rasters over.
struct SdlApp::Prepared {
    Surface target;
    SDL_Renderer* soft = nullptr;
    std::unique_ptr<Renderer> renderer;

    Prepared(const Host& host, int out_w, int out_h)
        : target(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, out_w), std::max(1, out_h), 32, SDL_PIXELFORMAT_ARGB8888)) {
        soft = target ? SDL_CreateSoftwareRenderer(target.get()) : nullptr;
        if (!soft) return;
        // Drawn into its target directly, it keeps the rasters' pixels for the handing over.
        renderer = std::make_unique<Renderer>(soft, host.world->assets(), target.get(), true);
        renderer->frame(host.world->draw().list(), host.frame_view(), out_w, out_h);
    }
    ~Prepared() {
        renderer.reset();
        if (soft) SDL_DestroyRenderer(soft);
    }
};

namespace {

// The GL of a software driver compiles a program for each way of drawing the first time it is
// used, which would otherwise fall on the first picture.
void warm_up(SDL_Renderer* r) {
    Surface px(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888));
    Texture t = make_texture(r, px);
    if (!t) return;
    // Opaque backgrounds are copied, the rest blended over them.
    const SDL_FRect at{0, 0, 1, 1};
    for (SDL_BlendMode b : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
        SDL_SetTextureBlendMode(t.get(), b);
        SDL_RenderCopyF(r, t.get(), nullptr, &at);
    }
    SDL_RenderFlush(r);
}

}  // namespace

SdlApp::~SdlApp() {
    if (audio_) SDL_CloseAudioDevice(audio_);
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
}

void SdlApp::start(std::unique_ptr<BaseDevice> device, const Options& opt, const std::string& data_dir,
                   const AppHooks& hooks, const std::function<void()>& placed) {
    host_.hooks = hooks;
    host_.device = std::move(device);
    // SDL keeps the screen awake by default; the device starts out allowing sleep.
    host_.device->set_screen_sleep(host_.device->screen_sleep());
    follow_ = !opt.display_set;
    first_ran_ = false;
    if (sdl_) {
        if (placed) placed();
        follow_drawable();  // the first screen is laid out for the window as it opened
        host_.start(opt, data_dir);
    } else {
        // Making the renderer (a GL context) is most of the wait for the first picture, and
        // needs the main thread; meanwhile the app starts beside it, runs its first frame and
        // has that frame's art rasterised, for the window's pixels that the renderer will fill.
        int ow = 0, oh = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        SDL_GetWindowSizeInPixels(window_, &ow, &oh);
#else
        SDL_GetWindowSize(window_, &ow, &oh);
#endif
        if (follow_) host_.device->follow_output(ow, oh);
        std::atomic<bool> ready{false};
        std::unique_ptr<Prepared> prepared;
        if (RasterCache* c = raster_cache()) c->hold(true);
        std::thread early([&] {
            host_.start(opt, data_dir);
            host_.frame();
            prepared = std::make_unique<Prepared>(host_, ow, oh);
            ready = true;
        });
        // A GL renderer makes the window again: it is placed after.
        const bool made = open_renderer();
        if (made && placed) placed();
        if (made && !ready) warm_up(sdl_);
        early.join();
        host_.device->set_screen_sleep(host_.device->screen_sleep());
        if (!made) {
            if (RasterCache* c = raster_cache()) c->hold(false);
            failed_ = true;
            return;
        }
        first_ran_ = true;
        renderer_ = std::make_unique<Renderer>(sdl_, host_.world->assets(), nullptr, true);
        if (prepared->renderer) renderer_->adopt_art(*prepared->renderer);
    }
    if (!renderer_) renderer_ = std::make_unique<Renderer>(sdl_, host_.world->assets(), nullptr, true);
    dt_ = 1.0 / host_.device->frame_rate();
    freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = SDL_GetPerformanceCounter();
    behind_ = first_ran_ ? 0 : dt_;  // the first frame runs at once
}

// Window pixels -> screen units, through the same mapping the drawing used.
void SdlApp::to_screen(int mx, int my, double& x, double& y) const {
    int ow, oh, w, h;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    SDL_GetWindowSize(window_, &w, &h);
    Mapping m = Mapping::make(host_.frame_view(), ow, oh);
    x = m.to_screen_x(mx * static_cast<double>(ow) / std::max(1, w));
    y = m.to_screen_y(my * static_cast<double>(oh) / std::max(1, h));
}

void SdlApp::follow_drawable() {
    if (!follow_) return;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(sdl_, &ow, &oh) == 0) host_.device->follow_output(ow, oh);
}

void SdlApp::settle_position(int x, int y) {
    constexpr Uint64 kWaitMs = 250;
    constexpr int kMaxFrame = 96;  // a title bar and border; more is not a frame
    const Uint64 until = SDL_GetTicks64() + kWaitMs;
    int ax = x, ay = y;
    while (ax == x && ay == y && SDL_GetTicks64() < until) {
        SDL_Delay(5);
        SDL_PumpEvents();
        SDL_GetWindowPosition(window_, &ax, &ay);
    }
    const int dx = ax - x, dy = ay - y;
    if ((dx || dy) && std::abs(dx) <= kMaxFrame && std::abs(dy) <= kMaxFrame) {
        SDL_SetWindowPosition(window_, x, y);
        windowed_.x = x;
        windowed_.y = y;
    }
}

bool SdlApp::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlApp::set_fullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) {
        // Where it goes back to.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        std::fprintf(stderr, "stillpoint: cannot switch full screen: %s\n", SDL_GetError());
}

WindowPlace SdlApp::place() const {
    WindowPlace p{windowed_, fullscreen()};
    if (!p.fullscreen) {
        SDL_GetWindowPosition(window_, &p.r.x, &p.r.y);
        SDL_GetWindowSize(window_, &p.r.w, &p.r.h);
    }
    return p;
}

void SdlApp::window_event(const SDL_WindowEvent& e) {
    if (e.event != SDL_WINDOWEVENT_MOVED && e.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    if (fullscreen() || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void SdlApp::key_down(const SDL_KeyboardEvent& e) {
    const SDL_Keycode k = e.keysym.sym;
    const Uint16 mod = e.keysym.mod;
    if (k == SDLK_q && (mod & KMOD_CTRL)) {
        running_ = false;
        return;
    }
    if (e.repeat) return;
    const bool alt_enter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (mod & KMOD_ALT);
    if (k == SDLK_F11 || alt_enter) set_fullscreen(!fullscreen());
}

SdlApp::Step SdlApp::step() {
    if (!running_ || host_.world->ended()) return Step::ended;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        double x, y;
        switch (e.type) {
            case SDL_QUIT: running_ = false; break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                held_ = true;
                to_screen(e.button.x, e.button.y, x, y);
                host_.finger('p', x, y);
                break;
            case SDL_MOUSEMOTION:
                if (!held_) break;
                to_screen(e.motion.x, e.motion.y, x, y);
                host_.finger('m', x, y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || !held_) break;
                held_ = false;
                to_screen(e.button.x, e.button.y, x, y);
                host_.finger('r', x, y);
                break;
            case SDL_KEYDOWN: key_down(e.key); break;
            case SDL_KEYUP: {
                rt::Key k;
                if (key_of(e.key.keysym.sym, k)) host_.key(k);
                break;
            }
            case SDL_WINDOWEVENT:
                renderer_->invalidate();
                window_event(e.window);
                break;
            default: break;
        }
    }
    follow_drawable();
    if (!running_) {
        // Closing the window (or Ctrl+Q) ends the app: pending writes in clean-ups still happen.
        host_.world->shutdown();
        return Step::ended;
    }

    Uint64 now = SDL_GetPerformanceCounter();
    behind_ += static_cast<double>(now - last_) / freq_;
    last_ = now;
    int ran = 0;
    const bool pulled = audio_ && (!audio_pulled_ || audio_pulled_());
    while (behind_ >= dt_ && ran < kMaxCatchUp && !host_.world->ended()) {
        host_.frame();
        // Without a device nothing pulls the mixer, so it keeps time with the frames.
        if (!pulled) host_.mixer->advance_frame(host_.device->frame_rate());
        behind_ -= dt_;
        ++ran;
    }
    // A long stall is not made up: time already lost stays lost.
    if (ran == kMaxCatchUp) behind_ = std::min(behind_, dt_);
    if (host_.world->ended()) return Step::ended;
    if (ran == 0 && !first_ran_) return Step::idle;
    first_ran_ = false;
    int ow, oh;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    // A picture that has not changed is neither drawn nor presented.
    if (!renderer_->frame_if_changed(host_.world->draw().list(), host_.frame_view(), ow, oh)) return Step::idle;
    SDL_RenderPresent(sdl_);
    // The sound output opens once the first picture is up: nothing plays before it, and the
    // device can take a while to answer.
    if (!audio_tried_) {
        audio_tried_ = true;
        if (RasterCache* c = raster_cache()) c->hold(false);
        audio_ = open_audio(*host_.mixer);
        if (!audio_) std::fprintf(stderr, "stillpoint: no audio device (%s), running silent\n", SDL_GetError());
    }
    return Step::drew;
}

int SdlApp::ms_to_next_frame() const {
    const double since = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq_;
    return std::max(1, static_cast<int>((dt_ - behind_ - since) * 1000));
}

int run_desktop(const Options& opt, const std::string& data_dir, const AppHooks& hooks) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "stillpoint: cannot start video: %s\n", SDL_GetError());
        return 1;
    }
    // Without a display SDL falls back to drawing nowhere, and the app would run unseen until
    // its time limit; unless that was asked for (SDL_VIDEODRIVER), say so and stop.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(asked && *asked)) {
        std::fprintf(stderr, "stillpoint: no display to open a window on (set DISPLAY, or run with --headless)\n");
        SDL_Quit();
        return 1;
    }
    // Backgrounds rasterised for this window's size are kept for the next start (in memory
    // only, when there is no cache folder: for the first picture, SdlApp::start).
    RasterCache rasters(user_cache_dir());
    set_raster_cache(&rasters);
    struct Unset {
        ~Unset() { set_raster_cache(nullptr); }
    } unset;
    // The window comes back where it was, unless a forced display asks for a window of its
    // own shape; that one is not remembered either.
    rt::IniStore places(data_dir);
    std::optional<WindowPlace> stored;
    if (!opt.display_set) stored = load_window_place(places);
    std::optional<Rect> at;
    if (stored) at = fit_to_displays(stored->r, usable_displays());
    Rect r{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};
    if (at) r = *at;
    else window_size(opt.display_w, opt.display_h, r.w, r.h);
    {
        // The app starts beside the making of the renderer unless the window will change its
        // size first (restored in full screen): the first screen is laid out for the size it has.
        SdlApp app(r.w, r.h, r.x, r.y, !(at && stored->fullscreen));
        if (app.ok())
            app.start(std::make_unique<DesktopDevice>(opt), opt, data_dir, hooks, [&] {
                if (at) app.settle_position(at->x, at->y);
                if (at && stored->fullscreen) app.set_fullscreen(true);
            });
        if (!app.ok()) {
            SDL_Quit();
            return 1;
        }
        for (;;) {
            SdlApp::Step s = app.step();
            if (s == SdlApp::Step::ended) break;
            // Idle: sleep until the next logic frame is due, waking early for input.
            if (s == SdlApp::Step::idle) SDL_WaitEventTimeout(nullptr, app.ms_to_next_frame());
            else if (!app.vsync()) SDL_Delay(1);
        }
        if (!opt.display_set && !save_window_place(places, app.place()))
            std::fprintf(stderr, "stillpoint: cannot save the window's place in %s\n", data_dir.c_str());
    }
    SDL_Quit();
    return 0;
}

}  // namespace platform
