// Particle types and systems. Storage is structure-of-arrays; stepping allocates nothing
// once a system has grown to its working size; each system draws as one batch.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/assets.hpp"
#include "runtime/core.hpp"
#include "runtime/draw.hpp"

namespace rt {

class Random;

struct ParticleType {
    // Image: a sprite, or a built-in shape when sprite is kNoSprite.
    SpriteId sprite = kNoSprite;
    bool animate = false;       // step through the sprite's sub-images
    bool stretch = false;       // animation runs exactly once over the life (else cycles)
    bool random_frame = false;  // first sub-image at random (else the first)
    Shape shape = Shape::flare;

    double life_min = 100, life_max = 100;  // frames
    double alpha[3] = {1, 1, 1};            // birth, half life, death
    int colours = 1;                        // 1, 2 or 3 colours over the life
    Colour colour[3] = {c_white, c_white, c_white};
    double size_min = 1, size_max = 1, size_incr = 0, size_wiggle = 0;
    double xscale = 1, yscale = 1;
    double speed_min = 0, speed_max = 0, speed_incr = 0, speed_wiggle = 0;
    double dir_min = 0, dir_max = 0, dir_incr = 0, dir_wiggle = 0;          // degrees, ccw, 270 = down
    double orient_min = 0, orient_max = 0, orient_incr = 0, orient_wiggle = 0;
    bool orient_relative = false;  // add the direction of motion to the orientation
    bool additive = false;
};

// Types are shared: particles alive keep the type they were made with after it is replaced.
using ParticleTypeRef = std::shared_ptr<const ParticleType>;

class ParticleSystem {
public:
    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    double depth = 0;
    void burst(const ParticleTypeRef& type, double x, double y, int n);
    void step();
    void draw(Draw& d) const;
    void clear();
    std::size_t count() const;
    // Particle slots held; dead slots are reused, so this grows only when a burst needs more.
    std::size_t capacity() const;
    void set_random(Random* r) { random_ = r; }
    // Where sprite frame counts are looked up; without it a sprite counts as one frame.
    void set_assets(const Assets* a);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Random* random_ = nullptr;
};

}  // namespace rt
