#include <algorithm>
#include <cmath>

#include "runtime/ad_network.hpp"
#include "runtime/device.hpp"

namespace rt {

namespace {

class SimulatedAds final : public AdNetwork {
public:
    explicit SimulatedAds(const Device& device) : device_(device), fps_(device.frame_rate()) {}
    void initialise() override { ready_ = true; }
    void banner_setup(std::string_view) override {}
    void interstitial_setup(std::string_view) override {}
    void request_interstitial() override {
        if (ready_ && !loaded_ && load_in_ == 0) load_in_ = 180;
    }
    void create_banner(int, bool) override {
        if (ready_) banner_ = true;
    }
    // A smart banner: its height follows the display's shorter side, as it stands now.
    double banner_height() const override {
        return banner_ ? std::round(std::min(device_.display_w(), device_.display_h()) * 50.0 / 360.0) : 0;
    }
    bool interstitial_loaded() const override { return loaded_; }
    void show_interstitial() override {
        if (!loaded_) return;
        loaded_ = false;
        showing_ = static_cast<int>(5 * fps_);
        ++shown_;
    }
    void step() override {
        if (load_in_ > 0 && --load_in_ == 0) loaded_ = true;
        if (showing_ > 0) --showing_;
    }
    bool interstitial_showing() const override { return showing_ > 0; }
    void tap() override { showing_ = 0; }
    int shown_count() const override { return shown_; }

private:
    const Device& device_;
    double fps_;
    bool ready_ = false, banner_ = false, loaded_ = false;
    int load_in_ = 0, showing_ = 0, shown_ = 0;
};

class NoAds final : public AdNetwork {
public:
    void initialise() override {}
    void banner_setup(std::string_view) override {}
    void interstitial_setup(std::string_view) override {}
    void request_interstitial() override {}
    void create_banner(int, bool) override {}
    double banner_height() const override { return 0; }
    bool interstitial_loaded() const override { return false; }
    void show_interstitial() override {}
};

}  // namespace

std::unique_ptr<AdNetwork> make_simulated_ads(const Device& device) {
    return std::make_unique<SimulatedAds>(device);
}
std::unique_ptr<AdNetwork> make_no_ads() { return std::make_unique<NoAds>(); }

}  // namespace rt
