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

    void on_create() override { timer[0] = 1; }
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

class ads_counter : public rt::Instance {
    RT_OBJECT(ads_counter)
public:
    static constexpr double kMax = 65;
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw&) override {}
};

class ads_show_Int : public rt::Instance {
    RT_OBJECT(ads_show_Int)
    RT_FIELDS((bool, _holds_pause, false))  // this gate set `pause` and must clear it

    static constexpr double kThreshold = 60;
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw&) override {}
    // Leaving the screen while the gate holds `pause` must not leave the next screens dead.
    void on_cleanup() override;
};

}  // namespace app
