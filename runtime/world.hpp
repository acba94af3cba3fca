// The world owns the current screen's instances in creation order and runs the frame.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/ad_network.hpp"
#include "runtime/audio.hpp"
#include "runtime/device.hpp"
#include "runtime/draw.hpp"
#include "runtime/ini_store.hpp"
#include "runtime/instance.hpp"
#include "runtime/particles.hpp"
#include "runtime/random.hpp"

namespace rt {

using ScreenId = int;
inline constexpr ScreenId kNoScreen = -1;

using Factory = std::unique_ptr<Instance> (*)();

struct Placement {
    std::string_view object;
    Factory make = nullptr;
    double x = 0, y = 0, depth = 0;
};

// A placement of object T: a screen names its objects by type, so a wrong name does not compile.
template <class T>
Placement place(double x, double y, double depth = 0) {
    return {T::kName, [] { return std::unique_ptr<Instance>(new T()); }, x, y, depth};
}

struct Screen {
    ScreenId id = kNoScreen;
    std::string name;
    double width = 960, height = 1440;
    std::vector<Placement> placements;  // created in order; the view-fitting object first
};

struct Services {
    Device* device = nullptr;
    Mixer* audio = nullptr;
    AdNetwork* ads = nullptr;
    Random* random = nullptr;
    IniStore* store = nullptr;
};

struct View {
    double x = 0, y = 0, w = 960, h = 1440;
};

class World {
public:
    explicit World(Services s);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- screens
    void add_screen(Screen s);
    const Screen& screen_def(ScreenId id) const;
    ScreenId screen_by_name(std::string_view name) const;
    std::string_view screen_name(ScreenId id) const;
    ScreenId screen() const { return screen_; }
    double screen_width() const;
    double screen_height() const;
    // Deferred: takes effect when the running handler returns.
    void go_to(ScreenId s);
    // Deferred the same way; every instance's clean-up runs before the app ends.
    void end_app();
    bool ended() const { return ended_; }
    // Starts the first screen immediately (outside any handler).
    void start(ScreenId s);
    // Ends the app now, from outside any handler (the window closed): clean-ups run.
    void shutdown();

    // --- instances
    template <class T>
    T* create(double x, double y, double depth) {
        auto p = std::make_unique<T>();
        T* raw = p.get();
        adopt(std::move(p), x, y, depth);
        return raw;
    }
    void destroy(Instance* inst);

    // Instances of T (or of a class derived from it), live, in creation order. Instances
    // created by f are visited too; destroyed ones are skipped.
    template <class T, class F>
    void each(F&& f) {
        KindTable& known = kind_table<T>();
        for (std::size_t i = 0; i < instances_.size(); ++i) {
            Instance* in = instances_[i].get();
            if (!in->destroyed_ && is_a<T>(known, *in)) f(static_cast<T&>(*in));
        }
    }
    template <class T>
    int count() const {
        KindTable& known = kind_table<T>();
        int n = 0;
        for (const auto& in : instances_)
            if (!in->destroyed_ && is_a<T>(known, *in)) ++n;
        return n;
    }
    template <class T>
    bool exists() const {
        return const_cast<World*>(this)->first<T>() != nullptr;
    }
    template <class T>
    T* first() {
        KindTable& known = kind_table<T>();
        for (const auto& in : instances_)
            if (!in->destroyed_ && is_a<T>(known, *in)) return static_cast<T*>(in.get());
        return nullptr;
    }
    const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }

    // --- particle systems (owned by the world, drawn at their depth)
    ParticleSystem* create_particle_system(double depth);
    void destroy_particle_system(ParticleSystem* ps);
    const std::vector<std::unique_ptr<ParticleSystem>>& particle_systems() const { return systems_; }

    // --- view (set by the app's view-fitting object)
    void set_view(const View& v) { view_ = v; }
    const View& view() const { return view_; }

    // --- input, queued by the platform in screen units for the next frame
    void queue_press(double x, double y);
    void queue_move(double x, double y);
    void queue_release(double x, double y);
    void queue_key(Key k);

    // --- the frame: timers, input, step, motion, animation, draw; a no-op once the app ended
    void frame();
    std::uint64_t frame_count() const { return frame_count_; }
    double frame_rate() const { return services_.device ? services_.device->frame_rate() : 60; }

    // --- services
    // The sprite and font registries of this world.
    Assets& assets() { return assets_; }
    const Assets& assets() const { return assets_; }
    // Seconds as logic frames, through the measured frame rate.
    double frames_in(double seconds) const { return seconds * frame_rate(); }

