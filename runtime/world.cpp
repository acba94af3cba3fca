/*
 * Drives an app frame by frame: countdowns and queued input become handler calls, then positions
 * and sub-images advance and the draw list is rebuilt. Timer, input and step handlers run inside
 * pass, which lets them create, destroy or ask for another screen while the list is walked.
 * Destroying sets a flag and sweep frees the object later; screen changes and the app's end wait
 * in pending fields until settle applies them. A changed epoch_ tells a running loop that the
 * instances it was walking are gone. The route and geometry code at the end serves movement, hit
 * tests and drawing.
 */
#include "runtime/world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <typeindex>
#include <unordered_map>

namespace rt {

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
}  // namespace


World::World(Services s) : services_(s) { draw_.set_assets(&assets_); }

World::~World() {
    // Tear-down without clean-up handlers: the process or test is ending, not the app.
    instances_.clear();
    systems_.clear();
}

void World::add_screen(Screen s) {
    // The id is the index, so a gap is filled with default screens: adding id 3 to an empty list
    // makes four entries.
    if (s.id >= static_cast<ScreenId>(screens_.size())) screens_.resize(static_cast<std::size_t>(s.id) + 1);
    screens_[static_cast<std::size_t>(s.id)] = std::move(s);
}

const Screen& World::screen_def(ScreenId id) const { return screens_.at(static_cast<std::size_t>(id)); }

ScreenId World::screen_by_name(std::string_view name) const {
    for (const auto& s : screens_)
        if (s.name == name) return s.id;
    return kNoScreen;
}

std::string_view World::screen_name(ScreenId id) const {
    if (id < 0 || id >= static_cast<ScreenId>(screens_.size())) return "";
    return screens_[static_cast<std::size_t>(id)].name;
}

double World::screen_width() const { return screen_ == kNoScreen ? 960 : screen_def(screen_).width; }
double World::screen_height() const { return screen_ == kNoScreen ? 1440 : screen_def(screen_).height; }

void World::go_to(ScreenId s) {
    // An id out of range is ignored. A later request replaces an earlier one, and asking for the
    // current screen restarts it.
    if (s >= 0 && s < static_cast<ScreenId>(screens_.size())) pending_screen_ = s;
}

void World::end_app() { pending_end_ = true; }

void World::start(ScreenId s) {
    change_screen(s);
    // Creation handlers of the first screen may already have asked for another screen or the end.
    settle();
}

void World::adopt(std::unique_ptr<Instance> p, double x, double y, double depth) {
    Instance* in = p.get();
    in->world_ = this;
    in->x = x;
    in->y = y;
    in->depth = depth;
    in->serial = ++serial_;
    // The dynamic type picks the kind. A type seen before keeps its index; with two kinds known, a
    // new one gets index 2.
    auto [kind, added] = kinds_.try_emplace(std::type_index(typeid(*in)), static_cast<std::uint32_t>(kinds_.size()));
    in->kind_ = kind->second;
    if (in->kind_ >= live_.size()) live_.resize(in->kind_ + 1, 0);
    // Counts the live instances of this kind including this one, so numbers can recur: with three
    // live and one destroyed, the next is number 3 again.
    in->creation_number = ++live_[in->kind_];
    instances_.push_back(std::move(p));
    // Runs last, so the handler sees a placed, numbered instance that searches of the world can
    // find. It may create more: the list can reallocate, but the instances themselves stay put.
    in->on_create();
}

void World::destroy(Instance* inst) {
    if (inst && inst->world_ == this) mark_destroyed(*inst);
}

void World::mark_destroyed(Instance& in) {
    // A repeated destroy stops here, also one made from the clean-up handler itself, because the
    // flag is set before that handler runs. The live count thus falls once per instance.
    if (in.destroyed_) return;
    in.destroyed_ = true;
    --live_[in.kind_];
    ++doomed_;
    in.on_cleanup();
}

