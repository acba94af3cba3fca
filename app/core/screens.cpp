#include "app/core/screens.hpp"

namespace app {

// Every screen is 960 x 1440 screen units; the view is centred on it.
// Placements: object, x, y, depth. The view-fitting object comes first on every screen.
void add_screens(rt::World& w) {
    w.add_screen({rm_start, "rm_start", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_main_menu, "rm_main_menu", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_help, "rm_help", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_rate_it, "rm_rate_it", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_update, "rm_update", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_chakra_open_menu, "rm_chakra_open_menu", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_chakra_open, "rm_chakra_open", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_med_menu, "rm_med_menu", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_meditation, "rm_meditation", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_reiki_14_pt, "rm_reiki_14_pt", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_reiki_24_pt, "rm_reiki_24_pt", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_breathing_settings, "rm_breathing_settings", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_breathing, "rm_breathing", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_int_record, "rm_int_record", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_intuition, "rm_intuition", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        {"int_quiz", 480, 400, 0},
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_settings, "rm_settings", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_contact, "rm_contact", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
}

}  // namespace app
