// Objects of the practice sessions: the session frame, the light effects and the four practices.
#pragma once

#include <string>

#include "runtime/fields.hpp"
#include "runtime/instance.hpp"
#include "runtime/world.hpp"

namespace app {

// Remaining times are kept in minutes and counted down a second at a time.
inline constexpr double kSecondsPerMinute = 60;

// Stops every sound and starts `music` looped, silent at once and fading up to `vol_mus`.
void start_session_music(rt::World& w, double fade_ms);
// Creates the screen's session particle system and makes it the current one.
void open_part_sys(rt::World& w);
void close_part_sys(rt::World& w);

// Minutes and seconds shown for a remaining time in minutes, rounding a value a hair
// below a whole second up to it.
struct Clock {
    double min, sec;
};
Clock clock_of(double minutes);

// The session frame: border, countdown and time limit of the menus, practices, settings and quiz.
class frame : public rt::Instance {
    RT_OBJECT(frame)
    RT_FIELDS((double, my_med_time, 0),  // remaining time, minutes
              (double, med_min, 0), (double, med_sec, 0),
              (double, left, 0), (double, right, 0), (double, top, 0), (double, bottom, 0))

    enum Slot : int {
        finish = 1,   // the end, after the limit ran out
        restart = 2,  // the countdown starts again from med_time
        tick = 11,    // once a second
    };

    // The countdown starts again from med_time, now or at the next frame. Once the limit has
    // run out neither brings the tick back nor cancels the end.
    void restart_countdown();
    void restart_countdown_next_frame() { timer[restart] = 1; }

    void on_create() override;
    void on_timer(int slot) override;
    void on_release_anywhere(double, double) override;
    void on_key_release(rt::Key k) override;
    void on_draw(rt::Draw& d) override;

private:
    void draw_border(rt::Draw& d);
};

// Build the light types from the current `cc1` and `max_life1` into GlobalState; earlier
// types stay valid for the particles already made with them.
void init_part__white_light_beam(rt::World& w);
void init_part_chkra_clean(rt::World& w);

// The chakra symbol of rm_chakra_open: one chakra, or all seven in turn.
class ch_open : public rt::Instance {
    RT_OBJECT(ch_open)
    RT_FIELDS((double, _yy, 2064))  // the y of chakra 1's symbol; higher chakras stand above it

    enum Slot : int {
        music = 0,     // single mode: the music starts
        step = 2,      // all mode: on to the next chakra
        fade_in = 9,   // the symbol's opacity rises
        puff = 10,     // one cleaning puff at the symbol
    };

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
    void on_cleanup() override;

private:
    void show(int chakra);
};

// The body of rm_meditation: white light down the chakras, a candle flame, or music alone.
class body_white_light_med : public rt::Instance {
    RT_OBJECT(body_white_light_med)
    RT_FIELDS((double, _dd, 0),     // how far below the crown the light is aimed, in units
              (double, _dist, 0),   // from the top of the view down to the aimed point
              (double, _create_wc, 0),  // 1 once beams reach the point: its core ("wc") glows
              (double, _r, 0), (double, _g, 0), (double, _b, 0),
              (rt::Colour, my_color, (rt::c_black)))

    enum Slot : int {
        beams = 0,     // white light: a burst of beams
        core = 1,      // the beams reached the aimed point
        candle = 2,    // candle light, every frame
        step = 3,      // white light: one chakra further down
        brighten = 4,  // the body's tint rises to white
    };

    void on_create() override;
    void on_timer(int slot) override;
    void on_key_release(rt::Key k) override;
    void on_draw(rt::Draw& d) override;
    void on_cleanup() override;

private:
    void aim();
};

// Beams and rings falling onto the reiki body.
class cont_particle : public rt::Instance {
    RT_OBJECT(cont_particle)
public:
    enum Slot : int { beams = 0, ring = 1 };

    void on_create() override;
    void on_timer(int slot) override;
    void on_cleanup() override;
};

class body : public rt::Instance {
    RT_OBJECT(body)
public:
    void on_create() override;
};

// Makes one light ray a frame until the first ray has faded.
class light_cont : public rt::Instance {
    RT_OBJECT(light_cont)
    RT_FIELDS((bool, _creat_light, true))

    enum Slot : int { ray = 0 };

    // The first ray has faded: no more rays, for good.
    void stop() { _creat_light = false; }

    void on_create() override;
    void on_timer(int slot) override;
};

class light : public rt::Instance {
    RT_OBJECT(light)
public:
    void on_create() override;
    void on_step() override;
};

struct ReikiPoint {
    const char* txt;
    double hx1, hy1, hx2, hy2, rot_L, rot_R;
};
// The hand positions of the 14- and 24-point sequences, 1-based by position.
const ReikiPoint& reiki_point(int max_points, int point);

// The reiki figure: one hand position per bell interval.
class body_reiki : public rt::Instance {
    RT_OBJECT(body_reiki)
    RT_FIELDS((double, _max_points, 24), (double, _reiki_point, 1), (std::string, txt, {}),
              // the left hand (1) and the right hand (2): position and rotation
              (double, _hx1, 0), (double, _hy1, 0), (double, _rot_L, 0),
              (double, _hx2, 0), (double, _hy2, 0), (double, _rot_R, 0))

    enum Slot : int { bell = 0 };  // the position's time is up

    void on_create() override;
    void on_timer(int slot) override;
    void on_key_release(rt::Key k) override;
    void on_draw(rt::Draw& d) override;
    void on_cleanup() override;

private:
    void ring_bell();
    void next_point();
};

// The four breath durations in seconds, as both breathing screens read them.
struct Breath {
    double in = 3, hold_in = 3, out = 3, hold_out = 3;
};
Breath read_breath(rt::World& w);

class breathing_setting : public rt::Instance {
    RT_OBJECT(breathing_setting)
    RT_FIELDS((double, _in, 3), (double, _hold_in, 3), (double, _out, 3), (double, _hold_out, 3))

    void on_create() override;
    void on_release_anywhere(double px, double py) override;
    void on_draw(rt::Draw& d) override;
    // Each row's minus and plus, then the Continue bar down to the inset.
    void touch_areas(std::vector<rt::Rect>& out) const override;

private:
    double* row_at(double py);
    void store();
};

class breathing_body : public rt::Instance {
    RT_OBJECT(breathing_body)
    RT_FIELDS((double, _in, 3), (double, _hold_in, 3), (double, _out, 3), (double, _hold_out, 3),
              (double, _scale, 64),  // the circle's size
              (double, _time, 0),    // frames into the current in- or out-breath
              (bool, _bell, true), (std::string, _breath_txt, {}))

    // The cycle: each phase arms the next one.
    enum Slot : int { inhale = 2, hold_after_in = 3, exhale = 4, hold_after_out = 5 };

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;

private:
    void ring_bell();
    // One frame of breathing in (grow 1) or out (grow -1) over secs; then the hold's slot.
    void breathe(Slot slot, const char* txt, double secs, double grow, Slot hold);
};

class set_rm_cont : public rt::Instance {
    RT_OBJECT(set_rm_cont)
public:
    void on_create() override;
};

}  // namespace app
