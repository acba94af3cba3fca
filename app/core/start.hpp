// The launch: fills GlobalState from the stored files, counts the launch, and routes when
// the end of the ad set-up chain has asked it to.
#pragma once

#include <string>

#include "runtime/fields.hpp"
#include "runtime/instance.hpp"
#include "runtime/world.hpp"

namespace app {

class start : public rt::Instance {
    RT_OBJECT(start)
    RT_FIELDS((double, _help, 0))  // stored help flag, rate.ini help/show

    enum Slot : int { leave = 0 };  // leaves for the first screen, or shows the no-network notice

    // Leaves the launch screen in `frames` frames.
    void leave_in(double frames) { timer[leave] = frames; }

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;

    // Where a launch with a network goes, from the launch's bookkeeping.
    static rt::ScreenId route(double help_flag, double rate_count, const std::string& update);
};

}  // namespace app
