// The car kind (2, Root): which way will the car turn at the fork?
#include <cmath>
#include <numbers>

#include "app/core/global_state.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/draw.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {

// Up the road's stem, a quarter turn of radius 200, then out to the end of the branch;
// sign -1 turns left, +1 right. Matches the road drawn by spr_road.
std::shared_ptr<const rt::Route> make_route(double sign) {
    std::vector<rt::RoutePoint> points = {{0, 0}, {0, -120}};
    for (int a = 10; a <= 90; a += 10) {
        const double t = a * std::numbers::pi / 180;
        points.push_back({sign * (200 - 200 * std::cos(t)), -120 - 200 * std::sin(t)});
    }
    points.push_back({sign * 380, -320});
    return std::make_shared<const rt::Route>(std::move(points));
}

// Frames from the answer to the car setting off.
constexpr double kDriveDelay = 10;

}  // namespace

void set_up_car(int_quiz& q) {
    q.put<intu_left>(q.x - 150, q.y + 32);
    q.put<intu_right>(q.x + 150, q.y + 32);
    q.put<car>(q.x, q.panel_y(732));
}

// The routes are the same for every world and never change.
std::shared_ptr<const rt::Route> car_route(int path) {
    static const auto left = make_route(-1), right = make_route(1);
    return path == 0 ? left : right;
}

// --- car

void car::fields(rt::Fields& f) const {
    f.add("_path", _path);
    f.add("direction", direction);
}

void car::on_create() {
    sprite = spr("spr_car");
    _path = world().random().irange(0, 1);
    direction = 90;
}

// The car's image points up; it turns with its direction along the route.
void car::on_step() { image_angle = direction - 90; }

void car::on_timer(int slot) {
    if (slot == drive) follow_route(car_route(static_cast<int>(_path)), 5, rt::RouteEnd::stop);
}

// --- intu_arrow, intu_left, intu_right

void intu_arrow::on_create() {
    sprite = spr("spr_arrow_btn");
    image_index = 0;
}

bool intu_arrow::hits() const {
    const car* c = world().first<car>();
    return c && c->_path == path();
}

// Whichever arrow is chosen, the car drives its hidden way.
void intu_arrow::reveal(bool hit) {
    if (car* c = world().first<car>()) c->drive_in(kDriveDelay);
    image_index = hit ? 1 : 2;
}

void intu_arrow::on_draw(rt::Draw& d) {
    if (press) draw_halo(d);
    draw_self(d);
    d.sprite(glyph(), 0, x, y);
}

rt::SpriteId intu_left::glyph() const { return spr("spr_left"); }

rt::SpriteId intu_right::glyph() const { return spr("spr_right"); }

}  // namespace app
