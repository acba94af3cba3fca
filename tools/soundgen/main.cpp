// soundgen RECIPE_DIR OUT_DIR [NAME...]: renders every recipe (or the named ones) of
// RECIPE_DIR to OUT_DIR/NAME.ogg, one sound per thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

#include "ogg.hpp"
#include "synth.hpp"

namespace fs = std::filesystem;

namespace {
// The CPUs this process may run on: under taskset or a container's CPU set that is fewer than
// the machine has, and more threads would only take turns.
unsigned usable_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundgen RECIPE_DIR OUT_DIR [NAME...]\n");
        return 2;
    }
    const fs::path in = argv[1], out = argv[2];
    std::vector<std::string> only(argv + 3, argv + argc);
    std::vector<fs::path> recipes;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(in, ec)) {
        if (e.path().extension() != ".recipe") continue;
        if (only.empty() || std::find(only.begin(), only.end(), e.path().stem().string()) != only.end())
            recipes.push_back(e.path());
    }
    if (ec || recipes.empty()) {
        std::fprintf(stderr, "soundgen: no recipes in %s\n", in.c_str());
        return 1;
    }
    // Longest first, so the last thread to finish is not the one that started the biggest job.
    std::sort(recipes.begin(), recipes.end(), [](const fs::path& a, const fs::path& b) {
        bool ma = a.stem().string().rfind("snd_m", 0) == 0, mb = b.stem().string().rfind("snd_m", 0) == 0;
        return ma != mb ? ma : a < b;
    });
    fs::create_directories(out, ec);
    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::size_t> next{0};
    std::atomic<int> failed{0};
    std::mutex log;
    auto work = [&] {
        for (std::size_t i; (i = next++) < recipes.size();) {
            try {
                auto r = soundgen::Recipe::load(recipes[i].string());
                auto b = soundgen::synth(r);
                const fs::path tmp = out / (r.name + ".ogg.part");
                soundgen::write_ogg(tmp.string(), b, 0.5f, r.word("kind", "") == "music");
                fs::rename(tmp, out / (r.name + ".ogg"));
            } catch (const std::exception& e) {
                std::lock_guard lk(log);
                std::fprintf(stderr, "soundgen: %s\n", e.what());
                ++failed;
            }
        }
    };
    unsigned threads = std::clamp(usable_cpus(), 1u, static_cast<unsigned>(recipes.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soundgen: %zu sounds in %.1f s on %u threads\n", recipes.size() - failed, secs, threads);
    return failed ? 1 : 0;
}