void World::sweep() {
    if (doomed_ == 0) return;
    // The draw order holds pointers: drop the doomed ones before they are freed.
    std::erase_if(order_, [](const DrawItem& d) { return d.inst->destroyed_; });
    // Shrinks the ordered prefix by its doomed members, which must happen while instances_ still
    // holds them. With ordered_ 5 and indices 1 and 6 doomed, it becomes 4. The bound is copied
    // because ordered_ changes inside the loop.
    for (std::size_t i = 0, n = ordered_; i < n; ++i) ordered_ -= instances_[i]->destroyed_ ? 1 : 0;
    std::erase_if(instances_, [](const std::unique_ptr<Instance>& p) { return p->destroyed_; });
    doomed_ = 0;
}

void World::clear_all() {
    // Clean-up handlers may create instances; indices stay valid where iterators would not.
    for (std::size_t i = 0; i < instances_.size(); ++i) mark_destroyed(*instances_[i]);
    instances_.clear();
    order_.clear();
    ordered_ = 0;
    doomed_ = 0;
    std::fill(live_.begin(), live_.end(), 0);
}

ParticleSystem* World::create_particle_system(double depth) {
    auto ps = std::make_unique<ParticleSystem>();
    ps->depth = depth;
    ps->set_random(services_.random);
    ps->set_assets(&assets_);
    // The list holds owning pointers, so the address handed out survives growth. Systems are not
    // tied to a screen: clear_all leaves them alone.
    systems_.push_back(std::move(ps));
    return systems_.back().get();
}

void World::destroy_particle_system(ParticleSystem* ps) {
    std::erase_if(systems_, [ps](const std::unique_ptr<ParticleSystem>& p) { return p.get() == ps; });
}

void World::change_screen(ScreenId s) {
    // Raised before any clean-up runs, so a loop still on the stack can tell that its list was
    // replaced.
    ++epoch_;
    clear_all();  // the old screen's clean-up handlers, in creation order
    screen_ = s;
    if (services_.device) services_.device->screen_starting();
    for (const Placement& pl : screen_def(s).placements) {
        adopt(pl.make(), pl.x, pl.y, pl.depth);
        // An end request cuts the creation short. A request for another screen does not: the
        // placements are all created first, then settle moves on.
        if (pending_end_) break;
    }
}

void World::shutdown() {
    end_app();
    settle();
}

void World::settle() {
    while (!ended_ && pending()) apply_pending();
}

void World::apply_pending() {
    if (ended_) return;
    // The end takes precedence and drops a waiting screen change. A screen requested by a clean-up
    // handler here is not entered, since ended_ stops settle.
    if (pending_end_) {
        pending_end_ = false;
        pending_screen_ = kNoScreen;
        ++epoch_;
        clear_all();
        ended_ = true;
        return;
    }
    if (pending_screen_ != kNoScreen) {
        ScreenId s = pending_screen_;
        // Cleared before the change, so that a request made by a clean-up or creation handler is
        // kept for settle's next turn.
        pending_screen_ = kNoScreen;
        change_screen(s);
    }
}

template <class F>
void World::pass(F&& f) {
    if (ended_) return;
    const std::uint64_t epoch = epoch_;
    const std::size_t n = instances_.size();  // instances created in this pass wait for the next
    // The second bound guards against a list that became shorter during the pass.
    for (std::size_t i = 0; i < n && i < instances_.size(); ++i) {
        Instance* in = instances_[i].get();
        if (in->destroyed_) continue;
        f(*in);
        // Applying the request frees the old instances, including the one just handled, so the
        // pass must stop without touching them.
        if (pending()) {
            settle();
            return;
        }
        if (epoch != epoch_) return;
    }
    sweep();
}

void World::queue_press(double x, double y) { input_.push_back({Input::press, x, y, Key::back}); }
void World::queue_move(double x, double y) { input_.push_back({Input::move, x, y, Key::back}); }
void World::queue_release(double x, double y) { input_.push_back({Input::release, x, y, Key::back}); }
void World::queue_key(Key k) { input_.push_back({Input::key, 0, 0, k}); }

void World::frame() {
    if (ended_ || screen_ == kNoScreen) return;
    ++frame_count_;
    timers();
    input();
    step();
    // The passes above may have ended the app, and motion, animation and drawing do not check for
    // that themselves.
    if (ended_) return;
    motion();
    animation();
    draw_all();
    settle();  // a screen change or app end asked for while drawing
    sweep();
}

