// Screen ids, in the order of the screen table.
#pragma once

#include "runtime/world.hpp"

namespace app {

enum : rt::ScreenId {
    rm_start,
    rm_main_menu,
    rm_help,
    rm_rate_it,
    rm_update,
    rm_chakra_open_menu,
    rm_chakra_open,
    rm_med_menu,
    rm_meditation,
    rm_reiki_14_pt,
    rm_reiki_24_pt,
    rm_breathing_settings,
    rm_breathing,
    rm_int_record,
    rm_intuition,
    rm_settings,
    rm_contact,
    screen_count
};

// Adds every screen of the app to the world.
void add_screens(rt::World& w);

}  // namespace app
