// The gold kind (3, Sacral): which of three cases holds the gold?
#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/world.hpp"

namespace app {

void set_up_gold(int_quiz& q) {
    q.hide_answer(3);
    q.put<gold>(q.x, q.y + 64);
    for (int i = 0; i < 3; ++i) q.put<int_bcase>(q.x - 210 + 210 * i, q.panel_y(564));
}

void gold::on_create() { sprite = spr("spr_gold"); }

void int_bcase::on_create() { place(spr("spr_bcase"), 0); }

void int_bcase::reveal(bool hit) { image_index = hit ? 1 : 2; }

}  // namespace app
