/*
 * Holds the car, gold, card and thief questions: the hidden objects and the controls that answer
 * them. The car and the card draw their hidden choice at random on creation. A control's hits()
 * compares it with the hidden choice, and its reveal() shows the outcome on its own frame or arms
 * a timer on the hidden object, which then drives, turns or runs. Movements advance one step a
 * frame by a timer that arms itself again, and end when it does not.
 */
#include <cmath>
#include <numbers>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/world.hpp"

namespace app {

// --- car

namespace {
// Up the road's stem, a quarter turn of radius 200, then out to the end of the branch;
// sign -1 turns left, +1 right. Matches the road drawn by spr_road.
std::shared_ptr<const rt::Route> make_route(double sign) {
    std::vector<rt::RoutePoint> points = {{0, 0}, {0, -120}};
    for (int a = 10; a <= 90; a += 10) {
        // At 90 degrees the arc ends at (sign * 200, -320), level with the branch's end, so the
        // last leg runs flat.
        const double t = a * std::numbers::pi / 180;
        points.push_back({sign * (200 - 200 * std::cos(t)), -120 - 200 * std::sin(t)});
    }
    points.push_back({sign * 380, -320});
    return std::make_shared<const rt::Route>(std::move(points));
}
}  // namespace

std::shared_ptr<const rt::Route> car_route(int path) {
    // Both routes are built once, on the first call, and then shared; a path other than 0 gives
    // the right turn.
    static const auto left = make_route(-1), right = make_route(1);
    return path == 0 ? left : right;
}

void car::fields(rt::Fields& f) const {
    f.add("_path", _path);
    f.add("direction", direction);
}

void car::on_create() {
    const rt::SpriteId s = spr("spr_car");
    sprite = s;
    _path = world().random().irange(0, 1);
    direction = 90;
}

// Heading up is direction 90 and needs no turn; a car heading right, direction 0, is turned by
// -90.
void car::on_step() { image_angle = direction - 90; }

void car::on_timer(int slot) {
    if (slot == 0) follow_route(car_route(static_cast<int>(_path)), 5, rt::RouteEnd::stop);
}

void intu_arrow::on_create() {
    const rt::SpriteId s = spr("spr_arrow_btn");
    sprite = s;
    image_index = 0;
}

// Compares the arrow's fixed way with the car's drawn one, without ans_box; with no car the answer
// is a miss.
bool intu_arrow::hits() const {
    const car* c = world().first<car>();
    return c && c->_path == path();
}

void intu_arrow::reveal(bool hit) {
    // The car leaves on its own path 10 frames later, hit or miss, so a wrong arrow still lets the
    // user see the right way.
    if (car* c = world().first<car>()) c->timer[0] = 10;
    image_index = hit ? 1 : 2;
}

void intu_arrow::on_draw(rt::Draw& d) {
    if (press) draw_halo(d);
    draw_self(d);
    d.sprite(glyph(), 0, x, y);
}

rt::SpriteId intu_left::glyph() const {
    const rt::SpriteId s = spr("spr_left");
    return s;
}

rt::SpriteId intu_right::glyph() const {
    const rt::SpriteId s = spr("spr_right");
    return s;
}

// --- gold

void gold::on_create() {
    const rt::SpriteId s = spr("spr_gold");
    sprite = s;
}

void int_bcase::on_create() {
    const rt::SpriteId s = spr("spr_bcase");
    place(s, 0);
}

void int_bcase::reveal(bool hit) { image_index = hit ? 1 : 2; }

// --- card

void turn_card(rt::Instance& c, int slot, double face) {
    if (slot == 0) {
        if (rt::approx_gt(c.image_xscale, 0)) {
            c.image_xscale -= 0.05;
            // Repeated steps of 0.05 leave a rounding residue, so a width close to 0 is set to
            // exactly 0.
            if (rt::approx_eq(c.image_xscale, 0)) c.image_xscale = 0;
            c.timer[0] = 1;
        } else {
            c.timer[1] = 1;
        }
    } else if (slot == 1) {
        // The face changes while the width is 0, so the swap is not seen.
        c.image_index = face;
        if (rt::approx_lt(c.image_xscale, 1)) {
            c.image_xscale += 0.1;
            if (rt::approx_eq(c.image_xscale, 1)) c.image_xscale = 1;
            c.timer[1] = 1;
        }
    }
}

void card::on_create() {
    const rt::SpriteId s = spr("spr_card");
    sprite = s;
    image_index = 0;
    _my_img_index = world().random().irange(1, 4);
}

void card_ans::fields(rt::Fields& f) const {
    quiz_item::fields(f);
    f.add("_num", _num);
    f.add("_ans_given", _ans_given);
    f.add("image_xscale", image_xscale);
}

void card_ans::on_create() {
    const rt::SpriteId s = spr("spr_card");
    sprite = s;
    image_index = 0;
    image_xscale = 1;
    _ans_given = false;
    _num = creation_number;
    timer[0] = 1;
}

bool card_ans::hits() const {
    const card* c = world().first<card>();
    // Compares the frame on show, not _num: a card still on frame 0 cannot match a hidden face of
    // 1 to 4.
    return c && image_index == c->_my_img_index;
}

void card_ans::reveal(bool) {
    // Lets on_draw() tint the card; press alone must not give the result away.
    _ans_given = true;
    if (card* c = world().first<card>()) c->timer[0] = 1;
}

void card_ans::on_draw(rt::Draw& d) {
    if (press && _ans_given) {
        draw_halo(d);
        const rt::Colour tint = state(world()).ans_result ? rt::c_lime : rt::Colour{255, 70, 70};
        d.sprite_ext(sprite, _num, x, y, 1, 1, 0, tint, 1);
    } else {
        draw_self(d);
    }
}

// --- thief

namespace {
const char* person_name(double index) {
    static const char* names[] = {"Thief", "King", "Queen", "Sipahi", "Joker"};
    const int i = static_cast<int>(index);
    return (i >= 1 && i <= 5) ? names[i - 1] : "";
}
}  // namespace

void thief::on_create() {
    const rt::SpriteId s = spr("spr_thief");
    sprite = s;
    image_index = 1;
    _run = true;
}

void thief::on_timer(int slot) {
    // A caught thief has _run false, so the timer neither moves him nor arms itself again.
    if (slot == 0 && _run && x > state(world()).view_x - 300) {
        x -= 15;
        timer[0] = 1;
    }
}

void thief::on_draw(rt::Draw& d) {
    draw_self(d);
    if (!_run) d.sprite_ext(sprite, 0, x, y, 1, 1, 0, rt::c_white, 0.9);
}

void thief_ans::fields(rt::Fields& f) const {
    quiz_item::fields(f);
    f.add("_num", _num);
    f.add("_my_index", _my_index);
    f.add("_txt", _txt);
    f.add("_draw_txt", _draw_txt);
}

void thief_ans::on_create() {
    const rt::SpriteId s = spr("spr_thief_cars");
    sprite = s;
    const GlobalState& g = state(world());
    x = g.view_x + g.view_w + 350;
    _draw_txt = false;
    _num = creation_number;
    const auto i = static_cast<std::size_t>(_num) - 1;
    // A place of 0 wraps round to the largest size_t, so this one test catches it as well as a
    // place past the end; both give index 0 and an empty name.
    _my_index = i < g.list_num.size() ? g.list_num[i] : 0;
    _txt = person_name(_my_index);
    image_index = _num;
    // Spaces the cars 70 frames apart: place 1 starts after 1 frame, place 2 after 71, place 5
    // after 281.
    timer[1] = _num * 70 - 69;
}

void thief_ans::on_timer(int slot) {
    // Returning without arming a timer freezes the car where it stands.
    if (!_can_press) return;
    const GlobalState& g = state(world());
    if (slot == 1) {
        if (x > world().screen_width() / 2) {
            x -= 15;
            timer[1] = 1;
        } else {
            timer[2] = 1;
        }
    } else if (slot == 2) {
        if (x > g.view_x - sprite_width()) {
            x -= 15;
            timer[2] = 1;
        } else {
            // Past the left edge the car returns to its start and waits 250 frames, so the parade
            // repeats until a choice is made.
            x = g.view_x + g.view_w + 350;
            timer[1] = 250;
        }
    }
}

void thief_ans::on_press() {
    if (!_can_press) return;
    press = true;
    _draw_txt = true;
    // Stops the whole parade, this car included, and bars a second choice.
    world().each<thief_ans>([](thief_ans& t) { t._can_press = false; });
}

void thief_ans::reveal(bool hit) {
    thief* t = world().first<thief>();
    if (!t) return;
    // Must be cleared before the timer fires, or a caught thief would take a step.
    if (hit) t->_run = false;
    t->timer[0] = 1;
}

void thief_ans::on_draw(rt::Draw& d) {
    const rt::SpriteId road = spr("spr_road2");
    const rt::SpriteId person = spr("spr_thief");
    const GlobalState& g = state(world());
    const double mid = world().screen_width() / 2;
    // The road is shared, so only the car in place 5 draws it.
    if (_num == 5) draw_sprite_3part_h(d, road, 0, mid, y + 64, g.view_w);
    d.sprite(sprite, _num, x, y);
    if (press) d.sprite(person, _my_index, x, y - 64);
    if (_draw_txt) {
        draw_30(d);
        draw_text_outline(d, x <= mid ? x + 160 : x - 160, y - 160, _txt, rt::c_yellow, rt::c_black, 1);
    }
}

}  // namespace app
