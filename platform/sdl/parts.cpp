/*
 * Runs numbered parts of a job on the calling thread together with a lazily started pool of
 * workers. run() publishes the job under a mutex, wakes the workers, takes parts itself from a
 * shared counter, then waits until each worker has checked in. One outer lock covers whole jobs
 * and resizing, so a part must not call back into these functions. The workers persist between
 * jobs and are replaced when the wanted size changes.
 */
#include "platform/sdl/parts.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace platform {

namespace {

// The CPUs this process may run on (a container or taskset may allow fewer than there are).
unsigned cpus() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

class Pool {
public:
    // hardware_concurrency may answer 0 when it cannot tell; the clamp turns that into 1.
    Pool() : want_(std::clamp(cpus(), 1u, 8u)) {}
    ~Pool() { resize(1); }

    void resize(unsigned n) {
        n = std::max(1u, n);
        std::lock_guard run(run_lock_);
        // Only the wish is recorded and the old workers joined; the next job that needs threads
        // starts the new ones.
        want_ = n;
        stop_workers();
    }
    unsigned size() {
        std::lock_guard run(run_lock_);
        return want_;
    }

    void run(std::size_t n, void (*fn)(void*, std::size_t), void* ctx) {
        if (n == 0) return;
        std::lock_guard run(run_lock_);
        if (want_ <= 1 || n == 1) {
            for (std::size_t i = 0; i < n; ++i) fn(ctx, i);
            return;
        }
        if (workers_.size() + 1 != want_) start_workers();
        {
            std::lock_guard l(m_);
            fn_ = fn;
            ctx_ = ctx;
            n_ = n;
            next_.store(0);
            // Every worker is counted, even one that wakes to find no part left, so none can still
            // be reading fn_ or ctx_ once run() returns.
            busy_ = workers_.size();
            ++job_;
        }
        wake_.notify_all();
        take();
        std::unique_lock l(m_);
        done_.wait(l, [this] { return busy_ == 0; });
    }

private:
    void take() {
        // Each index goes to exactly one thread. The counter runs past the end: 5 parts on 3
        // threads leave it at 8.
        for (std::size_t i; (i = next_.fetch_add(1)) < n_;) fn_(ctx_, i);
    }
    // seen: the last job handed out before this worker started, which is not its to count.
    void work(std::uint64_t seen) {
        for (;;) {
            {
                std::unique_lock l(m_);
                wake_.wait(l, [&] { return quit_ || job_ != seen; });
                if (quit_) return;
                seen = job_;
            }
            take();
            std::lock_guard l(m_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
    void start_workers() {
        stop_workers();
        // Only run() hands out jobs, and it is waiting here: job_ stays put meanwhile.
        const std::uint64_t now = job_;
        // Counting starts at 1 because the caller is a thread too: a size of 4 makes 3 workers.
        for (unsigned i = 1; i < want_; ++i) workers_.emplace_back([this, now] { work(now); });
    }
    void stop_workers() {
        {
            std::lock_guard l(m_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
        // No lock is needed, as the workers that read it have been joined.
        quit_ = false;
    }

    std::mutex run_lock_;  // one job at a time
    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    unsigned want_;
    bool quit_ = false;
    std::uint64_t job_ = 0;
    std::size_t busy_ = 0;
    void (*fn_)(void*, std::size_t) = nullptr;
    void* ctx_ = nullptr;
    std::size_t n_ = 0;
    std::atomic<std::size_t> next_{0};
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

void run_parts(std::size_t n, void (*fn)(void*, std::size_t), void* ctx) { pool().run(n, fn, ctx); }
void set_part_threads(unsigned n) { pool().resize(n); }
unsigned part_threads() { return pool().size(); }

}  // namespace platform
