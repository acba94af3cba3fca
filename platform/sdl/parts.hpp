// Work split into numbered parts run on a few threads. The parts are fixed by the caller, never
// by the number of threads, so what they compute is the same however many threads run.
#pragma once

#include <cstddef>
#include <type_traits>

namespace platform {

// Runs fn(ctx, i) for every i in [0, n), on this thread and the pool's; returns when all are done.
// Parts must not touch the same memory.
void run_parts(std::size_t n, void (*fn)(void* ctx, std::size_t i), void* ctx);

// A callable's run_parts.
template <class F>
void for_parts(std::size_t n, F&& f) {
    using Fn = std::remove_reference_t<F>;
    run_parts(n, [](void* c, std::size_t i) { (*static_cast<Fn*>(c))(i); }, const_cast<void*>(static_cast<const void*>(&f)));
}

// Threads in all, this one included: at least 1; by default the CPUs up to 8.
void set_part_threads(unsigned n);
unsigned part_threads();

}  // namespace platform
