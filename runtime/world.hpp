// The world owns the current screen's instances in creation order and runs the frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

struct Placement {
    std::string object;
    double x = 0, y = 0, depth = 0;
};

struct Screen {
    ScreenId id = kNoScreen;
    std::string name;
    double width = 960, height = 1440;
    std::vector<Placement> placements;  // created in order; the view-fitting object first
};

using Factory = std::unique_ptr<Instance> (*)();

// Objects register themselves by name so that screens can be plain data.
void register_object(std::string_view name, Factory f);
Factory find_object(std::string_view name);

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

    // --- instances
    template <class T>
    T* create(double x, double y, double depth) {
        auto p = std::make_unique<T>();
        T* raw = p.get();
        adopt(std::move(p), x, y, depth);
        return raw;
    }
    Instance* create_by_name(std::string_view object, double x, double y, double depth);
    void destroy(Instance* inst);

    template <class T, class F>
    void each(F&& f) {
        for (std::size_t i = 0; i < instances_.size(); ++i) {
            Instance* in = instances_[i].get();
            if (in->destroyed_) continue;
            if (T* t = dynamic_cast<T*>(in)) f(*t);
        }
    }
    template <class T>
    int count() const {
        int n = 0;
        for (const auto& in : instances_)
            if (!in->destroyed_ && dynamic_cast<const T*>(in.get())) ++n;
        return n;
    }
    template <class T>
    bool exists() const { return count<T>() > 0; }
    template <class T>
    T* first() {
        for (auto& in : instances_)
            if (!in->destroyed_)
                if (T* t = dynamic_cast<T*>(in.get())) return t;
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

    // --- the frame
    void frame();
    std::uint64_t frame_count() const { return frame_count_; }
    double frame_rate() const { return services_.device ? services_.device->frame_rate() : 60; }

    // --- services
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
    void adopt(std::unique_ptr<Instance> p, double x, double y, double depth);
    // Runs f on each live instance present when the pass starts; applies deferred
    // screen changes after each handler and removes destroyed instances at the end.
    template <class F>
    void pass(F&& f);
    bool apply_pending();  // true when the screen changed or the app ended
    void change_screen(ScreenId s);
    void sweep();
    void motion(Instance& in);

    Services services_;
    std::vector<Screen> screens_;
    std::vector<std::unique_ptr<Instance>> instances_;
    std::vector<std::unique_ptr<ParticleSystem>> systems_;
    std::map<std::string, int, std::less<>> object_counts_;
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

// In a .cpp file: makes the object creatable by name from the screen table.
#define RT_REGISTER(type)                                                              \
    namespace {                                                                        \
    const bool type##_registered = [] {                                                \
        ::rt::register_object(type::kName, [] { return std::unique_ptr<::rt::Instance>(new type()); }); \
        return true;                                                                   \
    }();                                                                               \
    }
