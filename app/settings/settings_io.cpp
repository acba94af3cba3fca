#include "app/settings/settings_io.hpp"

#include "app/core/global_state.hpp"
#include "app/sessions/sessions.hpp"

namespace app {

void store(rt::World& w, const IniKey& k, double v) { SettingsStore(w.store(), k.file).write(k, v); }

void ring_bell(const GlobalState& g, rt::Mixer& a) {
    // The newly chosen bell has never had its gain set; bring it to vol_bell first.
    a.set_gain(g.bell, g.vol_bell);
    a.play(g.bell, false);
}

void restart_countdown_now(rt::World& w) {
    if (frame* f = w.first<frame>()) f->restart_countdown();
}

void restart_countdown_next_frame(rt::World& w) {
    if (frame* f = w.first<frame>()) f->restart_countdown_next_frame();
}

}  // namespace app
