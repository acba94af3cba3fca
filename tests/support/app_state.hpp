// Tests reach the app's record through the fixture world they made last.
#pragma once

#include "app/core/global_state.hpp"

namespace app {

inline rt::World*& test_world() {
    static rt::World* w = nullptr;
    return w;
}
inline GlobalState& G() { return state(*test_world()); }

}  // namespace app

#include "app/app.hpp"

namespace app {

// A world with no devices that holds the app's record, for tests of state-only helpers.
struct StateWorld {
    rt::World world{rt::Services{}};
    StateWorld() {
        install(world);
        test_world() = &world;
    }
};

}  // namespace app

namespace app {
inline rt::Assets& test_assets() { return test_world()->assets(); }
}  // namespace app
