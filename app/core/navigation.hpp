// The back, settings and help controls, anchored to the bottom corners above the banner.
#pragma once

#include "runtime/instance.hpp"
#include "runtime/world.hpp"

namespace app {

// The back and settings controls fade out on the practice screens after five seconds
// without a touch and come back at the next touch.
class fading_control : public rt::Instance {
public:
    void on_timer(int slot) override;
    void on_release_anywhere(double x, double y) override;
    void on_draw(rt::Draw& d) override;

protected:
    void arm_fade() { timer[10] = 5 * world().frame_rate(); }
    virtual void place() = 0;
};

class backspace : public fading_control {
    RT_OBJECT(backspace)
public:
    void on_create() override;
    void on_release() override { timer[0] = 1; }
    void on_key_release(rt::Key k) override {
        if (k == rt::Key::back) timer[0] = 1;
    }
    void on_timer(int slot) override;

    // Where back leads from a screen: a screen, kNoScreen for "stay", kEndApp to end the app.
    static constexpr rt::ScreenId kEndApp = -2;
    static rt::ScreenId parent(rt::ScreenId s, rt::ScreenId pre_room);

private:
    void place() override;
};

class setting : public fading_control {
    RT_OBJECT(setting)
public:
    rt::ScreenId room_go = rt::kNoScreen;
    void on_create() override;
    void on_release() override { world().go_to(room_go); }
    void fields(rt::Fields& f) const override;

private:
    void place() override;
};

class help : public rt::Instance {
    RT_OBJECT(help)
public:
    void on_create() override;
    void on_release() override;
    void on_draw(rt::Draw& d) override;
};

// True on the five practice screens.
bool practice_screen(rt::ScreenId s);

}  // namespace app
