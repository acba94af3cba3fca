// The settings screen: music and bell choice, meditation length and bell interval with a
// preview, the three volume sliders and the mute switch.
#pragma once

#include <string>

#include "runtime/fields.hpp"
#include "runtime/world.hpp"

namespace app {

// Text of a bell interval in seconds: "55 Sec", "3 Min", "1 Min 5 Sec".
std::string interval_text(double seconds);

// The panel of the four bars; lays out and creates the eight arrows.
class frame_time : public rt::Instance {
    RT_OBJECT(frame_time)
    // The panel's centre and the height and width its bars are laid out in.
    RT_FIELDS((double, X, 0), (double, Y, 0), (double, H, 0), (double, W, 0))

    void on_create() override;
    void on_step() override;
    void on_draw(rt::Draw& d) override;
};

// One arrow of the panel: shows its left or right frame and changes a value on release.
class settings_arrow : public rt::Instance {
public:
    bool is_control() const override { return true; }
public:
    void on_create() override;
    void on_release() override;

protected:
    virtual bool right() const = 0;
    virtual void change() = 0;
};

#define SETTINGS_ARROW(name, is_right)                 \
    class name final : public settings_arrow {         \
        RT_OBJECT(name)                                \
        bool right() const override { return is_right; } \
        void change() override;                        \
    };
SETTINGS_ARROW(sel_mus_left, false)
SETTINGS_ARROW(sel_mus_right, true)
SETTINGS_ARROW(sel_bell_left, false)
SETTINGS_ARROW(sel_bell_right, true)
SETTINGS_ARROW(med_time_down, false)
SETTINGS_ARROW(med_time_up, true)
SETTINGS_ARROW(loop_time_down, false)
SETTINGS_ARROW(loop_time_up, true)
#undef SETTINGS_ARROW

// The preview button: music looped with a fade-in, the bell every interval.
class play : public rt::Instance {
public:
    bool is_control() const override { return true; }
    RT_OBJECT(play)
    RT_FIELDS((double, _play, 1))  // 1: the bell timer re-arms itself after ringing

    enum Slot : int {
        bell = 0,   // rings the bell; re-armed for the next interval while playing
        music = 1,  // restarts the music with a fade-in, and the frame's countdown
    };

    // The bell, or the music from its start, in the next frame.
    void ring_next_frame() { timer[bell] = 1; }
    void restart_music() { timer[music] = 1; }

    void on_create() override;
    void on_timer(int slot) override;
    void on_release() override;
    void on_draw(rt::Draw& d) override;

private:
    void place();
};

// Places the three sliders and applies the stored volumes to their sounds.
class frame_vol : public rt::Instance {
    RT_OBJECT(frame_vol)
public:
    void on_create() override;
    void on_draw(rt::Draw&) override {}
};

// A volume slider; the instance's x is its knob. The three differ in their gain and sound.
class vol_slider : public rt::Instance {
public:
    bool is_control() const override { return true; }
    RT_FIELDS((double, press, 0),  // 1 while being dragged
              (double, bar_w, 0), (double, xx, 0), (double, yy, 0),  // the bar's width and centre
              (double, my_vol, 0),  // the gain in percent
              (std::string, txt, {}))

    void on_create() override;
    void on_press() override;
    void on_held_anywhere(double fx, double fy) override;
    void on_release_anywhere(double fx, double fy) override;
    void on_draw(rt::Draw& d) override;

protected:
    virtual double& gain() const = 0;
    virtual const std::string& sound() const = 0;
    virtual double knob_x(double finger_x) const { return finger_x; }
    virtual void released(bool was_dragged) { (void)was_dragged; }
    double left() const { return xx - bar_w / 2; }
};

class vol_music_h final : public vol_slider {
    RT_OBJECT(vol_music_h)
    double& gain() const override;
    const std::string& sound() const override;
    double knob_x(double finger_x) const override;
    void released(bool was_dragged) override;
};

class vol_bell_h final : public vol_slider {
    RT_OBJECT(vol_bell_h)
    double& gain() const override;
    const std::string& sound() const override;
    void released(bool was_dragged) override;
};

class vol_voice_h final : public vol_slider {
    RT_OBJECT(vol_voice_h)
    double& gain() const override;
    const std::string& sound() const override;
};

// The mute switch: while on, the mixer's master gain is 0. Stored in music.ini.
class mute : public rt::Instance {
public:
    bool is_control() const override { return true; }
    RT_OBJECT(mute)
    // The master gain is what the switch acts on; listed so a run can show it.
    RT_FIELDS((double, _play, 0),  // 1: muted
              (double, master_gain, 1))

    void on_create() override;
    void on_release() override;
    void on_draw(rt::Draw& d) override;

private:
    void place();
};

// On the launch screen: applies the stored mute state before any sound plays.
class mute_apply : public rt::Instance {
    RT_OBJECT(mute_apply)
    RT_FIELDS((double, master_gain, 1))

    void on_create() override;
    void on_draw(rt::Draw&) override {}
};

}  // namespace app
