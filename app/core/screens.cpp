#include "app/core/screens.hpp"

#include "app/ads/ads.hpp"
#include "app/core/cam_view_reset.hpp"
#include "app/core/menu_bg.hpp"
#include "app/core/menu_buttons.hpp"
#include "app/core/navigation.hpp"
#include "app/core/notices.hpp"
#include "app/core/start.hpp"
#include "app/intuition/intuition.hpp"
#include "app/messages/messages.hpp"
#include "app/scoreboard/scoreboard.hpp"
#include "app/sessions/sessions.hpp"
#include "app/settings/settings.hpp"

namespace app {

// Screens are 960 x 1440 screen units unless given otherwise; the view is centred on each.
// Placements: object, x, y, depth. The view-fitting object comes first on every screen.
void add_screens(rt::World& w) {
    w.add_screen({rm_start, "rm_start", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<menu_title>(0, 0, 50),
        rt::place<start>(480, 720, 0),
        rt::place<backspace>(0, 0, 0),
        // settings
        rt::place<mute_apply>(0, 0, 0),
        // ads
        rt::place<ads>(480, 720, 0),
    }});
    w.add_screen({rm_main_menu, "rm_main_menu", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<menu_title>(0, 0, 50),
        rt::place<backspace>(0, 0, 0),
        rt::place<help>(0, 0, 0),
        rt::place<btn_open_chkra>(480, 350, 0),
        rt::place<btn_med_menu>(480, 490, 0),
        rt::place<btn_reiki_14pt>(480, 630, 0),
        rt::place<btn_reiki_24pt>(480, 770, 0),
        rt::place<btn_intiuition>(480, 910, 0),
        rt::place<btn_contact>(480, 1050, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
    }});
    w.add_screen({rm_help, "rm_help", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<backspace>(0, 0, 0),
        // messages
        rt::place<msg_help>(480, 720, 0),
        rt::place<msg_ratebutton>(480, 1376, 0),
    }});
    w.add_screen({rm_rate_it, "rm_rate_it", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<backspace>(0, 0, 0),
        // messages
        rt::place<msg_rate>(480, 680, 0),
    }});
    w.add_screen({rm_update, "rm_update", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<backspace>(0, 0, 0),
        // messages
        rt::place<msg_update>(480, 680, 0),
    }});
    w.add_screen({rm_chakra_open_menu, "rm_chakra_open_menu", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<backspace>(0, 0, 0),
        rt::place<setting>(0, 0, 0),
        rt::place<btn_07purple>(270, 110, 0),
        rt::place<btn_06indigo>(270, 260, 0),
        rt::place<btn_05blue>(270, 410, 0),
        rt::place<btn_04green>(270, 560, 0),
        rt::place<btn_03yellow>(270, 710, 0),
        rt::place<btn_02orange>(270, 860, 0),
        rt::place<btn_01red>(270, 1010, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        // ads
        rt::place<ads_show_Int>(480, 720, 0),
    }});
    w.add_screen({rm_chakra_open, "rm_chakra_open", 960, 3456, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<backspace>(0, 0, 0),
        rt::place<setting>(0, 0, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<body>(480, 1728, 10),
        rt::place<ch_open>(480, 2064, 0),
    }});
    w.add_screen({rm_med_menu, "rm_med_menu", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<menu_title>(0, 0, 50),
        rt::place<backspace>(0, 0, 0),
        rt::place<setting>(0, 0, 0),
        rt::place<msg_use_headphone>(480, 720, 100),
        rt::place<btn_med_white_light>(480, 248, 0),
        rt::place<btn_med_candle>(480, 388, 0),
        rt::place<btn_med_simple>(480, 528, 0),
        rt::place<btn_breathing>(480, 912, 0),
        rt::place<btn_clean_all_chk>(480, 1052, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        // ads
        rt::place<ads_show_Int>(480, 720, 0),
    }});
    w.add_screen({rm_meditation, "rm_meditation", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<backspace>(0, 0, 0),
        rt::place<setting>(0, 0, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<body_white_light_med>(480, 760, 0),
    }});
    w.add_screen({rm_reiki_14_pt, "rm_reiki_14_pt", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<backspace>(0, 0, 0),
        rt::place<setting>(0, 0, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<light_cont>(480, 0, 50),
        rt::place<body_reiki>(480, 540, 0),
    }});
    w.add_screen({rm_reiki_24_pt, "rm_reiki_24_pt", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<backspace>(0, 0, 0),
        rt::place<setting>(0, 0, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<light_cont>(480, 0, 50),
        rt::place<body_reiki>(480, 540, 0),
    }});
    w.add_screen({rm_breathing_settings, "rm_breathing_settings", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<backspace>(0, 0, 0),
        rt::place<setting>(0, 0, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        rt::place<set_rm_cont>(0, 0, 0),
        rt::place<breathing_setting>(480, 720, 0),
    }});
    w.add_screen({rm_breathing, "rm_breathing", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<backspace>(0, 0, 0),
        rt::place<setting>(0, 0, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<breathing_body>(480, 720, 0),
    }});
    w.add_screen({rm_int_record, "rm_int_record", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<backspace>(0, 0, 0),
        // intuition
        // scoreboard (after the interstitial gate, whose creation clears pause: the board's
        // guide flag has the last word)
        rt::place<ads_show_Int>(480, 720, 0),
        rt::place<int_recrd>(480, 720, -10),
        rt::place<reset>(160, 1184, -11),
        rt::place<continue_>(480, 1376, -11),
    }});
    w.add_screen({rm_intuition, "rm_intuition", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<backspace>(0, 0, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        // intuition
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<int_quiz>(480, 400, 0),
    }});
    w.add_screen({rm_settings, "rm_settings", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<backspace>(0, 0, 0),
        // sessions
        rt::place<frame>(0, 0, -500),
        // settings
        rt::place<frame_time>(0, 0, 0),
        rt::place<frame_vol>(0, 0, 0),
        rt::place<play>(0, 0, 0),
        rt::place<mute>(0, 0, 0),
    }});
    w.add_screen({rm_contact, "rm_contact", 960, 1440, {
        rt::place<cam_view_reset>(0, 0, 0),
        // core
        rt::place<menu_bg>(0, 0, 10000),
        rt::place<backspace>(0, 0, 0),
        // messages
        rt::place<contact>(480, 220, 0),
        rt::place<msg_update_button>(480, 1376, 0),
    }});
}

}  // namespace app
