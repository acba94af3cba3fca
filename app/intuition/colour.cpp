// The colour kind (7, Third Eye): which of seven tiles has the hidden colour?
#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/draw.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {
// spr_num's plain tile, which the colour kind tints.
constexpr double kTile = 3;
}  // namespace

// The asked colour is the one dealt to the tile in place ans_box; a row of four over three.
void set_up_colour(int_quiz& q) {
    GlobalState& g = state(q.world());
    q.hide_answer(7);
    refill(g.list_num, 1, 7, q.world().random());
    q._num = g.list_num[static_cast<std::size_t>(g.ans_box) - 1];
    g.ans_num = q._num;
    g.color = question_colour(static_cast<int>(q._num));
    q._ans_color = rt::c_grey;
    q.put<color_quiz>(q.x, q.y + 32);
    for (int i = 0; i < 4; ++i) q.put<color_ans>(q.x - 256 + 170 * i, q.panel_y(464));
    for (int j = 0; j < 3; ++j) q.put<color_ans>(q.x - 170 + 170 * j, q.panel_y(634));
}

rt::Colour question_colour(int n) {
    static const rt::Colour c[] = {rt::c_red,  rt::c_orange, rt::c_yellow,  rt::c_lime,
                                   rt::c_aqua, {150, 0, 255}, {255, 0, 255}};
    return (n >= 1 && n <= 7) ? c[n - 1] : rt::c_black;
}

rt::Colour tile_colour(int n) { return n == 7 ? rt::Colour{255, 20, 255} : question_colour(n); }

// The hidden tile stays grey until the commit uncovers the asked colour.
void color_quiz::on_draw(rt::Draw& d) {
    const int_quiz* q = quiz_ctl(world());
    d.sprite_ext(spr("spr_num"), kTile, x, y + 32, 1, 1, 0, q ? q->_ans_color : rt::c_grey, 1);
}

void color_ans::on_create() {
    place(spr("spr_num"), kTile);
    timer[deal] = 1;
}

void color_ans::on_timer(int slot) {
    if (slot != deal) return;
    _ans_num = dealt();
    _my_col = tile_colour(static_cast<int>(_ans_num));
}

void color_ans::on_draw(rt::Draw& d) {
    if (press) draw_halo(d);
    d.sprite_ext(sprite, kTile, x, y, 1, 1, 0, _my_col, 1);
}

}  // namespace app
