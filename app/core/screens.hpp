// Screen ids, in the order of the screen table.
#pragma once

#include <string_view>

#include "runtime/json.hpp"
#include "runtime/world.hpp"

namespace app {

// A screen of the app. A field of this type prints as the screen's name, null for none.
enum Room : rt::ScreenId {
    no_room = rt::kNoScreen,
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

// The screen's name, "" for an id outside the table.
std::string_view screen_name(rt::ScreenId s);
void add_field(rt::Fields& f, std::string_view name, Room s);

// Adds every screen of the app to the world.
void add_screens(rt::World& w);

}  // namespace app
