/*
 * Makes run_desktop fail at once with exit code 1; link this or desktop.cpp, never both.
 */
#include <cstdio>

#include "platform/render.hpp"
#include "platform/sdl/desktop.hpp"

namespace platform {

int run_desktop(const Options&, const std::string&, const AppHooks&) {
    std::fprintf(stderr, "stillpoint: the desktop window is not built yet\n");
    return 1;
}

}  // namespace platform
