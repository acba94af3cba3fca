/*
 * Builds the particle types for the falling beams and rings, the core glow, the candle flame, the
 * hand and the flare in cc1. Small setters each fill one group of settings; the two init functions
 * combine them and store the results in GlobalState. Both read cc1, and the first also reads
 * max_life1, at the moment of the call, so these must be set beforehand and the types built again
 * after a change.
 */
#include <memory>

#include "app/core/global_state.hpp"
#include "app/sessions/sessions.hpp"

namespace app {

namespace {

using rt::ParticleType;

std::shared_ptr<ParticleType> additive() {
    auto t = std::make_shared<ParticleType>();
    t->additive = true;
    return t;
}

void life(ParticleType& t, double lo, double hi) {
    t.life_min = lo;
    t.life_max = hi;
}

void alpha(ParticleType& t, double a, double b, double c) {
    t.alpha[0] = a;
    t.alpha[1] = b;
    t.alpha[2] = c;
}

// The end colour also fills the third slot, so no entry is left unset while the count stays 2.
void colours(ParticleType& t, rt::Colour a, rt::Colour b) {
    t.colours = 2;
    t.colour[0] = a;
    t.colour[1] = b;
    t.colour[2] = b;
}

void colours(ParticleType& t, rt::Colour a, rt::Colour b, rt::Colour c) {
    t.colours = 3;
    t.colour[0] = a;
    t.colour[1] = b;
    t.colour[2] = c;
}

void size(ParticleType& t, double lo, double hi, double incr) {
    t.size_min = lo;
    t.size_max = hi;
    t.size_incr = incr;
}

void speed(ParticleType& t, double lo, double hi, double incr) {
    t.speed_min = lo;
    t.speed_max = hi;
    t.speed_incr = incr;
}

void sprite(rt::World& w, ParticleType& t, const char* name, bool stretch, bool random_frame) {
    t.sprite = w.assets().sprite(name);
    t.animate = true;
    t.stretch = stretch;
    t.random_frame = random_frame;
}

constexpr rt::Colour kCream{250, 250, 200};
constexpr rt::Colour kBlush{255, 200, 200};

// Beams and rings fall straight down from the top of the view at 5 units a frame for
// `max_life1` frames, so that they thin out where the light is aimed.
std::shared_ptr<ParticleType> falling(const GlobalState& g, double speed_incr) {
    // Equal bounds leave no spread in life or starting speed: with max_life1 at 114, a beam covers
    // 114 * 5 = 570 units.
    auto t = additive();
    life(*t, g.max_life1, g.max_life1);
    colours(*t, rt::c_white, kCream, kBlush);
    speed(*t, 5, 5, speed_incr);
    t->dir_min = t->dir_max = 270;
    return t;
}

}  // namespace

void init_part__white_light_beam(rt::World& w) {
    GlobalState& g = state(w);

    auto beam = falling(g, 0);
    sprite(w, *beam, "spr_light", true, true);
    alpha(*beam, 0.2, 0.3, 0);
    size(*beam, 0.8, 1, 0.004);

    auto ring = falling(g, 0.01);
    ring->shape = rt::Shape::flare;
    alpha(*ring, 1, 1, 0);
    size(*ring, 1, 1, 0);

    auto core = additive();
    core->shape = rt::Shape::flare;
    life(*core, 100, 100);
    alpha(*core, 1, 1, 0);
    colours(*core, rt::c_white, g.cc1);
    size(*core, 0, 1, 0.02);

    auto cand = additive();
    sprite(w, *cand, "spr_fire", false, false);
    life(*cand, 100, 100);
    // Very faint on its own: the candle timer bursts 10 a frame and each lives 100 frames, so
    // about 1000 overlap and add up to the flame.
    alpha(*cand, 0, 0.05, 0);
    colours(*cand, rt::c_aqua, rt::c_orange, rt::c_red);
    size(*cand, 1, 2, -0.02);
    speed(*cand, 0, 2, 0.1);
    // 90 is straight up, opposite the 270 of the falling types, so flames set off within 5 degrees
    // of vertical.
    cand->dir_min = 85;
    cand->dir_max = 95;
    cand->dir_wiggle = 10;
    cand->orient_min = cand->orient_max = 270;
    cand->orient_wiggle = 1;
    cand->orient_relative = true;

    auto hand = additive();
    sprite(w, *hand, "spr_hand_L", false, false);
    life(*hand, 5, 10);
    alpha(*hand, 0, 0.05, 0);
    colours(*hand, rt::c_red, rt::c_orange, rt::c_purple);
    size(*hand, 0.8, 1, 0.01);

    g.pt_white_light_beam = beam;
    g.pt_light_ring = ring;
    g.pt_light_wc = core;
    g.pt_cand = cand;
    g.pt_hand = hand;
}

void init_part_chkra_clean(rt::World& w) {
    GlobalState& g = state(w);
    auto t = additive();
    t->shape = rt::Shape::flare;
    life(*t, 150, 250);
    alpha(*t, 0, 0.2, 0);
    // Passing cc1 twice gives a three-colour type with cc1 at both the middle and the end.
    colours(*t, rt::c_white, g.cc1, g.cc1);
    size(*t, 1, 2, 0.05);
    t->orient_incr = 1;
    g.pt_chkra_clean = t;
}

}  // namespace app
