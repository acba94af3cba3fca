// The volume sliders and the mute switch.
#include <algorithm>
#include <cmath>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/settings/settings.hpp"
#include "app/settings/settings_io.hpp"
#include "runtime/json.hpp"

namespace app {

// --- frame_vol

void frame_vol::on_create() {
    // Each slider sits a quarter of H, so a twelfth of the view's height, from the next: with
    // view_h 1440, H is 480 and the gap 120. At depth - 1 they are drawn after this frame, so on
    // top of it.
    GlobalState& g = state(world());
    const double X = world().screen_width() / 2, Y = g.view_y + g.view_h / 4 - 64, H = g.view_h / 3;
    world().create<vol_music_h>(X, Y - H / 4, depth - 1);
    world().create<vol_bell_h>(X, Y, depth - 1);
    world().create<vol_voice_h>(X, Y + H / 4, depth - 1);
    rt::Mixer& a = world().audio();
    // Gives the mixer the three current volumes at once, so these sounds already play at the
    // levels the sliders show before any of them is dragged.
    a.set_gain(g.music, g.vol_mus);
    a.set_gain(g.bell, g.vol_bell);
    a.set_gain(g.voice, g.vol_voice);
}

// --- the sliders

void vol_slider::on_create() {
    sprite = spr("spr_vol_h");
    image_speed = 0;
    image_index = 0;
    press = 0;
    // What is left over holds the two end boxes: on_draw widens the backing to bar_w + 280, so a
    // view 960 wide gives a bar of 460 on a backing of 740.
    bar_w = state(world()).view_w - 500;
    xx = world().screen_width() / 2;
    yy = y;
    my_vol = gain() * 100;
    // The inverse of the sum in on_held_anywhere: a gain of 0.25 on a bar of 460 puts the knob 115
    // from its left end.
    x = left() + gain() * bar_w;
    txt.assign(1, object_name() == vol_music_h::kName ? 'M' : object_name() == vol_bell_h::kName ? 'B' : 'V');
}

void vol_slider::on_press() {
    if (!state(world()).pause) press = 1;
}

void vol_slider::on_held_anywhere(double fx, double) {
    if (press != 1) return;
    x = knob_x(fx);
    // The finger may run past either end, so the percentage is clamped here and x itself in
    // on_draw. A knob 115 along a bar of 460 gives 25, hence a gain of 0.25.
    my_vol = std::clamp(100 * (x - left()) / bar_w, 0.0, 100.0);
    // gain() is a reference into GlobalState, so this changes the shared volume at once; the
    // settings file is written only on release.
    gain() = my_vol / 100;
    world().audio().set_gain(sound(), gain(), 1);
}

// The knob stays where the finger was last held: moving it here would change a gain after
// the music slider, first to handle the release, has already stored all three.
void vol_slider::on_release_anywhere(double, double) {
    // Read before press is cleared: released() has to tell a drag of this slider from a release
    // elsewhere on the screen.
    const bool dragged = press == 1;
    press = 0;
    released(dragged);
}

void vol_slider::on_draw(rt::Draw& d) {
    const rt::SpriteId back = spr("spr_vol_back2"), box = spr("spr_vol_box");
    const double L = left();
    x = std::clamp(x, L, L + bar_w);
    my_vol = std::clamp(my_vol, 0.0, 100.0);
    draw_sprite_3part_h(d, back, 0, xx, yy, bar_w + 280);
    draw_sprite_3part_h(d, sprite, 2, xx, yy, bar_w);
    const rt::SpriteInfo& si = world().assets().sprite_info(sprite);
    const double fill = std::clamp(x - L, 0.0, bar_w);
    if (fill > 0) d.sprite_stretched(sprite, 1, L, y - 32, fill, si.height);
    d.sprite(box, 0, L - 80, yy);
    d.sprite(box, 0, L + bar_w + 80, yy);
    draw_24(d);
    d.set_colour(rt::c_lime);
    d.text(L + bar_w + 80, yy, rt::num_text(rt::approx_floor(my_vol)));
    d.text(L - 80, yy, txt);
    d.sprite(sprite, 0, x, y);
}

double& vol_music_h::gain() const { return state(world()).vol_mus; }
const std::string& vol_music_h::sound() const { return state(world()).music; }
double vol_music_h::knob_x(double fx) const { return std::floor(fx); }
// One slider stores all three volumes, on every release on the screen.
void vol_music_h::released(bool) {
    const GlobalState& g = state(world());
    SettingsStore s(world().store(), keys::data_ini);
    s.write(keys::vol_mus, g.vol_mus);
    s.write(keys::vol_bell, g.vol_bell);
    s.write(keys::vol_voice, g.vol_voice);
}

double& vol_bell_h::gain() const { return state(world()).vol_bell; }
const std::string& vol_bell_h::sound() const { return state(world()).bell; }
void vol_bell_h::released(bool dragged) {
    // Lets the new level be heard, but only after a drag of this slider; releases elsewhere stay
    // silent.
    if (dragged) world().audio().play(state(world()).bell, false);
}

double& vol_voice_h::gain() const { return state(world()).vol_voice; }
const std::string& vol_voice_h::sound() const { return state(world()).voice; }

// --- mute

namespace {
double stored_mute(rt::World& w) { return SettingsStore(w.store(), keys::music_ini).read(keys::data_music); }
// Returns the master gain it set.
double apply_mute(rt::World& w, double muted) {
    // Exactly 1 silences everything; any other value gives full master gain. The sliders' own
    // gains are untouched, so unmuting brings their levels back.
    w.audio().set_master_gain(muted == 1 ? 0 : 1);
    return w.audio().master_gain();
}
}  // namespace

void mute::place() {
    // Top right, level with the countdown on the left.
    const GlobalState& g = state(world());
    x = g.view_x + g.view_w - 96;
    y = g.view_y + 72;
}

void mute::on_create() {
    sprite = spr("spr_mute");
    place();
    image_speed = 0;
    _play = stored_mute(world());
    image_index = _play;
    master_gain = apply_mute(world(), _play);
}

void mute::on_release() {
    _play = _play == 1 ? 0 : 1;
    image_index = _play;
    master_gain = apply_mute(world(), _play);
    store(world(), keys::data_music, _play);
}

void mute::on_draw(rt::Draw& d) {
    place();
    image_index = _play == 0 ? 0 : 1;
    draw_self(d);
}

// Puts the stored mute into force just as mute::on_create does, but sets up no sprite or position.
void mute_apply::on_create() { master_gain = apply_mute(world(), stored_mute(world())); }

}  // namespace app
