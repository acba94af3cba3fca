// Placeholder particle system: keeps a count of live particles.
#include "runtime/particles.hpp"

#include <vector>

namespace rt {

struct ParticleSystem::Impl {
    struct P {
        ParticleTypeRef type;
        double life;
    };
    std::vector<P> ps;
};

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {}
ParticleSystem::~ParticleSystem() = default;
void ParticleSystem::burst(const ParticleTypeRef& t, double, double, int n) {
    for (int i = 0; i < n; ++i) impl_->ps.push_back({t, t->life_max});
}
void ParticleSystem::step() {
    for (auto& p : impl_->ps) p.life -= 1;
    std::erase_if(impl_->ps, [](const Impl::P& p) { return p.life <= 0; });
}
void ParticleSystem::draw(Draw&) const {}
void ParticleSystem::clear() { impl_->ps.clear(); }
std::size_t ParticleSystem::count() const { return impl_->ps.size(); }

}  // namespace rt
