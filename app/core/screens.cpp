#include "app/core/screens.hpp"

namespace app {

// Every screen is 960 x 1440 screen units; the view is centred on it.
// Placements: object, x, y, depth. The view-fitting object comes first on every screen.
void add_screens(rt::World& w) {
    w.add_screen({rm_start, "rm_start", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"start", 480, 720, 0},
        {"backspace", 0, 0, 0},
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
        {"ads", 480, 720, 0},
    }});
    w.add_screen({rm_main_menu, "rm_main_menu", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        {"help", 0, 0, 0},
        {"btn_open_chkra", 480, 330, 0},
        {"btn_med_menu", 480, 470, 0},
        {"btn_reiki_14pt", 480, 610, 0},
        {"btn_reiki_24pt", 480, 750, 0},
        {"btn_intiuition", 480, 890, 0},
        {"btn_contact", 480, 1030, 0},
        // sessions
        {"frame", 0, 0, -500},
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_help, "rm_help", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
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
        {"backspace", 0, 0, 0},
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
        {"backspace", 0, 0, 0},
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
        {"backspace", 0, 0, 0},
        {"setting", 0, 0, 0},
        {"btn_07purple", 330, 110, 0},
        {"btn_06indigo", 330, 260, 0},
        {"btn_05blue", 330, 410, 0},
        {"btn_04green", 330, 560, 0},
        {"btn_03yellow", 330, 710, 0},
        {"btn_02orange", 330, 860, 0},
        {"btn_01red", 330, 1010, 0},
        // sessions
        {"frame", 0, 0, -500},
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
        {"ads_show_Int", 480, 720, 0},
    }});
    w.add_screen({rm_chakra_open, "rm_chakra_open", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        {"setting", 0, 0, 0},
        // sessions
        {"frame", 0, 0, -500},
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_med_menu, "rm_med_menu", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        {"setting", 0, 0, 0},
        {"msg_use_headphone", 480, 720, 100},
        {"btn_med_white_light", 480, 230, 0},
        {"btn_med_candle", 480, 370, 0},
        {"btn_med_simple", 480, 510, 0},
        {"btn_breathing", 480, 880, 0},
        {"btn_clean_all_chk", 480, 1020, 0},
        // sessions
        {"frame", 0, 0, -500},
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
        {"ads_show_Int", 480, 720, 0},
    }});
    w.add_screen({rm_meditation, "rm_meditation", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        {"setting", 0, 0, 0},
        // sessions
        {"frame", 0, 0, -500},
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_reiki_14_pt, "rm_reiki_14_pt", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        {"setting", 0, 0, 0},
        // sessions
        {"frame", 0, 0, -500},
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_reiki_24_pt, "rm_reiki_24_pt", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        {"setting", 0, 0, 0},
        // sessions
        {"frame", 0, 0, -500},
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_breathing_settings, "rm_breathing_settings", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        {"setting", 0, 0, 0},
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
        {"backspace", 0, 0, 0},
        {"setting", 0, 0, 0},
        // sessions
        {"frame", 0, 0, -500},
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_int_record, "rm_int_record", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
        {"ads_show_Int", 480, 720, 0},
    }});
    w.add_screen({rm_intuition, "rm_intuition", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        // sessions
        {"frame", 0, 0, -500},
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
        {"backspace", 0, 0, 0},
        // sessions
        {"frame", 0, 0, -500},
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
    w.add_screen({rm_contact, "rm_contact", 960, 1440, {
        {"cam_view_reset", 0, 0, 0},
        // core
        {"backspace", 0, 0, 0},
        // sessions
        // intuition
        // scoreboard
        // settings
        // messages
        // ads
    }});
}

}  // namespace app
