// Navigation in process: the back table from every screen, the menu buttons, the chakra
// session's exit, the settings screen's return, the fade of the bottom controls, the inset.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/core/global_state.hpp"
#include "app/core/menu_buttons.hpp"
#include "app/core/navigation.hpp"
#include "app/core/screens.hpp"
#include "support/app_world.hpp"
#include "support/wav.hpp"

namespace {

using namespace app;
using support::AppWorld;

// The menus as the app shows them, with the simulated ad network.
const support::Setup kCore{.ads = true};

// Returns the first living instance with exactly this object name, or null when there is none.
// Dead instances can still be in the list, so they are skipped. The world keeps ownership, so do
// not hold the pointer across a change of screen.
rt::Instance* find(AppWorld& cw, std::string_view object) {
    for (const auto& in : cw.world->instances())
        if (in->alive() && in->object_name() == object) return in.get();
    return nullptr;
}

// Taps the instance's own position. ASSERT_NE returns from this helper only, so after a missing
// object the calling test goes on and usually fails its next screen check as well.
void tap_object(AppWorld& cw, std::string_view object) {
    rt::Instance* in = find(cw, object);
    ASSERT_NE(in, nullptr) << object;
    cw.tap(in->x, in->y);
}

// Marks for the table's target column, not screens to open. kEnd must differ from each real screen
// id and from kNoScreen, which kStay reuses.
constexpr rt::ScreenId kEnd = -2, kStay = rt::kNoScreen;

// Each row starts a new world directly on its screen, so no earlier screen is remembered; that is
// why settings leads to the main menu here. The screen is checked right after back and again one
// frame later, which pins the delay as well as the target. rm_chakra_open is not in the table: its
// target depends on the kind of session and its exit takes one frame more.
TEST(CoreBack, TableFromEveryScreen) {
    struct Case {
        rt::ScreenId from, to;
    } cases[] = {
        {rm_start, kEnd},
        {rm_main_menu, kEnd},
        {rm_help, rm_main_menu},
        {rm_rate_it, rm_main_menu},
        {rm_update, kStay},
        {rm_contact, rm_main_menu},
        {rm_chakra_open_menu, rm_main_menu},
        {rm_med_menu, rm_main_menu},
        {rm_reiki_14_pt, rm_main_menu},
        {rm_reiki_24_pt, rm_main_menu},
        {rm_int_record, rm_main_menu},
        {rm_intuition, rm_int_record},
        {rm_meditation, rm_med_menu},
        {rm_breathing_settings, rm_med_menu},
        {rm_breathing, rm_med_menu},
        // No screen with a back control came before: the main menu.
        {rm_settings, rm_main_menu},
    };
    for (const Case& c : cases) {
        AppWorld cw(kCore);
        cw.write_file("data.ini", "[msg]\nshow=1\n");
        cw.start(c.from);
        const std::string name(cw.world->screen_name(c.from));
        cw.frames(10);
        cw.back();
        EXPECT_EQ(cw.screen(), c.from) << name << ": the action waits one frame";
        EXPECT_FALSE(cw.ended()) << name;
        cw.frames(1);
        if (c.to == kEnd) {
            EXPECT_TRUE(cw.ended()) << name;
        } else {
            ASSERT_FALSE(cw.ended()) << name;
            // kStay is turned back into the starting screen, so the row for rm_update checks that
            // back does nothing there.
            EXPECT_EQ(cw.screen(), c.to == kStay ? c.from : c.to) << name;
        }
    }
}

// The press goes in a frame earlier, so the release that completes the touch falls in the same
// frame as the key. If both acted, the second would go on from rm_med_menu to rm_main_menu. The
// three further frames catch a second action that arrives late.
TEST(CoreBack, TouchAndKeyInOneFrameGiveOneAction) {
    AppWorld cw(kCore);
    cw.start(rm_meditation);
    cw.frames(2);
    auto* b = cw.first<backspace>();
    cw.world->queue_press(b->x, b->y);
    cw.frames(1);
    cw.world->queue_release(b->x, b->y);
    cw.world->queue_key(rt::Key::back);
    cw.frames(2);
    EXPECT_EQ(cw.screen(), rm_med_menu);
    cw.frames(3);
    EXPECT_EQ(cw.screen(), rm_med_menu);
}

// The tap on the control is what records pre_room, and back from settings reads it. Compare the
// settings row of the table above, where nothing was recorded.
TEST(CoreBack, SettingsReturnsToTheScreenItWasOpenedFrom) {
    AppWorld cw(kCore);
    cw.start(rm_meditation);
    cw.frames(2);
    tap_object(cw, "setting");
    ASSERT_EQ(cw.screen(), rm_settings);
    EXPECT_EQ(cw.g().pre_room, rm_meditation);
    cw.frames(5);
    cw.back();
    cw.frames(1);
    EXPECT_EQ(cw.screen(), rm_meditation);
}

// The flags are set by hand, without opening an overlay, so this checks what back does with them:
// the first back clears both and stays, and the second leaves.
TEST(CoreBack, ScoreBoardOverlayClosesBeforeLeaving) {
    AppWorld cw(kCore);
    cw.write_file("data.ini", "[msg]\nshow=1\n");
    cw.start(rm_int_record);
    cw.frames(2);
    cw.g().pause = true;
    cw.g()._reset = true;
    cw.back();
    cw.frames(1);
    EXPECT_EQ(cw.screen(), rm_int_record);
    EXPECT_FALSE(cw.g().pause);
    EXPECT_FALSE(cw.g()._reset);
    cw.back();
    cw.frames(1);
    EXPECT_EQ(cw.screen(), rm_main_menu);
}

// The screen is checked straight after the tap with no further frames, so a button must switch as
// part of the tap itself. The two setting rows differ only in the menu they start from, and show
// that settings returns to its opener and not to a fixed parent.
TEST(CoreMenus, EveryButtonOpensItsScreenAndBackReturns) {
    struct Case {
        rt::ScreenId menu;
        const char* button;
        rt::ScreenId opens, back_to;
    } cases[] = {
        {rm_main_menu, "btn_open_chkra", rm_chakra_open_menu, rm_main_menu},
        {rm_main_menu, "btn_med_menu", rm_med_menu, rm_main_menu},
        {rm_main_menu, "btn_reiki_14pt", rm_reiki_14_pt, rm_main_menu},
        {rm_main_menu, "btn_reiki_24pt", rm_reiki_24_pt, rm_main_menu},
        {rm_main_menu, "btn_intiuition", rm_int_record, rm_main_menu},
        {rm_main_menu, "btn_contact", rm_contact, rm_main_menu},
        {rm_main_menu, "help", rm_help, rm_main_menu},
        {rm_med_menu, "btn_med_white_light", rm_meditation, rm_med_menu},
        {rm_med_menu, "btn_med_candle", rm_meditation, rm_med_menu},
        {rm_med_menu, "btn_med_simple", rm_meditation, rm_med_menu},
        {rm_med_menu, "btn_breathing", rm_breathing_settings, rm_med_menu},
        {rm_med_menu, "setting", rm_settings, rm_med_menu},
        {rm_chakra_open_menu, "setting", rm_settings, rm_chakra_open_menu},
    };
    for (const Case& c : cases) {
        AppWorld cw(kCore);
        cw.write_file("data.ini", "[msg]\nshow=1\n");
        cw.start(c.menu);
        cw.frames(2);
        tap_object(cw, c.button);
        EXPECT_EQ(cw.screen(), c.opens) << c.button;
        cw.frames(10);
        cw.g().pause = false;  // whatever overlay the opened screen shows first
        cw.back();
        cw.frames(1);
        EXPECT_EQ(cw.screen(), c.back_to) << c.button;
    }
}

// The mode is the button's place in this list counted from 1: white light 1, candle 2, simple 3.
// All three open the same screen, so the stored mode is the only thing that tells them apart.
TEST(CoreMenus, MeditationButtonsChooseTheMode) {
    const char* buttons[] = {"btn_med_white_light", "btn_med_candle", "btn_med_simple"};
    for (int mode = 1; mode <= 3; ++mode) {
        AppWorld cw(kCore);
        cw.start(rm_med_menu);
        cw.frames(2);
        tap_object(cw, buttons[mode - 1]);
        EXPECT_EQ(cw.screen(), rm_meditation);
        EXPECT_EQ(cw.g().meditation, mode);
    }
}

TEST(CoreMenus, ChakraButtonsAndTheirLabels) {
    const char* buttons[] = {"btn_01red", "btn_02orange", "btn_03yellow", "btn_04green",
                             "btn_05blue", "btn_06indigo", "btn_07purple"};
    const char* names[] = {"Root", "Sacral", "Solar", "Heart", "Throat", "Third Eye", "Crown"};
    const char* sanskrit[] = {"Muladhar", "Svadhishthana", "Manipura", "Anahata", "Vishuddha", "Ajna", "Sahasrara"};
    for (int k = 1; k <= 7; ++k) {
        AppWorld cw(kCore);
        cw.start(rm_chakra_open_menu);
        cw.frames(2);
        // The cast gives null for a missing button and also for one of another type, so the check
        // below covers both.
        auto* b = dynamic_cast<chakra_button*>(find(cw, buttons[k - 1]));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->txt, names[k - 1]);
        EXPECT_EQ(b->txt2, sanskrit[k - 1]);
        cw.g().pause = true;  // chakra buttons do not wait for it
        cw.tap(b->x, b->y);
        EXPECT_EQ(cw.screen(), rm_chakra_open) << buttons[k - 1];
        EXPECT_EQ(cw.g().chakra, k);
        // A single chakra was chosen, so the clean-all flag must stay off; the session's exit uses
        // it to pick the menu to return to.
        EXPECT_FALSE(cw.g().med_all_chk);
    }
}

// While an overlay holds `pause` the chakra menu's button waits; "Clean ALL Chakra" goes on
// (its release never looks at the flag).
TEST(CoreMenus, PauseStopsOnlyTheButtonsThatHonourIt) {
    struct Case {
        rt::ScreenId menu;
        const char* button;
        bool waits;
        rt::ScreenId opens;
    } cases[] = {
        {rm_main_menu, "btn_open_chkra", true, rm_chakra_open_menu},
        {rm_med_menu, "btn_clean_all_chk", false, rm_chakra_open},
    };
    for (const Case& c : cases) {
        AppWorld cw(kCore);
        cw.start(c.menu);
        cw.frames(2);
        cw.g().pause = true;
        tap_object(cw, c.button);
        EXPECT_EQ(cw.screen(), c.waits ? c.menu : c.opens) << c.button;
        if (!c.waits) {
            EXPECT_TRUE(cw.g().med_all_chk);
            // This button has already left the menu despite the pause, so there is nothing to tap
            // a second time.
            continue;
        }
        // The same tap on the same button now works, which shows that the pause alone held it back
        // and not a missed position.
        cw.g().pause = false;
        tap_object(cw, c.button);
        EXPECT_EQ(cw.screen(), c.opens) << c.button;
    }
}

// Reads the draw list of the last frame instead of the objects, so it checks what reaches the
// screen. The panel is 576 by 128 and its position is its top left corner, so a centred one starts
// 288 left of and 64 above its button.
TEST(CoreMenus, CaptionsDrawOnTheStretchedPanel) {
    AppWorld cw(kCore);
    cw.start(rm_main_menu);
    cw.frames(2);
    const rt::DrawList& dl = cw.world->draw().list();
    const rt::SpriteId panel = cw.assets().sprite("spr_btn_mm");
    int panels = 0;
    for (const rt::DrawCmd& c : dl.cmds) {
        if (c.kind == rt::CmdKind::sprite_stretched && c.sprite == panel) {
            ++panels;
            EXPECT_EQ(c.w, 576);
            EXPECT_EQ(c.h, 128);
            // Centred on its button, the caption on the same point.
            bool centred = false;
            for (const auto& in : cw.world->instances())
                if (dynamic_cast<menu_button*>(in.get()) && in->x - 288 == c.x && in->y - 64 == c.y) centred = true;
            EXPECT_TRUE(centred) << "panel at " << c.x << "," << c.y;
        }
        // The kind is tested first because c.text is an index into the list's texts and has a
        // meaning for text commands only.
        if (c.kind == rt::CmdKind::text && dl.texts[c.text] == "Open & Clean Chakra") {
            EXPECT_EQ(c.colour, rt::c_lime);
            EXPECT_EQ(cw.assets().font_info(c.font).name, "fnt_30_cent_goth_b");
        }
        if (c.kind == rt::CmdKind::text && dl.texts[c.text] == "Intuition Test") {
            EXPECT_EQ(c.colour, (rt::Colour{255, 100, 255}));
        }
        if (c.kind == rt::CmdKind::text && dl.texts[c.text] == "Contact Us") {
            EXPECT_EQ(c.colour, rt::c_white);
        }
    }
    // Six matches the main menu's six btn_ entries in the table of buttons above; a panel left out
    // or drawn twice changes the count.
    EXPECT_EQ(panels, 6);
}

// Each chakra button draws its two names outlined, left-aligned beside its symbol: the English
// name large and bold above, the Sanskrit one in the light face below.
TEST(CoreMenus, ChakraButtonsDrawTwoOutlinedCaptionLines) {
    // The outline is made by drawing the same text five times: four black copies moved one unit on
    // both axes, then the white one in the middle. White has to come last, or the black copies
    // would cover it.
    AppWorld cw(kCore);
    cw.start(rm_chakra_open_menu);
    cw.frames(2);
    auto* b = dynamic_cast<chakra_button*>(find(cw, "btn_06indigo"));
    ASSERT_NE(b, nullptr);
    const rt::DrawList& dl = cw.world->draw().list();
    struct Line {
        const char* text;
        double dy;
        const char* font;
    } lines[] = {{"Third Eye", -16, "fnt_40_cent_goth_b"}, {"Ajna", 24, "fnt_24_cent_gothic"}};
    for (const Line& l : lines) {
        std::vector<const rt::DrawCmd*> copies;
        for (const rt::DrawCmd& c : dl.cmds)
            if (c.kind == rt::CmdKind::text && dl.texts[c.text] == l.text) copies.push_back(&c);
        ASSERT_EQ(copies.size(), 5u) << l.text;
        for (std::size_t i = 0; i < 5; ++i) {
            const rt::DrawCmd& c = *copies[i];
            // For a button at x = 100 the white copy sits at 184 and the black ones at 183 or 185.
            // The absolute difference accepts either side, so the order of the four corners is
            // free.
            const double off = i < 4 ? 1 : 0;
            EXPECT_NEAR(std::abs(c.x - (b->x + 84)), off, 1e-4) << l.text << " copy " << i;
            EXPECT_NEAR(std::abs(c.y - (b->y + l.dy)), off, 1e-4) << l.text << " copy " << i;
            EXPECT_EQ(c.colour, i < 4 ? rt::c_black : rt::c_white) << l.text << " copy " << i;
            EXPECT_EQ(cw.assets().font_info(c.font).name, l.font) << l.text;
            EXPECT_EQ(c.halign, rt::HAlign::left) << l.text;
            EXPECT_EQ(c.valign, rt::VAlign::middle) << l.text;
        }
    }
}

// Both rows reach the same session screen, and only med_all_chk tells the exit which menu to
// return to. Back takes two frames here: the first runs the action, the second changes the screen.
TEST(CoreChakraExit, ReturnsByTheSessionKindAndFadesTheMusic) {
    struct Case {
        rt::ScreenId menu;
        const char* button;
        bool all;
    } cases[] = {{rm_chakra_open_menu, "btn_04green", false}, {rm_med_menu, "btn_clean_all_chk", true}};
    for (const Case& c : cases) {
        AppWorld cw(kCore);
        cw.g().med_all_chk = true;  // the clean-all button clears it when created
        if (!c.all) cw.g().med_all_chk = false;
        cw.start(c.menu);
        cw.frames(2);
        EXPECT_FALSE(cw.g().med_all_chk);
        tap_object(cw, c.button);
        ASSERT_EQ(cw.screen(), rm_chakra_open);
        EXPECT_EQ(cw.g().med_all_chk, c.all);
        cw.frames(200);
        const std::string music = cw.g().music;
        // A short file is written under the name of the session's current music, so that the mixer
        // has a real sound to fade. It is played in a loop because it is far shorter than the
        // frames that follow.
        fixture::write_wav(cw.dir / (music + ".wav"), std::vector<double>(4800, 0.1));
        cw.mixer.add_sound_folder(cw.dir.path());
        cw.mixer.play(music, true);
        cw.mixer.set_gain(music, 1);
        cw.back();
        cw.frames(1);
        EXPECT_EQ(cw.screen(), rm_chakra_open) << "the exit comes one frame after the action";
        cw.frames(1);
        EXPECT_EQ(cw.screen(), c.all ? rm_med_menu : rm_chakra_open_menu);
        // The fade takes three seconds, 180 frames at 60 a second, so 190 is just past its end.
        // The music must then be silent but still playing: the exit lowers the gain and does not
        // stop the sound.
        cw.frames(190);
        EXPECT_NEAR(cw.mixer.gain(music), 0, 1e-6);
        EXPECT_TRUE(cw.mixer.playing(music));
    }
}

TEST(CoreChakraExit, FadesTheMusicOverThreeSeconds) {
    AppWorld cw(kCore);
    cw.start(rm_chakra_open);
    cw.frames(2);
    const std::string music = cw.g().music;
    fixture::write_wav(cw.dir / (music + ".wav"), std::vector<double>(4800, 0.1));
    cw.mixer.add_sound_folder(cw.dir.path());
    cw.mixer.play(music, true);
    cw.mixer.set_gain(music, 1);
    // The exit on its own, before the next screen's objects touch the music.
    cw.first<backspace>()->on_timer(9);
    // Only the mixer moves on, so nothing but the fade can touch the gain. 90 frames at 60 a
    // second are 1.5 of the 3 seconds, which brings an even fade from 1 to 0.5.
    for (int i = 0; i < 90; ++i) cw.mixer.advance_frame(60);
    EXPECT_NEAR(cw.mixer.gain(music), 0.5, 0.02);
    EXPECT_TRUE(cw.mixer.playing(music));
    cw.frames(1);
    EXPECT_EQ(cw.screen(), rm_chakra_open_menu);
}

// The controls stay solid for 300 frames and then lose 0.02 a frame: 10 frames later they are at
// 0.8, and after 50 they are gone. The check at frame 355 is therefore just past the end of the
// fade.
TEST(CoreFade, BottomControlsFadeOnPracticeScreensOnly) {
    for (rt::ScreenId s : {rm_chakra_open, rm_meditation, rm_reiki_14_pt, rm_reiki_24_pt, rm_breathing}) {
        AppWorld cw(kCore);
        cw.start(s);
        auto* b = cw.first<backspace>();
        auto* st = cw.first<setting>();
        cw.frames(300);
        EXPECT_EQ(b->image_alpha, 1);
        cw.frames(10);
        EXPECT_NEAR(b->image_alpha, 0.8, 1e-9);
        EXPECT_NEAR(st->image_alpha, 0.8, 1e-9);
        cw.frames(45);
        // An upper bound and not equality, since repeated small steps need not land exactly on
        // zero.
        EXPECT_LE(b->image_alpha, 1e-9);
        EXPECT_LE(st->image_alpha, 1e-9);
        // A touch anywhere brings them back and restarts the wait.
        cw.tap(480, 300);
        EXPECT_EQ(b->image_alpha, 1);
        EXPECT_EQ(st->image_alpha, 1);
        // 290 frames would be far into the fade if the touch had not restarted the wait. The 100
        // after them go beyond 350 again, so the tap below meets an invisible control.
        cw.frames(290);
        EXPECT_EQ(b->image_alpha, 1);
        cw.frames(100);
        // Faded, it still answers.
        const rt::ScreenId parent = backspace::parent(s, cw.g().pre_room);
        cw.tap(b->x, b->y);
        // Two frames cover the slower exit of rm_chakra_open; the other screens have changed by
        // then and stay where they are.
        cw.frames(2);
        EXPECT_EQ(cw.screen(), s == rm_chakra_open ? rm_chakra_open_menu : parent);
    }
    // A menu is left alone for 600 frames, well past the 350 that hide the controls on a practice
    // screen, and they must remain solid.
    AppWorld cw(kCore);
    cw.start(rm_med_menu);
    cw.frames(600);
    EXPECT_EQ(cw.first<backspace>()->image_alpha, 1);
    EXPECT_EQ(cw.first<setting>()->image_alpha, 1);
}

// Rounding to the nearest would give 22, so 21 shows that the fraction is cut off. No frames are
// run: both values must be ready as soon as the screen has started.
TEST(CoreSetting, RoundsTheMeditationTimeDown) {
    AppWorld cw(kCore);
    cw.g().med_time = 21.7;
    cw.start(rm_med_menu);
    EXPECT_EQ(cw.g().med_time, 21);
    EXPECT_EQ(cw.first<setting>()->room_go, rm_settings);
}

TEST(CoreView, InsetFollowsTheBannerFiveFramesAfterEachScreenStarts) {
    AppWorld cw(kCore);
    // 7 is a leftover value that the banner's height of 100 cannot give by chance, so seeing it
    // after four frames proves that the update has not run yet.
    cw.g().h = 7;
    cw.g().banner_h = 100;
    cw.start(rm_main_menu);
    cw.frames(4);
    EXPECT_EQ(cw.g().h, 7);
    cw.frames(1);
    EXPECT_NEAR(cw.g().h, 100 * cw.g().view_ratio, 1e-12);
    auto* b = cw.first<backspace>();
    // The control stands 64 above the bottom of the view, raised by the inset. With a view from 0
    // to 1440 and a ratio of 1, that is 1440 - 64 - 100 = 1276.
    EXPECT_NEAR(b->y, cw.g().view_y + cw.g().view_h - 64 - cw.g().h, 1e-9);
}

}  // namespace
