// The desktop program: one window showing the display, mouse as finger, SDL audio.
#include "platform/sdl/desktop.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/render.hpp"
#include "platform/sdl/mapping.hpp"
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
    explicit DesktopDevice(const Options& o) : BaseDevice(o), offline_(o.offline) {}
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
        if (allowed) SDL_EnableScreenSaver();
        else SDL_DisableScreenSaver();
    }

private:
    bool offline_;
    mutable bool online_ = false, checked_ = false;
    mutable Uint64 checked_at_ = 0;
};

void audio_callback(void* user, Uint8* stream, int len) {
    static_cast<rt::Mixer*>(user)->render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// ALSA prints its own lines on stderr when there is no sound card; a missing device is
// reported once, by us.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
void silence_alsa_messages() {
    void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) set(quiet_alsa);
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
    int ww, wh;
    window_size(opt.display_w, opt.display_h, ww, wh);
    SDL_Window* win = SDL_CreateWindow("stillpoint", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        std::fprintf(stderr, "stillpoint: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(win, 120, 120);
    SDL_Renderer* sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        std::fprintf(stderr, "stillpoint: cannot draw in the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(win);
        SDL_Quit();
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    Host h;
    h.hooks = hooks;
    h.device = std::make_unique<DesktopDevice>(opt);
    // SDL keeps the screen awake by default; the device starts out allowing sleep.
    h.device->set_screen_sleep(h.device->screen_sleep());
    h.start(opt, data_dir);
    SDL_AudioDeviceID audio = open_audio(*h.mixer);
    if (!audio) std::fprintf(stderr, "stillpoint: no audio device (%s), running silent\n", SDL_GetError());

    {
        Renderer renderer(sdl);
        const double dt = 1.0 / h.device->frame_rate();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        double behind = dt;  // the first frame runs at once
        bool held = false, running = true;

        // Window pixels -> screen units, through the same mapping the drawing used.
        auto to_screen = [&](int mx, int my, double& x, double& y) {
            int ow, oh, w, h2;
            SDL_GetRendererOutputSize(sdl, &ow, &oh);
            SDL_GetWindowSize(win, &w, &h2);
            Mapping m = Mapping::make(h.frame_view(), ow, oh);
            x = m.to_screen_x(mx * static_cast<double>(ow) / std::max(1, w));
            y = m.to_screen_y(my * static_cast<double>(oh) / std::max(1, h2));
        };

        while (running && !h.world->ended()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                double x, y;
                switch (e.type) {
                    case SDL_QUIT: running = false; break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.button != SDL_BUTTON_LEFT) break;
                        held = true;
                        to_screen(e.button.x, e.button.y, x, y);
                        h.finger('p', x, y);
                        break;
                    case SDL_MOUSEMOTION:
                        if (!held) break;
                        to_screen(e.motion.x, e.motion.y, x, y);
                        h.finger('m', x, y);
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button != SDL_BUTTON_LEFT || !held) break;
                        held = false;
                        to_screen(e.button.x, e.button.y, x, y);
                        h.finger('r', x, y);
                        break;
                    case SDL_WINDOWEVENT: renderer.invalidate(); break;
                    case SDL_KEYUP: {
                        rt::Key k;
                        if (key_of(e.key.keysym.sym, k)) h.key(k);
                        break;
                    }
                    default: break;
                }
            }
            if (!running) {
                // Closing the window ends the app: pending writes in clean-ups still happen.
                h.world->shutdown();
                break;
            }

            Uint64 now = SDL_GetPerformanceCounter();
            behind += static_cast<double>(now - last) / freq;
            last = now;
            int ran = 0;
            while (behind >= dt && ran < kMaxCatchUp && !h.world->ended()) {
                h.frame();
                // Without a device nothing pulls the mixer, so it keeps time with the frames.
                if (!audio) h.mixer->advance_frame(h.device->frame_rate());
                behind -= dt;
                ++ran;
            }
            // A long stall is not made up: time already lost stays lost.
            if (ran == kMaxCatchUp) behind = std::min(behind, dt);
            if (h.world->ended()) break;
            int ow = 0, oh = 0;
            if (ran > 0) SDL_GetRendererOutputSize(sdl, &ow, &oh);
            // A picture that has not changed is neither drawn nor presented: until the next
            // logic frame is due the loop sleeps, waking early for input.
            if (ran == 0 || !renderer.frame_if_changed(h.world->draw().list(), h.frame_view(), ow, oh)) {
                const double due_ms = (dt - behind) * 1000;
                SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(due_ms)));
                continue;
            }
            SDL_RenderPresent(sdl);
            if (!vsync) SDL_Delay(1);
        }
    }
    if (audio) SDL_CloseAudioDevice(audio);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}

}  // namespace platform
