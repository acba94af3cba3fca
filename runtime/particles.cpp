/*
 * Simulates particles held in parallel arrays and turns them into batches of quads. burst() finds
 * or makes a slot for the type and appends particles after the live ones, step() moves and ages
 * them and closes the gaps left by the dead, and draw() groups what is left by image. Particles
 * refer to their slot by index, and the slot's live count tells when it may be reused. Removal
 * reorders the arrays, so a particle's index is not stable from one step to the next.
 */
#include "runtime/particles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/random.hpp"

namespace rt {

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
// Every wiggle swings on this period (frames); each particle starts at its own phase.
constexpr float kWigglePeriod = 24.0f;
constexpr float kWiggleStep = 2.0f * std::numbers::pi_v<float> / kWigglePeriod;
constexpr std::uint64_t kOwnSeed = 0x5eed'7a27'1c1e;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Rounds to nearest: 10 to 20 at 0.25 is 12.5 and gives 13. With t in 0 to 1 the result stays
// between a and b, so the cast cannot overflow.
std::uint8_t lerp8(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(lerp(a, b, t)));
}

Colour lerp_colour(Colour a, Colour b, float t) { return {lerp8(a.r, b.r, t), lerp8(a.g, b.g, t), lerp8(a.b, b.b, t)}; }

}  // namespace

// What stepping and drawing need of a type, copied out of it so the hot loop reads one
// small struct. The reference keeps the type alive while particles of it are.
struct Slot {
    ParticleTypeRef type;
    // Must equal the number of particles in [0, n) that carry this slot's index; at 0 the slot may
    // be given to another type.
    std::uint32_t live = 0;
    float size_incr = 0, speed_incr = 0, dir_incr = 0, orient_incr = 0;
    float size_wiggle = 0, speed_wiggle = 0, dir_wiggle = 0, orient_wiggle = 0;
    bool wiggles = false;
    int frames = 1;
    // Image key: particles of the same image and blend draw in one batch.
    SpriteId sprite = kNoSprite;
    Shape shape = Shape::flare;
    Blend blend = Blend::normal;

    // Runs on every burst, so edits to a type's increments or wiggles reach its living particles
    // at its next burst. Colours, alpha and scale are read from the type itself while drawing and
    // change at once.
    void load(const ParticleTypeRef& t, const Assets* assets) {
        type = t;
        size_incr = static_cast<float>(t->size_incr);
        speed_incr = static_cast<float>(t->speed_incr);
        dir_incr = static_cast<float>(t->dir_incr);
        orient_incr = static_cast<float>(t->orient_incr);
        size_wiggle = static_cast<float>(t->size_wiggle);
        speed_wiggle = static_cast<float>(t->speed_wiggle);
        dir_wiggle = static_cast<float>(t->dir_wiggle);
        orient_wiggle = static_cast<float>(t->orient_wiggle);
        wiggles = size_wiggle != 0 || speed_wiggle != 0 || dir_wiggle != 0 || orient_wiggle != 0;
        sprite = t->sprite;
        shape = t->shape;
        // At least 1, which keeps the frame draw in burst() from getting a negative upper bound.
        frames = sprite == kNoSprite || !assets ? 1 : std::max(1, assets->sprite_frames(sprite));
        blend = t->additive ? Blend::add : Blend::normal;
    }
};

struct ParticleSystem::Impl {
    // Particles hold indices into this, so an entry must not be erased or shifted while any are
    // live.
    std::vector<Slot> slots;
    std::size_t n = 0;  // live particles occupy [0, n); the arrays' size is the capacity
    // Per particle. Base values carry their increments; wiggles are applied on top.
    std::vector<float> x, y, speed, dir, orient, size, age, life, phase, frame0;
    std::vector<std::uint16_t> slot;
    Random own{kOwnSeed};
    const Assets* assets = nullptr;

    void grow(std::size_t cap) {
        for (auto* v : {&x, &y, &speed, &dir, &orient, &size, &age, &life, &phase, &frame0}) v->resize(cap);
        slot.resize(cap);
    }

    // Copies every per-particle array; a new one has to be listed both here and in grow(), or it
    // goes out of step with the rest.
    void move(std::size_t to, std::size_t from) {
        for (auto* v : {&x, &y, &speed, &dir, &orient, &size, &age, &life, &phase, &frame0}) (*v)[to] = (*v)[from];
        slot[to] = slot[from];
    }

