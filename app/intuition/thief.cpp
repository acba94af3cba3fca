// The thief kind (5, Heart): catch the thief among five passing cars.
#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {

const char* person_name(double index) {
    static const char* names[] = {"Thief", "King", "Queen", "Sipahi", "Joker"};
    const int i = static_cast<int>(index);
    return (i >= 1 && i <= 5) ? names[i - 1] : "";
}

// Units a frame that the thief and the cars move.
constexpr double kStep = 15;
// Frames a car waits off screen before it passes again.
constexpr double kPassAgain = 250;

}  // namespace

void set_up_thief(int_quiz& q) {
    refill(state(q.world()).list_num, 1, 5, q.world().random());
    q.put<thief>(q.x, q.y + 48);
    for (int i = 0; i < 5; ++i) q.put<thief_ans>(q.x - 210 + 210 * i, q.panel_y(544));
}

// --- thief

void thief::on_create() {
    sprite = spr("spr_thief");
    image_index = 1;
    _run = true;
}

void thief::answered(bool caught) {
    if (caught) _run = false;
    timer[run_off] = 1;
}

void thief::on_timer(int slot) {
    if (slot == run_off && _run && x > state(world()).view_x - 300) {
        x -= kStep;
        timer[run_off] = 1;
    }
}

void thief::on_draw(rt::Draw& d) {
    draw_self(d);
    if (!_run) d.sprite_ext(sprite, 0, x, y, 1, 1, 0, rt::c_white, 0.9);
}

// --- thief_ans

// Each car waits beyond the right edge; they set off 70 frames apart.
void thief_ans::on_create() {
    sprite = spr("spr_thief_cars");
    const GlobalState& g = state(world());
    x = g.view_x + g.view_w + 350;
    _draw_txt = false;
    _num = creation_number;
    const auto i = static_cast<std::size_t>(_num) - 1;
    _my_index = i < g.list_num.size() ? g.list_num[i] : 0;
    _txt = person_name(_my_index);
    image_index = _num;
    timer[to_centre] = _num * 70 - 69;
}

// The car stops for one frame at the centre, then drives on; the parade ends with a press.
void thief_ans::on_timer(int slot) {
    if (!_can_press) return;
    const GlobalState& g = state(world());
    if (slot == to_centre) {
        if (x > world().screen_width() / 2) {
            x -= kStep;
            timer[to_centre] = 1;
        } else {
            timer[off_left] = 1;
        }
    } else if (slot == off_left) {
        if (x > g.view_x - sprite_width()) {
            x -= kStep;
            timer[off_left] = 1;
        } else {
            x = g.view_x + g.view_w + 350;
            timer[to_centre] = kPassAgain;
        }
    }
}

// A press on any car stops all five and shows who rides in it.
void thief_ans::on_press() {
    if (!_can_press) return;
    press = true;
    _draw_txt = true;
    world().each<thief_ans>([](thief_ans& t) { t._can_press = false; });
}

void thief_ans::reveal(bool hit) {
    if (thief* t = world().first<thief>()) t->answered(hit);
}

void thief_ans::on_draw(rt::Draw& d) {
    const rt::SpriteId road = spr("spr_road2");
    const rt::SpriteId person = spr("spr_thief");
    const GlobalState& g = state(world());
    const double mid = world().screen_width() / 2;
    if (_num == 5) draw_sprite_3part_h(d, road, 0, mid, y + 64, g.view_w);
    d.sprite(sprite, _num, x, y);
    if (press) d.sprite(person, _my_index, x, y - 64);
    if (_draw_txt) {
        draw_30(d);
        draw_text_outline(d, x <= mid ? x + 160 : x - 160, y - 160, _txt, rt::c_yellow, rt::c_black, 1);
    }
}

}  // namespace app
