// A world with a fixture screen table, and small objects that record what happens to them.
// Names start with tst_ so that no app object is shadowed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/world.hpp"

namespace tst {

// What the tst_ objects record, kept by the world they live in.
struct Journal {
    std::vector<std::string> lines;  // every handler call, in order, as "tag:event"
    int marker = 0;                  // what tst_first sees when it is created
};
inline Journal& journal_of(const rt::Instance& in) { return in.world().get<Journal>(); }

// An object whose handlers are hooks set by the test.
class tst_probe : public rt::Instance {
    RT_OBJECT(tst_probe)
public:
    std::function<void(tst_probe&)> create, step, cleanup, press, release, draw;
    std::function<void(tst_probe&, int)> timer_fn;
    std::function<void(tst_probe&, double, double)> release_anywhere, held_anywhere;
    std::function<void(tst_probe&, rt::Key)> key;
    std::string tag;

    void note(const std::string& what) { journal_of(*this).lines.push_back(tag + ":" + what); }
    void on_create() override { if (create) create(*this); }
    void on_step() override { if (step) step(*this); }
    void on_timer(int s) override {
        note("timer" + std::to_string(s));
        if (timer_fn) timer_fn(*this, s);
    }
    void on_press() override { note("press"); if (press) press(*this); }
    void on_release() override { note("release"); if (release) release(*this); }
    void on_release_anywhere(double x, double y) override { if (release_anywhere) release_anywhere(*this, x, y); }
    void on_held_anywhere(double x, double y) override { if (held_anywhere) held_anywhere(*this, x, y); }
    void on_key_release(rt::Key k) override { if (key) key(*this, k); }
    void on_cleanup() override { note("cleanup"); if (cleanup) cleanup(*this); }
    void on_draw(rt::Draw& d) override {
        if (draw) draw(*this);
        else draw_self(d);
    }
};

// Placed by screens: logs its creation with the marker the test sets.
class tst_first : public rt::Instance {
    RT_OBJECT(tst_first)
public:
    int seen = -1;
    void on_create() override {
        seen = journal_of(*this).marker;
        journal_of(*this).lines.push_back("tst_first:create");
    }
    void on_cleanup() override { journal_of(*this).lines.push_back("tst_first:cleanup"); }
};
class tst_second : public rt::Instance {
    RT_OBJECT(tst_second)
public:
    void on_create() override { journal_of(*this).lines.push_back("tst_second:create"); }
    void on_cleanup() override { journal_of(*this).lines.push_back("tst_second:cleanup"); }
};
// Derived object: each<tst_second>() sees it too.
class tst_third : public tst_second {
    RT_OBJECT(tst_third)
};

enum : rt::ScreenId { scr_a, scr_b, scr_empty };

struct WorldFixture {
    rt::Random random{7};
    rt::World world{rt::Services{nullptr, nullptr, nullptr, &random, nullptr}};
    Journal& journal = world.provide<Journal>();

    WorldFixture() {
        world.add_screen({scr_a, "scr_a", 960, 1440, {rt::place<tst_first>(0, 0, 0), rt::place<tst_second>(10, 20, 5)}});
        world.add_screen({scr_b, "scr_b", 960, 1440, {rt::place<tst_first>(0, 0, 0), rt::place<tst_third>(0, 0, 0)}});
        world.add_screen({scr_empty, "scr_empty", 960, 1440, {}});
    }
    std::vector<std::string>& log() { return journal.lines; }
    tst_probe* probe(const std::string& tag, double x = 0, double y = 0, double depth = 0) {
        auto* p = world.create<tst_probe>(x, y, depth);
        p->tag = tag;
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
};

}  // namespace tst
