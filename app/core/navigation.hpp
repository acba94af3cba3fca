// The back, settings and help controls, anchored to the bottom corners above the banner.
#pragma once

#include "app/core/screens.hpp"
#include "runtime/fields.hpp"
#include "runtime/instance.hpp"
#include "runtime/world.hpp"

namespace app {

// The back and settings controls fade out on the practice screens after five seconds
// without a touch and come back at the next touch.
class fading_control : public rt::Instance {
public:
    bool is_control() const override { return true; }
public:
    enum Slot : int {
        fade_wait = 10,  // the five seconds without a touch
        fade_step = 11,  // one step of the fade, every frame
    };

    void on_timer(int slot) override;
    void on_release_anywhere(double x, double y) override;
    void on_draw(rt::Draw& d) override;

protected:
    void arm_fade() { timer[fade_wait] = world().frames_in(5); }
    virtual void place() = 0;
};

class backspace : public fading_control {
    RT_OBJECT(backspace)
public:
    enum Slot : int {
        go_back = 0,        // leaves the screen, in the frame after the touch or key
        leave_session = 9,  // leaves a chakra session for the menu it was started from
    };

    void on_create() override;
    void on_release() override { timer[go_back] = 1; }
    void on_key_release(rt::Key k) override {
        if (k == rt::Key::back) timer[go_back] = 1;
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
    RT_FIELDS((Room, room_go, no_room))

    void on_create() override;
    void on_release() override { world().go_to(room_go); }

private:
    void place() override;
};

class help : public rt::Instance {
public:
    bool is_control() const override { return true; }
    RT_OBJECT(help)
public:
    void on_create() override;
    void on_release() override;
    void on_draw(rt::Draw& d) override;

private:
    void place();
};

// True on the five practice screens.
bool practice_screen(rt::ScreenId s);

}  // namespace app
