// The notice overlays: a view dimmed to half with a centred two-line message.
#pragma once

#include <string>

#include "runtime/fields.hpp"
#include "runtime/instance.hpp"

namespace app {

class notice : public rt::Instance {
    RT_FIELDS((std::string, txt, {}))

    void on_draw(rt::Draw& d) override;

protected:
    void place(const char* message);
};

class msg_no_internet : public notice {
    RT_OBJECT(msg_no_internet)
public:
    void on_create() override { place("No Internet!##Check and Restart"); }
};

class msg_ads : public notice {
    RT_OBJECT(msg_ads)
public:
    void on_create() override { place("Ads are Loading##Please Wait!"); }
};

class msg_use_headphone : public notice {
    RT_OBJECT(msg_use_headphone)
public:
    void on_create() override { place("Use Headphones##for Better Results"); }
};

}  // namespace app
