// The base of every object: plain public fields the app reads and assigns directly, and
// virtual handlers that are empty by default.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/assets.hpp"
#include "runtime/core.hpp"

namespace rt {

class World;

// Timer slots per instance; a handler learns which slot fired.
inline constexpr int kTimerSlots = 12;
class Draw;
class Fields;

struct RoutePoint {
    double x, y;
};

// Where a route is at some distance along it.
struct RouteSample {
    double x = 0, y = 0;    // the point, in the route's own coordinates
    double dx = 0, dy = 0;  // the segment there, first to second point; 0, 0 when it has no length
};

// A polyline followed at a speed; points are relative to where following starts. The
// cumulative lengths are kept with the points, so following never measures the route again.
class Route {
public:
    Route() = default;
    explicit Route(std::vector<RoutePoint> points);

    const std::vector<RoutePoint>& points() const { return points_; }
    double length() const { return along_.empty() ? 0 : along_.back(); }
    // The point at distance d, clamped to the route's ends. Needs at least two points.
    RouteSample at(double d) const;

private:
    std::vector<RoutePoint> points_;
    std::vector<double> along_;  // along_[i]: distance from the first point to point i
};

enum class RouteEnd : std::uint8_t { stop, restart, reverse };

// An axis-aligned rectangle in screen units, left/top to right/bottom.
struct Rect {
    double x1, y1, x2, y2;
};

class Instance {
public:
    virtual ~Instance() = default;

    double x = 0, y = 0, depth = 0;
    SpriteId sprite = kNoSprite;
    double image_index = 0, image_speed = 1;
    double image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
    Colour image_blend = c_white;
    bool visible = true;
    double speed = 0, direction = 0;  // units per frame; degrees, counter-clockwise, y down

    // Route following: started with follow_route().
    std::shared_ptr<const Route> route;
    double route_pos = 0;    // distance travelled along the route
    double route_speed = 0;  // units per frame
    RouteEnd route_end = RouteEnd::stop;
    double route_x0 = 0, route_y0 = 0;  // where the route is anchored

    double timer[kTimerSlots] = {};  // frames; 0 = idle

    int creation_number = 0;  // 1-based among the live instances of its object when created
    std::uint64_t serial = 0; // global creation order

    World& world() const { return *world_; }
    bool alive() const { return !destroyed_; }

    // This world's sprite and font by name.
    SpriteId spr(std::string_view name) const;
    FontId font(std::string_view name) const;

    void follow_route(std::shared_ptr<const Route> r, double spd, RouteEnd end);

    virtual std::string_view object_name() const = 0;
    // Lists the object's own named fields for the driver's `state` line.
    virtual void fields(Fields&) const {}

    virtual void on_create() {}
    virtual void on_step() {}
    virtual void on_timer(int /*slot*/) {}
    virtual void on_press() {}
    virtual void on_release() {}
    virtual void on_release_anywhere(double /*x*/, double /*y*/) {}
    virtual void on_held_anywhere(double /*x*/, double /*y*/) {}
    virtual void on_key_release(Key) {}
    virtual void on_draw(Draw& d) { draw_self(d); }
    virtual void on_cleanup() {}

    void draw_self(Draw& d);
    // The image rectangle (sprite size x scale, around the origin), for touch.
    bool contains(double px, double py) const;
    // A control answers a finger on its image; pictures and controllers are not controls.
    virtual bool is_control() const { return false; }
    // Where a finger reaches this instance, for layout checks: a control's image rectangle. An
    // object that answers releases anywhere in zones of its own lists those instead.
    virtual void touch_areas(std::vector<Rect>& out) const;
    double sprite_width() const;   // scaled
    double sprite_height() const;  // scaled

private:
    friend class World;
    World* world_ = nullptr;
    bool destroyed_ = false;
    std::uint16_t due_ = 0;  // timer slots that reached 0 in this frame's count-down
    std::uint32_t kind_ = 0; // dense index of the dynamic type, for each/count
};

}  // namespace rt

// In a class body: names the object for state output and the object registry.
#define RT_OBJECT(name)                                                  \
public:                                                                  \
    static constexpr std::string_view kName = #name;                     \
    std::string_view object_name() const override { return kName; }     \
                                                                         \
private:
