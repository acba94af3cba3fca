// Preloaded into the desktop program by scripts/bench: notes when each frame is presented, and
// writes at exit (to $PEER_PRESENTS) the milliseconds from exec (PEER_T0) to the first present
// and every present's time after it. With PEER_EXIT_AT_FIRST set, the process ends at its first.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/peers/peer.hpp"

struct SDL_Renderer;

namespace {

struct Log {
    std::vector<double> at;  // ms since exec
    ~Log() { write(); }
    void write() const {
        // Only the program that presented writes: a wrapper it ran under (timeout, env) also
        // loads this, and must not write over it.
        const char* file = std::getenv("PEER_PRESENTS");
        if (!file || at.empty()) return;
        if (std::FILE* f = std::fopen(file, "w")) {
            std::fprintf(f, "peak_rss_mib %.1f\n", peer::peak_rss_mib());
            for (double t : at) std::fprintf(f, "%.1f\n", t);
            std::fclose(f);
        }
    }
};
Log& log() {
    static Log l;
    return l;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* r) {
    using Fn = void (*)(SDL_Renderer*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(r);
    log().at.push_back(peer::ms_since_exec());
    if (log().at.size() == 1 && std::getenv("PEER_EXIT_AT_FIRST")) {
        log().write();
        _exit(0);
    }
}
