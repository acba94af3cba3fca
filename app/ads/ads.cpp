/*
 * Runs advertising as timer chains: a slot does its step and arms the next. The launch chain
 * starts the network, requests an interstitial and a banner, turns the banner's height into the
 * bottom inset, then lets the launch screen leave. Apart from it, a seconds count in GlobalState
 * paces the interstitials; a gate reads that count, holds `pause` while its notice is up, and
 * restarts the counting once it has shown the interstitial.
 */
#include "app/ads/ads.hpp"

#include "app/core/cam_view_reset.hpp"
#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/notices.hpp"
#include "app/core/screens.hpp"
#include "app/core/start.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {
// view_ratio is view units per display pixel, so the inset comes out in view units: a 90 pixel
// banner at a ratio of 1440 / 1620 gives 80.
void measure_banner(rt::World& w) {
    read_banner(w);
    GlobalState& g = state(w);
    g.h = g.banner_h * g.view_ratio;
}
}  // namespace

// --- ads

void ads::on_timer(int slot) {
    rt::World& w = world();
    rt::AdNetwork& net = w.ads();
    switch (slot) {
        case set_up:
            if (w.device().os() == rt::OsKind::android) {
                APP_ID = STILLPOINT_ADS_APP_ID_ANDROID;
                BANNER_ID = STILLPOINT_ADS_BANNER_ID_ANDROID;
                INTERSTITIAL_ID = STILLPOINT_ADS_INTERSTITIAL_ID_ANDROID;
            } else {
                APP_ID = STILLPOINT_ADS_APP_ID_IOS;
                BANNER_ID = STILLPOINT_ADS_BANNER_ID_IOS;
                INTERSTITIAL_ID = STILLPOINT_ADS_INTERSTITIAL_ID_IOS;
            }
            net.initialise();
            net.banner_setup(BANNER_ID);
            net.interstitial_setup(INTERSTITIAL_ID);
            // Zero stands for not measured yet: cam_view_reset reads the height again only when it
            // is above zero.
            state(w).banner_h = 0;
            timer[load] = 5;
            break;
        case load:
            net.request_interstitial();
            net.create_banner(0, true);
            timer[measure] = 30;
            break;
        case measure:
            measure_banner(w);
            timer[let_start] = 120;
            break;
        case let_start:
            w.each<start>([](start& s) { s.leave_in(30); });
            break;
        default: break;
    }
}

void ads::on_draw(rt::Draw& d) {
    draw_40(d);
    if (world().ads().interstitial_loaded()) d.text(world().screen_width() / 2, world().screen_height() / 2, "Loaded");
}

// --- ads_counter

void ads_counter::on_create() {
    timer[second] = world().frames_in(1);
    const rt::ScreenId s = world().screen();
    if (s != rm_start && s != rm_main_menu) timer[recheck] = 240;
}

void ads_counter::on_timer(int slot) {
    rt::World& w = world();
    GlobalState& g = state(w);
    switch (slot) {
        case second:
            // At kMax the timer is not armed again, so this object's counting rests at 65 until
            // restart_second().
            if (g.ads_counter < kMax) {
                g.ads_counter += 1;
                timer[second] = w.frames_in(1);
            }
            break;
        case recheck:
            // A loaded interstitial ends the chain here; settle and measure follow only a new
            // request.
            if (!w.ads().interstitial_loaded()) {
                w.ads().request_interstitial();
                timer[settle] = 30;
            }
            break;
        case settle: timer[measure] = 30; break;
        case measure: measure_banner(w); break;
        default: break;
    }
}

// --- ads_show_Int

void ads_show_Int::on_create() {
    rt::World& w = world();
    GlobalState& g = state(w);
    if (w.device().network_connected()) {
        g.pause = false;
        const bool loaded = w.ads().interstitial_loaded();
        // When one is loaded but the count is below 60, neither branch runs and no notice appears.
        if (loaded && g.ads_counter >= kThreshold) {
            g.pause = true;
            _holds_pause = true;
            w.create<msg_ads>(x, y, -1000);
            g.ads_counter = 0;
            timer[show] = w.frames_in(1);
        } else if (!loaded) {
            w.ads().request_interstitial();
        }
    } else {
        g.pause = true;
        _holds_pause = true;
        w.create<msg_no_internet>(x, y, -1000);
    }
}

void ads_show_Int::on_timer(int slot) {
    if (slot != show) return;
    rt::World& w = world();
    w.ads().show_interstitial();
    w.ads().request_interstitial();
    // Counting may have stopped at kMax, so setting the count to 0 was not enough: the timer has
    // to be armed again too.
    w.each<ads_counter>([](ads_counter& c) { c.restart_second(); });
    w.each<msg_ads>([&](msg_ads& m) { w.destroy(&m); });
    state(w).pause = false;
    _holds_pause = false;
}

void ads_show_Int::on_cleanup() {
    // Without the flag this would also clear a `pause` that another overlay had set.
    if (_holds_pause) state(world()).pause = false;
}

}  // namespace app
