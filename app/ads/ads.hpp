// The ad network's set-up on the launch screen, the seconds counter of the interstitial
// pacing, and the interstitial gate of the screens between practices.
#pragma once

#include <string>

#include "runtime/instance.hpp"

namespace app {

class ads : public rt::Instance {
    RT_OBJECT(ads)
public:
    std::string APP_ID, BANNER_ID, INTERSTITIAL_ID;
    void on_create() override { timer[0] = 1; }
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
    void fields(rt::Fields& f) const override;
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
public:
    static constexpr double kThreshold = 60;
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw&) override {}
    // Leaving the screen while the gate holds `pause` must not leave the next screens dead.
    void on_cleanup() override;
    void fields(rt::Fields& f) const override;

private:
    bool _holds_pause = false;
};

}  // namespace app
