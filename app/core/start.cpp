/*
 * Prepares a launch and later picks the first screen. Creation resets the session state, updates
 * the launch count and the month and day records, then loads volumes, selections and counters into
 * GlobalState. Each store sits in its own scope, so one file is closed before the next is opened.
 * Routing waits for the leave timer and uses the values gathered at creation.
 */
#include "app/core/start.hpp"

#include <cmath>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/notices.hpp"
#include "app/core/screens.hpp"
#include "app/core/settings_store.hpp"
#include "runtime/json.hpp"

namespace app {

void start::on_create() {
    rt::World& w = world();
    GlobalState& g = state(w);
    const rt::LocalTime now = w.device().local_time();

    w.device().set_screen_sleep(false);
    g.num_ans_wrong = 0;
    {
        SettingsStore s(w.store(), keys::rate_ini);
        // Includes this launch, so with nothing stored the first launch counts as 1.
        g._rate_count = s.read(keys::rate_count) + 1;
        s.write(keys::rate_count, g._rate_count);
        g._update = s.read(keys::update_update);
        g._month = s.read(keys::update_month);
        // 0 means no month is stored yet; adopting the current one keeps the next check from
        // firing.
        if (g._month == 0) {
            g._month = now.month;
            s.write_as_text(keys::update_month, now.month);
        }
        // The new month is stored too, so this fires once per change, and the stored "yes" carries
        // the flag to later launches.
        if (g._month != now.month) {
            g._update = "yes";
            s.write(keys::update_update, "yes");
            s.write_as_text(keys::update_month, now.month);
        }
        _help = s.read(keys::help_show);
    }
    g.list_num.clear();
    g.list_quiz = {2, 3, 4, 5, 6, 7, 8};
    g.ads_counter = 0;
    g.pause = false;
    g.banner_h = 0;
    g.h = 0;
    g.max_life1 = 200;
    g.chakra = 1;
    g.voice = "snd_voice_01";
    g.cc1 = rt::c_purple;
    g.med_all_chk = false;
    {
        SettingsStore s(w.store(), keys::data_ini);
        g.prev_day = s.read(keys::time_day);
    }
    // Must come before read_counters below, which then loads the zeroed td_ counters. With no day
    // stored, prev_day is 0 and the reset runs as well.
    if (now.day != g.prev_day) {
        g.prev_day = now.day;
        SettingsStore s(w.store(), keys::data_ini);
        s.write(keys::time_day, g.prev_day);
        for (int i = 0; i <= 7; ++i) s.write(keys::td_try_key(i), 0);
        for (int i = 0; i <= 7; ++i) s.write(keys::td_score_key(i), 0);
    }
    {
        SettingsStore s(w.store(), keys::data_ini);
        g.vol_mus = s.read(keys::vol_mus);
        g.vol_bell = s.read(keys::vol_bell);
        g.vol_voice = s.read(keys::vol_voice);
        g.loop_time = s.read(keys::time_loop);
        g.med_time = s.read(keys::time_med);
        g.music_select = s.read(keys::music);
        g.bell_select = s.read(keys::bell);
        g.quiz_type = s.read(keys::quiz);
        read_counters(g, s);
    }
    resolve_sounds(g);
}

// The first match wins: a help flag of 0 hides the rating screen, and a rating launch hides the
// update screen. Ratings come at launches 4, 10, 20, 50, 100, 150 and so on.
rt::ScreenId start::route(double help_flag, double rate_count, const std::string& update) {
    if (help_flag == 0) return rm_help;
    const bool rate_launch = rate_count == 4 || rate_count == 10 || rate_count == 20 ||
                             (rate_count > 0 && std::fmod(rate_count, 50) == 0);
    if (rate_launch) return rm_rate_it;
    if (update == "yes") return rm_update;
    return rm_main_menu;
}

void start::on_timer(int slot) {
    if (slot != leave) return;
    rt::World& w = world();
    const GlobalState& g = state(w);
    // The network is checked when the timer fires, not at creation. Without it the launch screen
    // stays, under the notice.
    if (w.device().network_connected())
        w.go_to(route(_help, g._rate_count, g._update));
    else
        w.create<msg_no_internet>(w.screen_width() / 2, w.screen_height() / 2, -1000);
}

void start::on_draw(rt::Draw& d) {
    draw_30(d);
    d.text(world().screen_width() / 2, state(world()).view_y + 100, "Loading...");
}

}  // namespace app