// Every instance counts down first, then the due slots run in ascending order: a slot armed
// by a timer handler this frame waits its full count.
void World::timers() {
    for (auto& p : instances_) {
        Instance& in = *p;
        if (in.destroyed_) continue;
        std::uint16_t due = 0;
        for (int s = 0; s < kTimerSlots; ++s) {
            // A slot at 0 or below is idle. A count of 3 goes to 2, 1, 0 and fires on the third
            // countdown.
            if (in.timer[s] > 0) {
                in.timer[s] -= 1;
                if (in.timer[s] <= 0) {
                    in.timer[s] = 0;
                    // One bit per slot, so kTimerSlots must not exceed 16. Slots 0 and 3 falling
                    // due together give 9.
                    due = static_cast<std::uint16_t>(due | (1u << s));
                }
            }
        }
        in.due_ = due;
    }
    pass([this](Instance& in) {
        for (int s = 0; s < kTimerSlots && in.due_ != 0; ++s) {
            const auto bit = static_cast<std::uint16_t>(1u << s);
            if (!(in.due_ & bit)) continue;
            in.due_ = static_cast<std::uint16_t>(in.due_ & ~bit);
            if (in.timer[s] != 0) continue;  // re-armed by an earlier handler this frame
            in.on_timer(s);
            // Once the instance is destroyed or a screen change waits, its remaining due slots are
            // not run.
            if (!in.alive() || pending()) return;
        }
    });
}

// The events queued since the last frame in order, then the held finger.
void World::input() {
    std::vector<Input> events;
    // Taking the whole queue first means that events queued by a handler wait for the next frame
    // and cannot disturb this loop.
    events.swap(input_);
    for (const Input& e : events) {
        if (ended_) return;
        deliver(e);
    }
    // Uses the last known position. A press and release within one frame leave the finger up, so
    // no held call follows.
    if (finger_down_) pass([&](Instance& in) { in.on_held_anywhere(finger_x_, finger_y_); });
}

void World::deliver(const Input& e) {
    switch (e.kind) {
        case Input::press:
            finger_down_ = true;
            finger_x_ = e.x;
            finger_y_ = e.y;
            pass([&](Instance& in) {
                // Overlapping instances all receive the press, in creation order, whatever their
                // depth.
                if (in.contains(e.x, e.y)) in.on_press();
            });
            break;
        case Input::move:
            finger_x_ = e.x;
            finger_y_ = e.y;
            break;
        case Input::release: {
            finger_down_ = false;
            finger_x_ = e.x;
            finger_y_ = e.y;
            const std::uint64_t epoch = epoch_;
            pass([&](Instance& in) {
                if (in.contains(e.x, e.y)) in.on_release();
            });
            // If a release handler changed the screen, the new screen's instances must not receive
            // the release that belonged to the old one.
            if (epoch == epoch_) pass([&](Instance& in) { in.on_release_anywhere(e.x, e.y); });
            break;
        }
        case Input::key:
            pass([&](Instance& in) { in.on_key_release(e.k); });
            break;
    }
}

void World::step() {
    pass([](Instance& in) { in.on_step(); });
}

void World::motion() {
    for (auto& p : instances_)
        if (!p->destroyed_) move(*p);
    // Particles step after the instances have moved.
    for (auto& ps : systems_) ps->step();
}

namespace {
// Moves route_pos on by route_speed and applies the end action at either end; true when a
// stop end is reached.
bool advance_on_route(Instance& in, double total) {
    in.route_pos += in.route_speed;
    const bool past_end = in.route_pos >= total;
    // A route starts at position 0, so being there counts as an end just when travelling
    // backwards.
    const bool before_start = in.route_pos <= 0 && in.route_speed < 0;
    if (!past_end && !before_start) return false;
    switch (in.route_end) {
        case RouteEnd::stop:
            in.route_pos = past_end ? total : 0;
            return true;
        case RouteEnd::restart:
            // A route of no length would make fmod return NaN. With length 100, position 103 wraps
            // to 3 and position -4 to 96.
            if (total <= 0)
                in.route_pos = 0;
            else if (past_end)
                in.route_pos = std::fmod(in.route_pos, total);
            else
                in.route_pos = total - std::fmod(-in.route_pos, total);
            return false;
        case RouteEnd::reverse:
            // The overshoot is dropped: at length 100 and speed 5, 98 becomes 100 and the next
            // frame gives 95.
            in.route_pos = past_end ? total : 0;
            in.route_speed = -in.route_speed;
            return false;
    }
    return false;
}
}  // namespace

