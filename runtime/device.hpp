// Device services the app asks for: display, screen sleep, network, OS kind, URLs, clock.
#pragma once

#include <string>
#include <vector>

#include "runtime/core.hpp"

namespace rt {

struct LocalTime {
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual int display_w() const = 0;
    virtual int display_h() const = 0;
    // The drawing surface, in pixels (the view is mapped onto it).
    virtual void set_surface_size(int w, int h) { surface_w_ = w; surface_h_ = h; }
    int surface_w() const { return surface_w_; }
    int surface_h() const { return surface_h_; }
    // true: the device may dim and sleep (power saving on).
    virtual void set_screen_sleep(bool allowed) { screen_sleep_ = allowed; }
    bool screen_sleep() const { return screen_sleep_; }
    virtual bool network_connected() const = 0;
    virtual OsKind os() const = 0;
    // Opens an address in the system's browser or store; false when it could not be opened.
    virtual bool open_url(const std::string& url) = 0;
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    virtual LocalTime local_time() const = 0;
    virtual double frame_rate() const { return 60; }
    // Called by the world as a screen starts, before any of its objects exists: the one moment
    // at which the display may change size, so that a screen is laid out for one display.
    virtual void screen_starting() {}

protected:
    std::vector<std::string> opened_urls_;
    int surface_w_ = 0, surface_h_ = 0;
    bool screen_sleep_ = true;
};

}  // namespace rt
