/*
 * Joins the platform layer to the app; install() must run first, since global_json() prints the
 * record it provides.
 */
#include "app/app.hpp"

#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "runtime/json.hpp"

namespace app {

void install(rt::World& w) {
    w.provide<GlobalState>();
    add_screens(w);
}

rt::ScreenId first_screen() { return rm_start; }

void global_json(std::string& out, const rt::World& w) {
    out += '{';
    rt::Fields f(out, &w.assets());
    state(w).fields(f);
    out += '}';
}

}  // namespace app
