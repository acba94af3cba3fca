#include "app/core/screens.hpp"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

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

namespace {

constexpr std::string_view kScreenNames[] = {
    "rm_start",       "rm_main_menu",          "rm_help",      "rm_rate_it",    "rm_update",
    "rm_chakra_open_menu", "rm_chakra_open",   "rm_med_menu",  "rm_meditation", "rm_reiki_14_pt",
    "rm_reiki_24_pt", "rm_breathing_settings", "rm_breathing", "rm_int_record", "rm_intuition",
    "rm_settings",    "rm_contact",
};
static_assert(std::size(kScreenNames) == screen_count);

using Placements = std::vector<rt::Placement>;

// The chrome, each piece where every screen places it.
rt::Placement view_fit() { return rt::place<cam_view_reset>(0, 0, 0); }
rt::Placement sky() { return rt::place<menu_bg>(0, 0, 10000); }
rt::Placement title() { return rt::place<menu_title>(0, 0, 50); }
rt::Placement back() { return rt::place<backspace>(0, 0, 0); }
rt::Placement settings() { return rt::place<setting>(0, 0, 0); }
rt::Placement session_frame() { return rt::place<frame>(0, 0, -500); }
rt::Placement interstitial() { return rt::place<ads_show_Int>(480, 720, 0); }

// Which chrome a screen has, and in what order it is created (the state line lists the
// instances in that order). Menus: view, sky, title, back, settings, then the screen's own
// objects. Practice screens create their controls and frame before the sky.
struct Chrome {
    enum class Sky { first, after_controls };
    enum class Frame { none, with_controls, last };
    Sky sky = Sky::first;
    bool title = false;         // the menu title over the sky
    bool back = true;           // the back control
    bool settings = false;      // the settings control
    Frame frame = Frame::none;  // the session frame: after the controls, or after the own objects
    bool interstitial = false;  // the interstitial gate, last of all
};

constexpr Chrome kPractice{.sky = Chrome::Sky::after_controls, .settings = true,
                           .frame = Chrome::Frame::with_controls};

// A screen of 960 units across: the view-fitting object first, then its chrome round its own objects.
rt::Screen screen(Room id, const Chrome& c, Placements own, double height = 1440) {
    using Sky = Chrome::Sky;
    using Frame = Chrome::Frame;
    Placements p{view_fit()};
    if (c.sky == Sky::first) p.push_back(sky());
    if (c.title) p.push_back(title());
    if (c.back) p.push_back(back());
    if (c.settings) p.push_back(settings());
    if (c.frame == Frame::with_controls) p.push_back(session_frame());
    if (c.sky == Sky::after_controls) p.push_back(sky());
    p.insert(p.end(), own.begin(), own.end());
    if (c.frame == Frame::last) p.push_back(session_frame());
    if (c.interstitial) p.push_back(interstitial());
    return {id, std::string(screen_name(id)), 960, height, std::move(p)};
}

}  // namespace

std::string_view screen_name(rt::ScreenId s) {
    return s >= 0 && s < screen_count ? kScreenNames[s] : std::string_view{};
}

void add_field(rt::Fields& f, std::string_view name, Room s) {
    if (s == no_room)
        f.add_raw(name, "null");
    else
        f.add(name, screen_name(s));
}

// The view is centred on each screen. Placements: object, x, y, depth.
void add_screens(rt::World& w) {
    using Frame = Chrome::Frame;
    // The launch creates its back control after itself.
    w.add_screen(screen(rm_start, {.title = true, .back = false}, {
        rt::place<start>(480, 720, 0),
        back(),
        rt::place<mute_apply>(0, 0, 0),
        rt::place<ads>(480, 720, 0),
    }));
    w.add_screen(screen(rm_main_menu, {.title = true, .frame = Frame::last}, {
        rt::place<help>(0, 0, 0),
        rt::place<btn_open_chkra>(480, 350, 0),
        rt::place<btn_med_menu>(480, 490, 0),
        rt::place<btn_reiki_14pt>(480, 630, 0),
        rt::place<btn_reiki_24pt>(480, 770, 0),
        rt::place<btn_intiuition>(480, 910, 0),
        rt::place<btn_contact>(480, 1050, 0),
    }));
    w.add_screen(screen(rm_help, {}, {
        rt::place<msg_help>(480, 720, 0),
        rt::place<msg_ratebutton>(480, 1376, 0),
    }));
    w.add_screen(screen(rm_rate_it, {}, {rt::place<msg_rate>(480, 680, 0)}));
    w.add_screen(screen(rm_update, {}, {rt::place<msg_update>(480, 680, 0)}));
    w.add_screen(screen(rm_chakra_open_menu, {.settings = true, .frame = Frame::last, .interstitial = true}, {
        rt::place<btn_07purple>(270, 110, 0),
        rt::place<btn_06indigo>(270, 260, 0),
        rt::place<btn_05blue>(270, 410, 0),
        rt::place<btn_04green>(270, 560, 0),
        rt::place<btn_03yellow>(270, 710, 0),
        rt::place<btn_02orange>(270, 860, 0),
        rt::place<btn_01red>(270, 1010, 0),
    }));
    w.add_screen(screen(rm_chakra_open, kPractice, {
        rt::place<body>(480, 1728, 10),
        rt::place<ch_open>(480, 2064, 0),
    }, 3456));
    w.add_screen(screen(rm_med_menu, {.title = true, .settings = true, .frame = Frame::last, .interstitial = true}, {
        rt::place<msg_use_headphone>(480, 720, 100),
        rt::place<btn_med_white_light>(480, 248, 0),
        rt::place<btn_med_candle>(480, 388, 0),
        rt::place<btn_med_simple>(480, 528, 0),
        rt::place<btn_breathing>(480, 912, 0),
        rt::place<btn_clean_all_chk>(480, 1052, 0),
    }));
    w.add_screen(screen(rm_meditation, kPractice, {rt::place<body_white_light_med>(480, 760, 0)}));
    const Placements reiki = {
        rt::place<light_cont>(480, 0, 50),
        rt::place<body_reiki>(480, 540, 0),
    };
    w.add_screen(screen(rm_reiki_14_pt, kPractice, reiki));
    w.add_screen(screen(rm_reiki_24_pt, kPractice, reiki));
    w.add_screen(screen(rm_breathing_settings, {.settings = true, .frame = Frame::with_controls}, {
        rt::place<set_rm_cont>(0, 0, 0),
        rt::place<breathing_setting>(480, 720, 0),
    }));
    w.add_screen(screen(rm_breathing, kPractice, {rt::place<breathing_body>(480, 720, 0)}));
    // The board after the interstitial gate, whose creation clears pause: the board's guide
    // flag has the last word.
    w.add_screen(screen(rm_int_record, {}, {
        interstitial(),
        rt::place<int_recrd>(480, 720, -10),
        rt::place<reset>(160, 1184, -11),
        rt::place<continue_>(480, 1376, -11),
    }));
    w.add_screen(screen(rm_intuition, {.sky = Chrome::Sky::after_controls, .frame = Frame::with_controls}, {
        rt::place<int_quiz>(480, 400, 0),
    }));
    w.add_screen(screen(rm_settings, {.frame = Frame::with_controls}, {
        rt::place<frame_time>(0, 0, 0),
        rt::place<frame_vol>(0, 0, 0),
        rt::place<play>(0, 0, 0),
        rt::place<mute>(0, 0, 0),
    }));
    w.add_screen(screen(rm_contact, {}, {
        rt::place<contact>(480, 220, 0),
        rt::place<msg_update_button>(480, 1376, 0),
    }));
}

}  // namespace app