    // The app's own services (its state record, say), one per type, created by provide() and
    // destroyed with the world.
    template <class T, class... A>
    T& provide(A&&... args) {
        auto p = std::make_shared<T>(std::forward<A>(args)...);
        T& ref = *p;
        for (auto& s : app_services_)
            if (s.first == typeid(T)) {
                s.second = std::move(p);
                return ref;
            }
        app_services_.emplace_back(typeid(T), std::move(p));
        return ref;
    }
    template <class T>
    T& get() const {
        for (const auto& s : app_services_)
            if (s.first == typeid(T)) return *static_cast<T*>(s.second.get());
        std::fprintf(stderr, "stillpoint: no service %s\n", typeid(T).name());
        std::abort();
    }

    Device& device() { return *services_.device; }
    Mixer& audio() { return *services_.audio; }
    AdNetwork& ads() { return *services_.ads; }
    Random& random() { return *services_.random; }
    IniStore& store() { return *services_.store; }
    Draw& draw() { return draw_; }
    const Draw& draw() const { return draw_; }

private:
    struct Input {
        enum Kind { press, move, release, key } kind;
        double x, y;
        Key k;
    };
    // Whether an instance's dynamic type is T or derives from it: dynamic_cast once per
    // (T, kind), then a lookup in T's table (kind -> 1 yes, 0 no, -1 not asked yet).
    using KindTable = std::vector<std::int8_t>;
    template <class T>
    KindTable& kind_table() const {
        if constexpr (std::is_same_v<T, Instance>) return kind_tables_[std::type_index(typeid(void))];
        else return kind_tables_[std::type_index(typeid(T))];
    }
    template <class T>
    static bool is_a(KindTable& known, const Instance& in) {
        if constexpr (std::is_same_v<T, Instance>) {
            return true;
        } else {
            if (in.kind_ >= known.size()) known.resize(in.kind_ + 1, -1);
            std::int8_t& k = known[in.kind_];
            if (k < 0) k = dynamic_cast<const T*>(&in) != nullptr;
            return k != 0;
        }
    }
    void adopt(std::unique_ptr<Instance> p, double x, double y, double depth);
    void mark_destroyed(Instance& in);  // flags it, keeps the live counts, runs its clean-up
    bool pending() const { return pending_screen_ != kNoScreen || pending_end_; }
    // Runs f on each live instance present when the pass starts; applies deferred
    // screen changes after each handler and removes destroyed instances at the end.
    template <class F>
    void pass(F&& f);
    void apply_pending();  // one deferred screen change or app end
    void settle();         // applies them until none is left (a new screen may ask for another)
    void change_screen(ScreenId s);
    void sweep();
    void clear_all();  // every instance removed with its clean-up
    // The frame's phases, in order.
    void timers();
    void input();
    void deliver(const Input& e);
    void step();
    void motion();
    void move(Instance& in);  // by speed and direction, or along its route
    void animation();
    void draw_all();

    Services services_;
    Assets assets_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> app_services_;
    std::vector<Screen> screens_;
    std::vector<std::unique_ptr<Instance>> instances_;
    std::vector<std::unique_ptr<ParticleSystem>> systems_;
    std::unordered_map<std::type_index, std::uint32_t> kinds_;  // dense index of each dynamic type seen
    mutable std::unordered_map<std::type_index, KindTable> kind_tables_;
    std::vector<int> live_;  // live instances per kind, for creation numbers
    std::size_t doomed_ = 0; // destroyed instances not yet swept
    struct DrawItem {
        double depth;
        std::uint64_t serial;
        Instance* inst;
    };
    std::vector<DrawItem> order_;  // draw order kept from frame to frame; re-sorted when it breaks
    std::size_t ordered_ = 0;      // instances_ [0, ordered_) are in order_
    std::vector<ParticleSystem*> system_order_;
    std::vector<Input> input_;
    Draw draw_;
    View view_;
    ScreenId screen_ = kNoScreen;
    ScreenId pending_screen_ = kNoScreen;
    bool pending_end_ = false;
    bool ended_ = false;
    bool finger_down_ = false;
    double finger_x_ = 0, finger_y_ = 0;
    std::uint64_t frame_count_ = 0;
    std::uint64_t serial_ = 0;
    std::uint64_t epoch_ = 0;  // bumped at every screen change
};

}  // namespace rt
