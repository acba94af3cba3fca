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