    std::uint16_t slot_for(const ParticleTypeRef& t) {
        std::size_t free = slots.size();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].type == t) {
                slots[i].load(t, assets);
                return static_cast<std::uint16_t>(i);
            }
            // Only notes the first empty slot and searches on: the type may sit further along, and
            // stopping here would give it two slots.
            if (slots[i].live == 0 && free == slots.size()) free = i;
        }
        // A slot whose particles are all gone is taken over; its old type is let go here.
        if (free == slots.size()) slots.emplace_back();
        slots[free].load(t, assets);
        return static_cast<std::uint16_t>(free);
    }

    // Between -1 and 1. With phase 0, age 6 is a quarter of the 24-frame period and gives 1.
    float wiggle(std::size_t i) const { return std::sin(phase[i] + age[i] * kWiggleStep); }
};

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {}
ParticleSystem::~ParticleSystem() = default;
// Slots already loaded keep their frame counts until the next burst of their type.
void ParticleSystem::set_assets(const Assets* a) { impl_->assets = a; }

void ParticleSystem::burst(const ParticleTypeRef& type, double px, double py, int count) {
    if (!type || count <= 0) return;
    Impl& m = *impl_;
    // Without a generator set from outside, the system's own one is used; its fixed seed repeats
    // the same sequence in each new system.
    Random& r = random_ ? *random_ : m.own;
    std::uint16_t s = m.slot_for(type);
    const ParticleType& t = *type;
    std::size_t need = m.n + static_cast<std::size_t>(count);
    // At least doubles, so many small bursts seldom copy the arrays: with room for 100 and 90
    // live, a burst of 20 needs 110 and gets 200.
    if (need > m.x.size()) m.grow(std::max(need, m.x.size() * 2));
    // An empty or reversed range gives lo and takes nothing from the generator, so changing a
    // range to or from a single value shifts the random numbers that follow.
    auto draw = [&r](double lo, double hi) { return static_cast<float>(lo < hi ? r.range(lo, hi) : lo); };
    for (int k = 0; k < count; ++k) {
        std::size_t i = m.n++;
        m.x[i] = static_cast<float>(px);
        m.y[i] = static_cast<float>(py);
        m.life[i] = draw(t.life_min, t.life_max);
        m.size[i] = draw(t.size_min, t.size_max);
        m.speed[i] = draw(t.speed_min, t.speed_max);
        m.dir[i] = draw(t.dir_min, t.dir_max);
        m.orient[i] = draw(t.orient_min, t.orient_max);
        m.phase[i] = m.slots[s].wiggles ? draw(0, 2 * std::numbers::pi) : 0;
        m.frame0[i] = t.random_frame ? static_cast<float>(r.irange(0, m.slots[s].frames - 1)) : 0;
        m.age[i] = 0;
        m.slot[i] = s;
    }
    m.slots[s].live += static_cast<std::uint32_t>(count);
}

void ParticleSystem::step() {
    Impl& m = *impl_;
    float* x = m.x.data();
    float* y = m.y.data();
    float* speed = m.speed.data();
    float* dir = m.dir.data();
    float* orient = m.orient.data();
    float* size = m.size.data();
    float* age = m.age.data();
    const float* life = m.life.data();
    const Slot* slots = m.slots.data();
    // i moves on only when the particle survives; otherwise its place holds another one that has
    // not been stepped yet.
    for (std::size_t i = 0; i < m.n;) {
        const Slot& s = slots[m.slot[i]];
        float sp = speed[i], d = dir[i];
        if (s.wiggles) {
            float w = m.wiggle(i);
            sp += s.speed_wiggle * w;
            d += s.dir_wiggle * w;
        }
        // y grows downwards, hence the subtraction: direction 90 moves a particle up by sp.
        if (sp != 0) {
            x[i] += sp * std::cos(d * kDeg);
            y[i] -= sp * std::sin(d * kDeg);
        }
        // Increments go to the base values, not to sp and d, so the wiggle never accumulates. The
        // move above used the values from before them.
        speed[i] += s.speed_incr;
        dir[i] += s.dir_incr;
        orient[i] += s.orient_incr;
        size[i] += s.size_incr;
        age[i] += 1;
        // A life of 3 survives the steps to age 1 and 2 and ends on the third; a life of 1 or less
        // ends on the first step.
        if (age[i] < life[i]) {
            ++i;
            continue;
        }
        // Dead: the last live particle takes the slot and is stepped in its place.
        --m.slots[m.slot[i]].live;
        --m.n;
        // If the dead one was the last, shrinking n has already removed it. With five live and
        // index 1 dead, index 4 is copied to 1 and n becomes 4.
        if (i != m.n) m.move(i, m.n);
    }
}

