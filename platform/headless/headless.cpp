/*
 * Drives the app without a window, either for a fixed number of frames or by commands read line by
 * line from a file or standard input. Time moves only when a command steps a frame, so input
 * queued by a finger or key command waits for the next step. Replies go to standard output and
 * complaints to standard error. The run stops at the app's end, the end of input or the first
 * error.
 */
#include "platform/headless/headless.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/app_host.hpp"
#include "platform/render.hpp"
#include "platform/script.hpp"

namespace platform {

namespace {

class HeadlessDevice final : public BaseDevice {
public:
    HeadlessDevice(const Options& o) : BaseDevice(o), online_(!o.offline) {}
    bool network_connected() const override { return online_; }
    // Headless records the address; nothing is launched.
    bool open_url(const std::string& url) override {
        opened_urls_.push_back(url);
        return true;
    }

private:
    bool online_;
};

struct Driver {
    Host& h;
    bool ended = false;

    // One logic frame; true when the app has ended.
    bool step() {
        h.frame();
        // Host::frame leaves the mixer alone, so it is moved on here, once per logic frame.
        h.mixer->advance_frame(h.device->frame_rate());
        // The flag keeps the event to a single line, even if step is called again.
        if (h.world->ended() && !ended) {
            ended = true;
            std::printf("{\"event\":\"app_end\",\"frame\":%llu}\n", static_cast<unsigned long long>(h.world->frame_count()));
            std::fflush(stdout);
        }
        return ended;
    }
    void finger(char kind, double x, double y) { h.finger(kind, x, y); }
};

}  // namespace

// Returns 0 when the run completes or the app ends, and 2 for an unreadable script, a bad line or
// a failed screenshot.
int run_headless(const Options& opt, const std::string& data_dir, const AppHooks& hooks) {
    // A script that cannot be read is a bad flag: refused before the app starts (and counts
    // a launch in the data folder).
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!opt.script.empty() && opt.script != "-") {
        std::error_code ec;
        // A folder opens as a stream that reads nothing.
        if (!std::filesystem::is_directory(opt.script, ec)) file.open(opt.script);
        if (!file.is_open()) {
            std::fprintf(stderr, "stillpoint: --script: cannot read '%s'\n", shown_line(opt.script).c_str());
            return 2;
        }
        in = &file;
    }

    Host h;
    h.hooks = hooks;
    h.device = std::make_unique<HeadlessDevice>(opt);
    h.start(opt, data_dir);
    Driver d{h};
    // The app can end while starting; one step then reports it, since only step prints the event.
    if (h.world->ended()) d.step();

    if (opt.script.empty()) {
        // Without a frame count the app is started and no frame is run.
        long long n = opt.frames.value_or(0);
        for (long long i = 0; i < n && !d.ended; ++i) d.step();
        return 0;
    }

    std::string line;
    int lineno = 0;
    while (std::getline(*in, line)) {
        ++lineno;
        std::string error;
        auto c = parse_script_line(line, error);
        if (!c) {
            // No command and no error means the line asks for nothing. For a real error, the
            // message shows the line only up to its first '#'.
            if (error.empty()) continue;
            std::fprintf(stderr, "stillpoint: script line %d: %s: '%s'\n", lineno, error.c_str(),
                         shown_line(line.substr(0, line.find('#'))).c_str());
            return 2;
        }
        using K = ScriptCommand::Kind;
        switch (c->kind) {
            case K::frames:
                for (long long i = 0; i < c->n && !d.ended; ++i) d.step();
                break;
            case K::finger: d.finger(c->finger, c->x, c->y); break;
            // Press and release fall in separate frames, so a tap advances the app by two.
            case K::tap:
                d.finger('p', c->x, c->y);
                if (!d.ended) d.step();
                d.finger('r', c->x, c->y);
                if (!d.ended) d.step();
                break;
            case K::key: h.key(c->key); break;
            case K::state: std::printf("%s\n", state_line(h).c_str()); break;
            case K::texts: std::printf("%s\n", texts_line(h).c_str()); break;
            case K::screenshot:
                // write_screenshot has said why, in one line; a script error like any other.
                if (!write_screenshot(h.world->draw().list(), h.world->assets(), h.frame_view(), c->file)) return 2;
                break;
        }
        // Flushed after every command, so a program reading through a pipe gets each reply before
        // it sends more.
        std::fflush(stdout);
        if (d.ended) return 0;
    }
    return 0;
}

}  // namespace platform
