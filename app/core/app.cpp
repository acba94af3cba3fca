#include "app/app.hpp"

#include "app/core/global_state.hpp"
#include "app/core/screens.hpp"
#include "runtime/json.hpp"

namespace app {

void install(rt::World& w) {
    reset_global_state();
    add_screens(w);
}

rt::ScreenId first_screen() { return rm_start; }

void global_json(std::string& out, const rt::World& w) {
    out += '{';
    rt::Fields f(out);
    G().fields(f, w);
    out += '}';
}

}  // namespace app