void ParticleSystem::draw(Draw& d) const {
    const Impl& m = *impl_;
    // One batch per image: count the drawable particles of each, then fill in slot order.
    for (std::size_t k = 0; k < m.slots.size(); ++k) {
        const Slot& key = m.slots[k];
        if (key.live == 0) continue;
        bool seen = false;  // an earlier slot with the same image already drew this batch
        for (std::size_t j = 0; j < k && !seen; ++j)
            seen = m.slots[j].live && m.slots[j].sprite == key.sprite && m.slots[j].blend == key.blend &&
                   (key.sprite != kNoSprite || m.slots[j].shape == key.shape);
        if (seen) continue;
        // Shape counts only for particles without a sprite, so types that differ in shape alone
        // still share a sprite's batch.
        auto same = [&](std::uint16_t s) {
            const Slot& o = m.slots[s];
            return o.sprite == key.sprite && o.blend == key.blend && (key.sprite != kNoSprite || o.shape == key.shape);
        };
        std::size_t total = 0;
        for (std::size_t i = 0; i < m.n; ++i) total += same(m.slot[i]);
        if (total == 0) continue;
        // Reserves the upper bound; particles whose size wiggles to 0 or below are skipped later,
        // so out may end below total.
        ParticleQuad* q = d.begin_particles(total);
        std::size_t out = 0;
        for (std::size_t i = 0; i < m.n; ++i) {
            if (!same(m.slot[i])) continue;
            const Slot& s = m.slots[m.slot[i]];
            const ParticleType& t = *s.type;
            float w = s.wiggles ? m.wiggle(i) : 0;
            float sz = m.size[i] + s.size_wiggle * w;
            if (sz <= 0) continue;
            float life = m.life[i];
            // Fraction of life used up. A life of 0 or less counts as finished, which avoids
            // dividing by zero.
            float f = life > 0 ? std::clamp(m.age[i] / life, 0.0f, 1.0f) : 1.0f;
            // Two straight runs that meet at half life: 0.25 is midway between alpha[0] and
            // alpha[1], 0.75 midway between alpha[1] and alpha[2].
            float a = f < 0.5f ? lerp(static_cast<float>(t.alpha[0]), static_cast<float>(t.alpha[1]), f * 2)
                               : lerp(static_cast<float>(t.alpha[1]), static_cast<float>(t.alpha[2]), f * 2 - 1);
            Colour c = t.colour[0];
            if (t.colours == 2) c = lerp_colour(t.colour[0], t.colour[1], f);
            if (t.colours >= 3) c = f < 0.5f ? lerp_colour(t.colour[0], t.colour[1], f * 2)
                                             : lerp_colour(t.colour[1], t.colour[2], f * 2 - 1);
            float angle = m.orient[i] + s.orient_wiggle * w;
            if (t.orient_relative) angle += m.dir[i] + s.dir_wiggle * w;
            float frame = m.frame0[i];
            if (t.animate && s.frames > 1) {
                // Stretch spreads one pass of the frames over the life; otherwise the image
                // advances one frame per step. The fmod wraps the start frame: of 4 frames, start
                // 3 at half life gives 3 + 2 = 5, so frame 1.
                float step = t.stretch ? std::floor(f * static_cast<float>(s.frames)) : m.age[i];
                frame = std::fmod(frame + step, static_cast<float>(s.frames));
            }
            q[out++] = {m.x[i],
                        m.y[i],
                        sz * static_cast<float>(t.xscale),
                        sz * static_cast<float>(t.yscale),
                        std::fmod(angle, 360.0f),
                        frame,
                        a,
                        c};
        }
        // Particles too small to see leave the tail of the reservation unused.
        d.list().quads.resize(d.list().quads.size() - (total - out));
        // When every particle was skipped the whole reservation has been given back, and there is
        // no batch to finish.
        if (out) d.end_particles(out, key.sprite, key.shape, key.blend);
    }
}

// The slots can go because no live particle refers to them any more, and with them the references
// to their types. The arrays keep their size for later bursts.
void ParticleSystem::clear() {
    impl_->n = 0;
    impl_->slots.clear();
}

std::size_t ParticleSystem::count() const { return impl_->n; }

std::size_t ParticleSystem::capacity() const { return impl_->x.size(); }

}  // namespace rt
