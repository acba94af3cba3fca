#include "runtime/world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_map>

namespace rt {

namespace {
std::unordered_map<std::string, Factory>& registry() {
    static std::unordered_map<std::string, Factory> r;
    return r;
}
constexpr double kDegToRad = std::numbers::pi / 180.0;
}  // namespace

void register_object(std::string_view name, Factory f) { registry()[std::string(name)] = f; }

Factory find_object(std::string_view name) {
    auto it = registry().find(std::string(name));
    return it == registry().end() ? nullptr : it->second;
}

World::World(Services s) : services_(s) {}

World::~World() {
    // Tear-down without clean-up handlers: the process or test is ending, not the app.
    instances_.clear();
    systems_.clear();
}

void World::add_screen(Screen s) {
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
    if (s >= 0 && s < static_cast<ScreenId>(screens_.size())) pending_screen_ = s;
}

void World::end_app() { pending_end_ = true; }

void World::start(ScreenId s) {
    change_screen(s);
    while (apply_pending()) {
    }
}

void World::adopt(std::unique_ptr<Instance> p, double x, double y, double depth) {
    Instance* in = p.get();
    in->world_ = this;
    in->x = x;
    in->y = y;
    in->depth = depth;
    in->serial = ++serial_;
    int& n = object_counts_[std::string(in->object_name())];
    in->creation_number = ++n;
    instances_.push_back(std::move(p));
    in->on_create();
}

Instance* World::create_by_name(std::string_view object, double x, double y, double depth) {
    Factory f = find_object(object);
    if (!f) {
        std::fprintf(stderr, "stillpoint: no object named '%.*s'\n", static_cast<int>(object.size()), object.data());
        return nullptr;
    }
    auto p = f();
    Instance* raw = p.get();
    adopt(std::move(p), x, y, depth);
    return raw;
}

void World::destroy(Instance* inst) {
    if (!inst || inst->destroyed_) return;
    inst->destroyed_ = true;
    inst->on_cleanup();
}

void World::sweep() {
    std::erase_if(instances_, [](const std::unique_ptr<Instance>& p) { return p->destroyed_; });
    object_counts_.clear();
    for (const auto& p : instances_) ++object_counts_[std::string(p->object_name())];
}

ParticleSystem* World::create_particle_system(double depth) {
    auto ps = std::make_unique<ParticleSystem>();
    ps->depth = depth;
    ps->set_random(services_.random);
    systems_.push_back(std::move(ps));
    return systems_.back().get();
}

void World::destroy_particle_system(ParticleSystem* ps) {
    std::erase_if(systems_, [ps](const std::unique_ptr<ParticleSystem>& p) { return p.get() == ps; });
}

void World::change_screen(ScreenId s) {
    ++epoch_;
    // Old screen: every instance's clean-up, in creation order.
    for (auto& p : instances_) {
        if (!p->destroyed_) {
            p->destroyed_ = true;
            p->on_cleanup();
        }
    }
    instances_.clear();
    object_counts_.clear();
    screen_ = s;
    for (const Placement& pl : screen_def(s).placements) {
        create_by_name(pl.object, pl.x, pl.y, pl.depth);
        if (pending_end_) break;
    }
}

bool World::apply_pending() {
    if (ended_) return true;
    if (pending_end_) {
        pending_end_ = false;
        pending_screen_ = kNoScreen;
        for (auto& p : instances_) {
            if (!p->destroyed_) {
                p->destroyed_ = true;
                p->on_cleanup();
            }
        }
        instances_.clear();
        ended_ = true;
        return true;
    }
    if (pending_screen_ != kNoScreen) {
        ScreenId s = pending_screen_;
        pending_screen_ = kNoScreen;
        change_screen(s);
        return true;
    }
    return false;
}

template <class F>
void World::pass(F&& f) {
    if (ended_) return;
    const std::uint64_t epoch = epoch_;
    const std::size_t n = instances_.size();  // instances created in this pass wait for the next
    for (std::size_t i = 0; i < n && i < instances_.size(); ++i) {
        Instance* in = instances_[i].get();
        if (in->destroyed_) continue;
        f(*in);
        if (pending_screen_ != kNoScreen || pending_end_) {
            while (apply_pending() && !ended_) {
                if (pending_screen_ == kNoScreen && !pending_end_) break;
            }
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

void World::motion(Instance& in) {
    if (in.route) {
        const auto& pts = in.route->points;
        if (pts.size() >= 2) {
            double total = 0;
            for (std::size_t i = 1; i < pts.size(); ++i)
                total += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
            in.route_pos += in.route_speed;
            bool done = false;
            if (in.route_pos >= total) {
                switch (in.route_end) {
                    case RouteEnd::stop: in.route_pos = total; done = true; break;
                    case RouteEnd::restart: in.route_pos = total > 0 ? std::fmod(in.route_pos, total) : 0; break;
                    case RouteEnd::reverse: in.route_pos = total; in.route_speed = -in.route_speed; break;
                }
            } else if (in.route_pos <= 0 && in.route_speed < 0) {
                in.route_pos = 0;
                if (in.route_end == RouteEnd::reverse) in.route_speed = -in.route_speed;
            }
            // Position and heading on the segment that holds route_pos.
            double d = in.route_pos;
            std::size_t seg = 1;
            for (; seg < pts.size(); ++seg) {
                double len = std::hypot(pts[seg].x - pts[seg - 1].x, pts[seg].y - pts[seg - 1].y);
                if (d <= len || seg + 1 == pts.size()) {
                    double t = len > 0 ? std::clamp(d / len, 0.0, 1.0) : 1.0;
                    double px = pts[seg - 1].x + (pts[seg].x - pts[seg - 1].x) * t;
                    double py = pts[seg - 1].y + (pts[seg].y - pts[seg - 1].y) * t;
                    in.x = in.route_x0 + px - pts[0].x;
                    in.y = in.route_y0 + py - pts[0].y;
                    if (len > 0) {
                        double dx = pts[seg].x - pts[seg - 1].x, dy = pts[seg].y - pts[seg - 1].y;
                        if (in.route_speed < 0) dx = -dx, dy = -dy;
                        in.direction = std::atan2(-dy, dx) / kDegToRad;
                        if (in.direction < 0) in.direction += 360;
                    }
                    break;
                }
                d -= len;
            }
            if (done) {
                in.route.reset();
                in.route_speed = 0;
            }
        } else {
            in.route.reset();
        }
        return;
    }
    if (in.speed != 0) {
        in.x += in.speed * std::cos(in.direction * kDegToRad);
        in.y -= in.speed * std::sin(in.direction * kDegToRad);
    }
}

void World::frame() {
    if (ended_ || screen_ == kNoScreen) return;
    ++frame_count_;

    // 1. Timers: slots 0..11 in ascending order for each instance. A slot armed by a handler
    // of this pass (of any instance) counts from the next frame.
    for (auto& p : instances_) std::copy(std::begin(p->timer), std::end(p->timer), std::begin(p->timer_seen_));
    pass([](Instance& in) {
        for (int s = 0; s < 12; ++s) {
            if (in.timer[s] > 0 && in.timer[s] == in.timer_seen_[s]) {
                in.timer[s] -= 1;
                if (in.timer[s] <= 0) {
                    in.timer[s] = 0;
                    in.on_timer(s);
                    if (!in.alive()) return;
                    World& w = in.world();
                    if (w.pending_screen_ != kNoScreen || w.pending_end_) return;
                }
            }
        }
    });

    // 2. Input.
    std::vector<Input> events;
    events.swap(input_);
    for (const Input& e : events) {
        if (ended_) return;
        switch (e.kind) {
            case Input::press:
                finger_down_ = true;
                finger_x_ = e.x;
                finger_y_ = e.y;
                pass([&](Instance& in) {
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
                if (epoch == epoch_) pass([&](Instance& in) { in.on_release_anywhere(e.x, e.y); });
                break;
            }
            case Input::key:
                pass([&](Instance& in) { in.on_key_release(e.k); });
                break;
        }
    }
    if (finger_down_) pass([&](Instance& in) { in.on_held_anywhere(finger_x_, finger_y_); });

    // 3. Step.
    pass([](Instance& in) { in.on_step(); });
    if (ended_) return;

    // 4. Motion and particles.
    for (auto& p : instances_)
        if (!p->destroyed_) motion(*p);
    for (auto& ps : systems_) ps->step();

    // 5. Animation.
    for (auto& p : instances_) {
        Instance& in = *p;
        if (in.destroyed_ || in.image_speed == 0 || in.sprite == kNoSprite) continue;
        int frames = sprite_frames(in.sprite);
        if (frames <= 1) continue;
        in.image_index += in.image_speed;
        if (in.image_index >= frames) in.image_index = std::fmod(in.image_index, frames);
        if (in.image_index < 0) in.image_index = std::fmod(in.image_index, frames) + frames;
    }

    // 6. Draw: higher depth first, equal depth in creation order; particle systems at their depth.
    draw_.list().clear();
    struct Item {
        double depth;
        std::uint64_t order;
        Instance* inst;
        ParticleSystem* ps;
    };
    std::vector<Item> items;
    items.reserve(instances_.size() + systems_.size());
    for (auto& p : instances_)
        if (!p->destroyed_ && p->visible) items.push_back({p->depth, p->serial, p.get(), nullptr});
    for (auto& ps : systems_) items.push_back({ps->depth, 0, nullptr, ps.get()});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    for (const Item& it : items) {
        if (it.inst) {
            if (!it.inst->destroyed_) it.inst->on_draw(draw_);
        } else {
            it.ps->draw(draw_);
        }
        if (pending_screen_ != kNoScreen || pending_end_) break;
    }
    apply_pending();
    sweep();
}

// --- Instance

void Instance::follow_route(std::shared_ptr<const Route> r, double spd, RouteEnd end) {
    route = std::move(r);
    route_pos = 0;
    route_speed = spd;
    route_end = end;
    route_x0 = x;
    route_y0 = y;
}

double Instance::sprite_width() const {
    return sprite == kNoSprite ? 0 : sprite_info(sprite).width * std::fabs(image_xscale);
}
double Instance::sprite_height() const {
    return sprite == kNoSprite ? 0 : sprite_info(sprite).height * std::fabs(image_yscale);
}

bool Instance::contains(double px, double py) const {
    if (sprite == kNoSprite) return false;
    const SpriteInfo& si = sprite_info(sprite);
    double x1 = x - si.xorig * image_xscale, x2 = x + (si.width - si.xorig) * image_xscale;
    double y1 = y - si.yorig * image_yscale, y2 = y + (si.height - si.yorig) * image_yscale;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return px >= x1 && px <= x2 && py >= y1 && py <= y2;
}

void Instance::draw_self(Draw& d) {
    if (sprite == kNoSprite) return;
    d.sprite_ext(sprite, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
}

}  // namespace rt