void World::move(Instance& in) {
    if (!in.route) {
        if (in.speed != 0) {
            in.x += in.speed * std::cos(in.direction * kDegToRad);
            // Angles run counter-clockwise while y grows downwards, hence the minus: direction 90
            // at speed 5 takes 5 off y.
            in.y -= in.speed * std::sin(in.direction * kDegToRad);
        }
        return;
    }
    if (in.route->points().size() < 2) {  // nothing to follow
        in.route.reset();
        return;
    }
    // The result is acted on after the position is set, so a stopping instance lands on the end
    // point before it lets go of the route.
    const bool done = advance_on_route(in, in.route->length());
    const RouteSample at = in.route->at(in.route_pos);
    const RoutePoint& first = in.route->points().front();
    // The route is shifted so that its first point lies where the instance began. Begun at x 200
    // on a route whose first x is 10, a sample at 15 gives 205.
    in.x = in.route_x0 + at.x - first.x;
    in.y = in.route_y0 + at.y - first.y;
    if (at.dx != 0 || at.dy != 0) {
        // Heading along the direction of travel, counter-clockwise with y down, in [0, 360).
        const double dx = in.route_speed < 0 ? -at.dx : at.dx, dy = in.route_speed < 0 ? -at.dy : at.dy;
        in.direction = std::atan2(-dy, dx) / kDegToRad;
        // Straight down comes out of atan2 as -90 and becomes 270.
        if (in.direction < 0) in.direction += 360;
    }
    if (done) {
        in.route.reset();
        in.route_speed = 0;
    }
}

void World::animation() {
    for (auto& p : instances_) {
        Instance& in = *p;
        if (in.destroyed_ || in.image_speed == 0 || in.sprite == kNoSprite) continue;
        int frames = assets_.sprite_frames(in.sprite);
        if (frames <= 1) continue;
        in.image_index += in.image_speed;
        // Wrapping keeps the fraction, so the pace stays even: with 4 frames, 4.25 becomes 0.25,
        // and below zero -0.5 becomes 3.5.
        if (in.image_index >= frames) in.image_index = std::fmod(in.image_index, frames);
        if (in.image_index < 0) in.image_index = std::fmod(in.image_index, frames) + frames;
    }
}

namespace {
// Higher depth first; equal depth in creation order.
template <class Item>
bool draws_before(const Item& a, const Item& b) {
    return a.depth > b.depth || (a.depth == b.depth && a.serial < b.serial);
}
}  // namespace

void World::draw_all() {
    draw_.list().clear();
    // The order is kept across frames; depths rarely change, so a check usually suffices.
    for (; ordered_ < instances_.size(); ++ordered_) {
        Instance* in = instances_[ordered_].get();
        order_.push_back({in->depth, in->serial, in});
    }
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        // Depths are read afresh because handlers may have changed them. Each neighbouring pair in
        // the wrong order counts as a break.
        order_[i].depth = order_[i].inst->depth;
        if (i > 0 && draws_before(order_[i], order_[i - 1])) ++breaks;
    }
    // With few breaks an insertion sort has little to move; with many, a full sort is used.
    // Serials are unique, so both give the same order.
    if (breaks > 16) {
        std::sort(order_.begin(), order_.end(), draws_before<DrawItem>);
    } else if (breaks > 0) {
        for (std::size_t i = 1; i < order_.size(); ++i)
            for (std::size_t j = i; j > 0 && draws_before(order_[j], order_[j - 1]); --j)
                std::swap(order_[j], order_[j - 1]);
    }
    // Particle systems go under the instances of their own depth.
    system_order_.clear();
    for (auto& ps : systems_) system_order_.push_back(ps.get());
    // A stable sort keeps systems of equal depth in creation order.
    std::stable_sort(system_order_.begin(), system_order_.end(),
                     [](const ParticleSystem* a, const ParticleSystem* b) { return a->depth > b->depth; });
    std::size_t next_system = 0;
    for (const DrawItem& it : order_) {
        // With systems at depths 10 and 5, an instance at depth 5 comes after both.
        while (next_system < system_order_.size() && system_order_[next_system]->depth >= it.depth)
            system_order_[next_system++]->draw(draw_);
        if (it.inst->destroyed_ || !it.inst->visible) continue;
        // An instance created here joins order_ next frame, and one destroyed here stays allocated
        // until the sweep, so the loop's pointers hold.
        it.inst->on_draw(draw_);
        if (pending()) return;
    }
    while (next_system < system_order_.size()) system_order_[next_system++]->draw(draw_);
}

