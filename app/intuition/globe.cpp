// The globe kind (6, Throat): which of six switches lights the globe?
#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/world.hpp"

namespace app {

void set_up_globe(int_quiz& q) {
    q.hide_answer(6);
    q.put<bulb>(q.x, q.y + 32);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) q.put<switch_>(q.x - 170 + 170 * i, q.panel_y(464 + 170 * j));
}

void bulb::on_create() {
    sprite = spr("spr_bulb");
    image_index = 0;
}

void bulb::on_timer(int slot) {
    if (slot == light) image_index = 1;
}

void switch_::on_create() { place(spr("spr_switch"), 0); }

// A miss leaves the globe dark and does not show the right switch.
void switch_::reveal(bool hit) {
    image_index = hit ? 1 : 2;
    if (hit)
        if (bulb* b = world().first<bulb>()) b->switch_on();
}

}  // namespace app
