// The ad network as the app sees it: eight operations plus what a platform needs to
// show it. The simulated network stands in for a phone's ad SDK on the desktop and headless.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/draw.hpp"

namespace rt {

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void initialise() = 0;
    virtual void banner_setup(std::string_view unit_id) = 0;
    virtual void interstitial_setup(std::string_view unit_id) = 0;
    virtual void request_interstitial() = 0;
    virtual void create_banner(int size_kind, bool bottom) = 0;
    virtual double banner_height() const = 0;  // display pixels, 0 while there is none
    virtual bool interstitial_loaded() const = 0;
    virtual void show_interstitial() = 0;

    // Platform side: advanced once per logic frame.
    virtual void step() {}
    // A shown interstitial covers the app; a tap anywhere closes it and is not passed on.
    virtual bool interstitial_showing() const { return false; }
    virtual void tap() {}
    virtual int shown_count() const { return 0; }
    // What the network shows over the app, in display pixels; the platform draws it after the
    // app's own list.
    virtual void draw(Draw&, int /*display_w*/, int /*display_h*/) const {}
};

class Device;

// Simulated network: banner height round(min(display width, height) * 50 / 360) pixels of the
// device's display once created, an interstitial loaded 180 frames after a request, a shown
// one closed by a tap or 5 s. The device must outlive the network.
std::unique_ptr<AdNetwork> make_simulated_ads(const Device& device);
// A network that never has a banner or an interstitial.
std::unique_ptr<AdNetwork> make_no_ads();

}  // namespace rt
