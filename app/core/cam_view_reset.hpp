// Fits a view of the screen to the display: never less than the 960 x 1440 canvas, the
// display's aspect ratio, centred on the screen. Five frames later, the bottom inset.
#pragma once

#include "runtime/fields.hpp"
#include "runtime/instance.hpp"

namespace rt {
class World;
}

namespace app {

// `banner_h` from the ad network, for the display as it is now.
void read_banner(rt::World& w);

class cam_view_reset : public rt::Instance {
    RT_OBJECT(cam_view_reset)
    RT_FIELDS((double, base_w, 960), (double, base_h, 1440), (double, disp_w, 0), (double, disp_h, 0),
              (double, aspect, 0), (double, view_width, 0), (double, view_height, 0), (double, port_w, 0),
              (double, port_h, 0))

    enum Slot : int { inset = 0 };  // the bottom inset, once the banner has been measured

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

}  // namespace app
