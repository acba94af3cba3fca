// The menu buttons (one screen each, a caption) and the seven chakra buttons.
#pragma once

#include <string>

#include "app/core/screens.hpp"
#include "runtime/fields.hpp"
#include "runtime/instance.hpp"
#include "runtime/world.hpp"

namespace app {

// A release asks for my_room and then runs also(), so a subclass adds its effect there without
// repeating the navigation. Releases are ignored while `pause` is set, unless a subclass overrides
// on_release().
class menu_button : public rt::Instance {
public:
    bool is_control() const override { return true; }
    RT_FIELDS((Room, my_room, no_room), (std::string, txt, {}))

    void on_create() override;
    void on_release() override;
    // Works y out again from canvas_y_ at each draw, so the button follows a changed inset and the
    // fitting never builds up on an already fitted y.
    void on_draw(rt::Draw& d) override;

protected:
    double canvas_y_ = 0;  // the place on the canvas; the menu's layout fits it to the view
    // A mode above 0 is stored by also() on release: btn_med_candle passes 2, so `meditation`
    // becomes 2. With 0 the stored mode is left as it was.
    menu_button(Room room, const char* caption, rt::Colour c = rt::c_white, int meditation = 0)
        : my_room(room), txt(caption), caption_colour_(c), meditation_(meditation) {}
    // What the release does besides opening the screen; runs after the request.
    virtual void also();

private:
    rt::Colour caption_colour_;
    int meditation_;  // the meditation mode the button chooses, 0 for none
};

// Braces do not shield commas from the preprocessor, so rt::Colour{255, 100, 255} arrives as
// several arguments; __VA_ARGS__ puts them back together.
#define APP_MENU_BUTTON(name, ...)                              \
    class name : public menu_button {                           \
        RT_OBJECT(name)                                         \
    public:                                                     \
        name() : menu_button(__VA_ARGS__) {}                    \
    };

APP_MENU_BUTTON(btn_open_chkra, rm_chakra_open_menu, "Open & Clean Chakra", rt::c_lime)
APP_MENU_BUTTON(btn_intiuition, rm_int_record, "Intuition Test", rt::Colour{255, 100, 255})
APP_MENU_BUTTON(btn_reiki_14pt, rm_reiki_14_pt, "14-Reiki Practice")
APP_MENU_BUTTON(btn_reiki_24pt, rm_reiki_24_pt, "24-Reiki Practice")
APP_MENU_BUTTON(btn_med_menu, rm_med_menu, "Meditation")
APP_MENU_BUTTON(btn_breathing, rm_breathing_settings, "Breathing")
APP_MENU_BUTTON(btn_contact, rm_contact, "Contact Us")
APP_MENU_BUTTON(btn_med_white_light, rm_meditation, "White Light", rt::c_white, 1)
APP_MENU_BUTTON(btn_med_candle, rm_meditation, "Candle Light", rt::c_white, 2)
APP_MENU_BUTTON(btn_med_simple, rm_meditation, "Just Meditate", rt::c_white, 3)
#undef APP_MENU_BUTTON

class btn_clean_all_chk : public menu_button {
    RT_OBJECT(btn_clean_all_chk)
public:
    btn_clean_all_chk() : menu_button(rm_chakra_open, "Clean ALL Chakra") {}
    // Clears med_all_chk when the button is created, so that a single chakra chosen afterwards
    // does not inherit the flag from an earlier session; also() sets it on release.
    void on_create() override;
    void on_release() override;

protected:
    void also() override;
};

// Stores its number in `chakra` before asking for the screen, and shows frame my_chk - 1 of the
// shared sprite: Heart, number 4, shows frame 3, held still by an image_speed of 0.
class chakra_button : public rt::Instance {
public:
    bool is_control() const override { return true; }
    // room_go is not a constructor argument: on_create() replaces no_room with rm_chakra_open.
    RT_FIELDS((Room, room_go, no_room), (double, my_chk, 1), (std::string, txt, {}), (std::string, txt2, {}),
              (rt::Colour, my_clr, {}))

    void on_create() override;
    void on_release() override;
    void on_draw(rt::Draw& d) override;

protected:
    double canvas_y_ = 0;
    chakra_button(int chk, const char* name, const char* sanskrit, rt::Colour c)
        : my_chk(chk), txt(name), txt2(sanskrit), my_clr(c) {}
};

// The colour comes last because its three numbers pass through __VA_ARGS__ into the braces.
#define APP_CHAKRA_BUTTON(name, chk, en, sa, ...)                          \
    class name : public chakra_button {                                   \
        RT_OBJECT(name)                                                   \
    public:                                                               \
        name() : chakra_button(chk, en, sa, rt::Colour{__VA_ARGS__}) {}    \
    };

APP_CHAKRA_BUTTON(btn_01red, 1, "Root", "Muladhar", 255, 0, 0)
APP_CHAKRA_BUTTON(btn_02orange, 2, "Sacral", "Svadhishthana", 255, 160, 64)
APP_CHAKRA_BUTTON(btn_03yellow, 3, "Solar", "Manipura", 255, 255, 0)
APP_CHAKRA_BUTTON(btn_04green, 4, "Heart", "Anahata", 0, 255, 0)
APP_CHAKRA_BUTTON(btn_05blue, 5, "Throat", "Vishuddha", 0, 0, 255)
APP_CHAKRA_BUTTON(btn_06indigo, 6, "Third Eye", "Ajna", 100, 0, 200)
APP_CHAKRA_BUTTON(btn_07purple, 7, "Crown", "Sahasrara", 200, 0, 200)
#undef APP_CHAKRA_BUTTON

}  // namespace app
