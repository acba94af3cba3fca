// The launch: fills GlobalState from the stored files, counts the launch, and routes when
// its timer 0 fires (armed by the end of the ad set-up chain).
#pragma once

#include <string>

#include "runtime/fields.hpp"
#include "runtime/instance.hpp"
#include "runtime/world.hpp"

namespace app {

class start : public rt::Instance {
    RT_OBJECT(start)
    RT_FIELDS((double, _help, 0))  // stored help flag, rate.ini help/show

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;

    // Where a launch with a network goes, from the launch's bookkeeping.
    static rt::ScreenId route(double help_flag, double rate_count, const std::string& update);
};

}  // namespace app
