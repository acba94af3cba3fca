// Placeholder mixer: tracks sounds and gains without producing samples.
#include <algorithm>
#include <map>

#include "runtime/audio.hpp"

namespace rt {

struct Mixer::Impl {
    struct Voice {
        std::string sound;
        bool loop;
        double gain;
    };
    std::vector<Voice> voices;
    std::map<std::string, double, std::less<>> gains;
    double master = 1;
};

Mixer::Mixer() : impl_(std::make_unique<Impl>()) {}
Mixer::~Mixer() = default;
void Mixer::add_sound_folder(const std::filesystem::path&) {}
void Mixer::play(std::string_view s, bool loop, double g) { impl_->voices.push_back({std::string(s), loop, g}); }
void Mixer::stop(std::string_view s) {
    std::erase_if(impl_->voices, [&](const Impl::Voice& v) { return v.sound == s; });
}
void Mixer::stop_all() { impl_->voices.clear(); }
void Mixer::set_gain(std::string_view s, double g, double) { impl_->gains[std::string(s)] = g; }
double Mixer::gain(std::string_view s) const {
    auto it = impl_->gains.find(s);
    return it == impl_->gains.end() ? 1.0 : it->second;
}
bool Mixer::playing(std::string_view s) const {
    return std::any_of(impl_->voices.begin(), impl_->voices.end(), [&](const Impl::Voice& v) { return v.sound == s; });
}
void Mixer::set_master_gain(double g) { impl_->master = g; }
double Mixer::master_gain() const { return impl_->master; }
std::vector<Mixer::VoiceInfo> Mixer::voices() const {
    std::vector<VoiceInfo> out;
    for (const auto& v : impl_->voices) out.push_back({v.sound, v.loop, v.gain * gain(v.sound)});
    return out;
}
void Mixer::render(float* out, int frames) { std::fill(out, out + 2 * frames, 0.0f); }
void Mixer::advance_frame(double) {}

}  // namespace rt
