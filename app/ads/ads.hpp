// The ad network's set-up on the launch screen, the seconds counter of the interstitial
// pacing, and the interstitial gate of the screens between practices.
#pragma once

#include <string>

#include "runtime/fields.hpp"
#include "runtime/instance.hpp"

namespace app {

class ads : public rt::Instance {
    RT_OBJECT(ads)
    RT_FIELDS((std::string, APP_ID, {}), (std::string, BANNER_ID, {}), (std::string, INTERSTITIAL_ID, {}))

    // The set-up chain, one slot after another.
    enum Slot : int {
        set_up = 0,      // the ids for the OS, the network and its two units
        load = 1,        // the first interstitial and the banner
        measure = 2,     // the banner's height, once it shows
        let_start = 3,   // the launch may leave
    };

    void on_create() override { timer[set_up] = 1; }
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

class ads_counter : public rt::Instance {
    RT_OBJECT(ads_counter)
public:
    static constexpr double kMax = 65;

    enum Slot : int {
        second = 0,   // counts one second of ads_counter, up to kMax
        recheck = 1,  // away from the launch and main menu: requests an interstitial not yet loaded
        settle = 2,   // then waits for the banner
        measure = 3,  // and measures it again
    };

    // Counts the next second from now.
    void restart_second() { timer[second] = 1; }

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw&) override {}
};

class ads_show_Int : public rt::Instance {
    RT_OBJECT(ads_show_Int)
    RT_FIELDS((bool, _holds_pause, false))  // this gate set `pause` and must clear it

    static constexpr double kThreshold = 60;

    enum Slot : int { show = 0 };  // shows the interstitial, a second after its notice

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw&) override {}
    // Leaving the screen while the gate holds `pause` must not leave the next screens dead.
    void on_cleanup() override;
};

}  // namespace app
