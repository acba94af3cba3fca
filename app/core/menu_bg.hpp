// The night sky behind the launch screen and the menus, and the titles over it.
#pragma once

#include "runtime/instance.hpp"

namespace app {

class menu_bg : public rt::Instance {
    RT_OBJECT(menu_bg)
public:
    void on_draw(rt::Draw& d) override;
};

// Its own object so that it can stand above the headphone notice, which dims what lies below.
class menu_title : public rt::Instance {
    RT_OBJECT(menu_title)
public:
    void on_draw(rt::Draw& d) override;
};

}  // namespace app
