/*
 * Starts the program: reads the command line, settles on a data folder, and hands both with the
 * app's hooks to one of the runners. Help and version return 0 before any folder is touched, and a
 * bad option or unusable folder returns 2. Otherwise the exit code is the runner's.
 */
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.hpp"
#include "platform/headless/headless.hpp"
#include "platform/options.hpp"
#include "platform/script.hpp"
#include "platform/sdl/desktop.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/web/web.hpp"
#endif

namespace {

std::string default_data_dir() {
    // SDL allocates this string, so it is copied and then released with SDL_free.
    char* p = SDL_GetPrefPath("stillpoint", "stillpoint");
    if (!p) return ".";
    std::string s(p);
    SDL_free(p);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto opt = platform::parse_options(argc, argv, error);
    if (!opt) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (opt->help) {
        std::fputs(platform::usage_text(), stdout);
        return 0;
    }
    if (opt->version) {
        std::printf("stillpoint %s\n", STILLPOINT_VERSION);
        return 0;
    }
    std::string data_dir = opt->data_dir.empty() ? default_data_dir() : opt->data_dir;
    std::error_code ec;
    // A failure here does not decide anything: the folder check below does, and ec only explains
    // its message. The check has its own ec2 so that it cannot overwrite that reason.
    std::filesystem::create_directories(data_dir, ec);
    std::error_code ec2;
    if (!std::filesystem::is_directory(data_dir, ec2)) {
        std::fprintf(stderr, "stillpoint: --data-dir: '%s' is not a folder%s%s\n", platform::shown_line(data_dir).c_str(),
                     ec ? " and cannot be made one: " : "", ec ? ec.message().c_str() : "");
        return 2;
    }
    platform::AppHooks hooks{app::install, app::first_screen, app::global_json};
#ifdef __EMSCRIPTEN__
    if (!opt->headless) return platform::run_web(*opt, data_dir, hooks);
#endif
    return opt->headless ? platform::run_headless(*opt, data_dir, hooks) : platform::run_desktop(*opt, data_dir, hooks);
}
