// Objects of the practice sessions: the session frame, the light effects and the four practices.
#pragma once

#include <string>

#include "runtime/instance.hpp"
#include "runtime/world.hpp"

namespace app {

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

class frame : public rt::Instance {
    RT_OBJECT(frame)
public:
    double my_med_time = 0;
    double med_min = 0, med_sec = 0;
    double left = 0, right = 0, top = 0, bottom = 0;

    void on_create() override;
    void on_timer(int slot) override;
    void on_release_anywhere(double, double) override;
    void on_key_release(rt::Key k) override;
    void on_draw(rt::Draw& d) override;
    void fields(rt::Fields& f) const override;
};

}  // namespace app

namespace app {

// Build the light types from the current `cc1` and `max_life1` into GlobalState; earlier
// types stay valid for the particles already made with them.
void init_part__white_light_beam(rt::World& w);
void init_part_chkra_clean(rt::World& w);

}  // namespace app

namespace app {

class ch_open : public rt::Instance {
    RT_OBJECT(ch_open)
public:
    double _yy = 2064;

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
    void on_cleanup() override;
    void fields(rt::Fields& f) const override;

private:
    void show(int chakra);
};

class body_white_light_med : public rt::Instance {
    RT_OBJECT(body_white_light_med)
public:
    double _dd = 0, _dist = 0, _create_wc = 0;
    double _r = 0, _g = 0, _b = 0;
    rt::Colour my_color = rt::c_black;

    void on_create() override;
    void on_timer(int slot) override;
    void on_key_release(rt::Key k) override;
    void on_draw(rt::Draw& d) override;
    void on_cleanup() override;
    void fields(rt::Fields& f) const override;

private:
    void aim();
};

class cont_particle : public rt::Instance {
    RT_OBJECT(cont_particle)
public:
    void on_create() override;
    void on_timer(int slot) override;
    void on_cleanup() override;
};

class body : public rt::Instance {
    RT_OBJECT(body)
public:
    void on_create() override;
};

class light_cont : public rt::Instance {
    RT_OBJECT(light_cont)
public:
    bool _creat_light = true;

    void on_create() override;
    void on_timer(int slot) override;
    void fields(rt::Fields& f) const override;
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

class body_reiki : public rt::Instance {
    RT_OBJECT(body_reiki)
public:
    double _max_points = 24, _reiki_point = 1;
    std::string txt;
    double _hx1 = 0, _hy1 = 0, _rot_L = 0, _hx2 = 0, _hy2 = 0, _rot_R = 0;

    void on_create() override;
    void on_timer(int slot) override;
    void on_key_release(rt::Key k) override;
    void on_draw(rt::Draw& d) override;
    void on_cleanup() override;
    void fields(rt::Fields& f) const override;

private:
    void ring_bell();
};

// The four breath durations in seconds, as both breathing screens read them.
struct Breath {
    double in = 3, hold_in = 3, out = 3, hold_out = 3;
};
Breath read_breath(rt::World& w);

class breathing_setting : public rt::Instance {
    RT_OBJECT(breathing_setting)
public:
    double _in = 3, _hold_in = 3, _out = 3, _hold_out = 3;

    void on_create() override;
    void on_release_anywhere(double px, double py) override;
    void on_draw(rt::Draw& d) override;
    void fields(rt::Fields& f) const override;

private:
    void place();
    double* row_at(double py);
    void store();
};

class breathing_body : public rt::Instance {
    RT_OBJECT(breathing_body)
public:
    double _in = 3, _hold_in = 3, _out = 3, _hold_out = 3;
    double _scale = 64, _time = 0;
    bool _bell = true;
    std::string _breath_txt;

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
    void fields(rt::Fields& f) const override;

private:
    void ring_bell();
    // One frame of breathing in (grow 1) or out (grow -1) over secs; then the hold's slot.
    void breathe(int slot, const char* txt, double secs, double grow, int hold_slot);
};

class set_rm_cont : public rt::Instance {
    RT_OBJECT(set_rm_cont)
public:
    void on_create() override;
};

}  // namespace app
