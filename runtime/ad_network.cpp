/*
 * Provides two ad networks, one faking a phone's ads with frame counters and plain rectangles, the
 * other without ads. In the simulated one an interstitial goes from requested to loading, loaded,
 * showing and back to idle, and step() runs the countdowns. initialise() has to come first, since
 * a request or banner made before it is dropped. draw() only reads this state, so drawing moves
 * nothing on.
 */
#include <algorithm>
#include <cmath>
#include <string>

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
        // A request is ignored while one is loading or already loaded, so repeated calls do not
        // restart the countdown. One made while an interstitial shows is accepted, as showing it
        // cleared loaded_.
        if (ready_ && !loaded_ && load_in_ == 0) load_in_ = 180;
    }
    void create_banner(int, bool) override {
        if (ready_) banner_ = true;
    }
    // A smart banner: its height follows the display's shorter side, as it stands now.
    double banner_height() const override {
        // A 1080 x 1920 display gives 1080 * 50 / 360 = 150 pixels, the same in either
        // orientation.
        return banner_ ? std::round(std::min(device_.display_w(), device_.display_h()) * 50.0 / 360.0) : 0;
    }
    bool interstitial_loaded() const override { return loaded_; }
    void show_interstitial() override {
        if (!loaded_) return;
        loaded_ = false;
        // Counted in steps: 300 at 60 frames per second, one less on each step().
        showing_ = static_cast<int>(5 * fps_);
        ++shown_;
    }
    void step() override {
        // The > 0 test keeps an idle counter at 0, so loaded_ is set once per request, on the
        // 180th step after it.
        if (load_in_ > 0 && --load_in_ == 0) loaded_ = true;
        if (showing_ > 0) --showing_;
    }
    bool interstitial_showing() const override { return showing_ > 0; }
    void tap() override { showing_ = 0; }
    int shown_count() const override { return shown_; }
    void draw(Draw& d, int display_w, int display_h) const override;

private:
    const Device& device_;
    double fps_;
    bool ready_ = false, banner_ = false, loaded_ = false;
    int load_in_ = 0, showing_ = 0, shown_ = 0;
};

// A test banner along the bottom edge, or a full-screen test card while an interstitial shows.
void SimulatedAds::draw(Draw& d, int display_w, int display_h) const {
    const double dw = display_w, dh = display_h;
    auto label = [&d](const char* s, bool bold, double px, Colour c, double x, double y) {
        // A face at the exact pixel size, as the phone's ad view would set it.
        const long size = std::max(1L, std::lround(px));
        // Assets::font() reads size and weight from the name: 81 pixels in bold becomes
        // fnt_81_ad_b, where the trailing _b selects bold. A size of 0 would get its default of
        // 20, hence the minimum of 1.
        d.set_font(d.assets().font("fnt_" + std::to_string(size) + (bold ? "_ad_b" : "_ad")));
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.set_colour(c);
        d.set_alpha(1);
        d.text(x, y, s);
    };
    d.set_blend(Blend::normal);
    if (showing_ > 0) {
        d.rect(0, 0, dw, dh, {18, 20, 26}, 1);
        const double cw = dw * 0.82, ch = dh * 0.5, x1 = (dw - cw) / 2, y1 = (dh - ch) / 2;
        d.rect(x1, y1, x1 + cw, y1 + ch, {246, 246, 242}, 1);
        d.rect(x1, y1, x1 + cw, y1 + ch * 0.06, {232, 184, 64}, 1);
        label("Interstitial ad", true, dw * 0.075, {40, 40, 44}, dw / 2, dh / 2 - ch * 0.08);
        label("Tap to close", false, dw * 0.045, {110, 110, 110}, dw / 2, dh / 2 + ch * 0.12);
        return;
    }
    const double bh = banner_height();
    if (bh <= 0) return;
    const double top = dh - bh, mid = top + bh / 2, pad = bh * 0.22;
    d.rect(0, top, dw, dh, {238, 238, 234}, 1);
    d.rect(0, top, dw, top + std::max(1.0, bh * 0.03), {196, 196, 190}, 1);
    d.rect(pad, mid - bh * 0.22, pad + bh * 0.7, mid + bh * 0.22, {232, 184, 64}, 1);
    label("Ad", true, bh * 0.3, {60, 48, 20}, pad + bh * 0.35, mid);
    label("Test banner", false, bh * 0.36, {96, 96, 96}, dw / 2, mid);
}

// step(), draw() and interstitial_showing() keep the base class defaults, so nothing ever covers
// the app.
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