// --- Route

Route::Route(std::vector<RoutePoint> points) : points_(std::move(points)) {
    along_.reserve(points_.size());
    double total = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        // Running distance at each point: (0,0), (3,4), (3,10) give 0, 5, 11.
        if (i > 0) total += std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
        along_.push_back(total);
    }
}

RouteSample Route::at(double d) const {
    if (points_.size() < 2) return {};  // no segment to stand on
    // The first segment whose end reaches d; beyond the route, the last one.
    const auto end = std::lower_bound(along_.begin() + 1, along_.end() - 1, d);
    // The first and last entries are left out of the search, so i runs from 1 to the last point
    // and i - 1 is valid.
    const std::size_t i = static_cast<std::size_t>(end - along_.begin());
    const RoutePoint& a = points_[i - 1];
    const RoutePoint& b = points_[i];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // For distances 0, 5, 11 and d = 8, i is 2 and t is 3 / 6 = 0.5. Clamping holds a d outside
    // the route at its nearer end; a segment of no length uses its end point.
    const double t = len > 0 ? std::clamp((d - along_[i - 1]) / len, 0.0, 1.0) : 1.0;
    RouteSample s;
    s.x = a.x + dx * t;
    s.y = a.y + dy * t;
    // The segment's own vector, not scaled to length 1. It stays unset for a segment of no length,
    // and move then keeps the old direction.
    if (len > 0) s.dx = dx, s.dy = dy;
    return s;
}

// --- Instance

void Instance::follow_route(std::shared_ptr<const Route> r, double spd, RouteEnd end) {
    route = std::move(r);
    route_pos = 0;
    route_speed = spd;
    route_end = end;
    // Where the instance stands now becomes the anchor for the route's first point.
    route_x0 = x;
    route_y0 = y;
}

SpriteId Instance::spr(std::string_view name) const { return world_->assets().sprite(name); }
FontId Instance::font(std::string_view name) const { return world_->assets().font(name); }

double Instance::sprite_width() const {
    // The absolute value keeps a mirrored sprite's width positive.
    return sprite == kNoSprite ? 0 : world_->assets().sprite_info(sprite).width * std::fabs(image_xscale);
}
double Instance::sprite_height() const {
    return sprite == kNoSprite ? 0 : world_->assets().sprite_info(sprite).height * std::fabs(image_yscale);
}

namespace {
Rect image_rect(const Instance& in, const SpriteInfo& si) {
    double x1 = in.x - si.xorig * in.image_xscale, x2 = in.x + (si.width - si.xorig) * in.image_xscale;
    double y1 = in.y - si.yorig * in.image_yscale, y2 = in.y + (si.height - si.yorig) * in.image_yscale;
    // A negative scale mirrors around the origin and reverses the edges: x 100, width 40, origin
    // 10 and scale -1 give 110 and 70, swapped to 70 and 110. The angle plays no part.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return {x1, y1, x2, y2};
}
}  // namespace

bool Instance::contains(double px, double py) const {
    if (sprite == kNoSprite) return false;
    const Rect r = image_rect(*this, world_->assets().sprite_info(sprite));
    // Edges count as inside, so a point on a shared border hits both neighbours.
    return px >= r.x1 && px <= r.x2 && py >= r.y1 && py <= r.y2;
}

void Instance::touch_areas(std::vector<Rect>& out) const {
    // Appends to what the caller already gathered; instances that are not controls or have no
    // sprite add nothing.
    if (is_control() && sprite != kNoSprite) out.push_back(image_rect(*this, world_->assets().sprite_info(sprite)));
}

void Instance::draw_self(Draw& d) {
    if (sprite == kNoSprite) return;
    d.sprite_ext(sprite, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
}

}  // namespace rt
