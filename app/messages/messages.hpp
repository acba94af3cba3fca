// The introduction pages, the rate and update prompts, the store buttons and the credits page.
#pragma once

#include <string>

#include "runtime/fields.hpp"
#include "runtime/instance.hpp"

namespace rt {
class World;
}

namespace app {

// Opens the app's store page for the device's OS; true when the device could open it.
bool open_store_page(rt::World& w);

class msg_help : public rt::Instance {
    RT_OBJECT(msg_help)
    RT_FIELDS((double, _ww, 0), (double, _hh, 1040),  // the panel's width and height
              (double, _itxt, 1),                     // page 1..12
              (double, _show_help, 0))                // stored flag, rate.ini help/show

    void on_create() override;
    void on_release_anywhere(double mx, double my) override;
    // The previous and next halves of the page band, the "don't show" band, the page's links.
    void touch_areas(std::vector<rt::Rect>& out) const override;
    void on_draw(rt::Draw& d) override;

private:
    void place();
};

class msg_rate : public rt::Instance {
    RT_OBJECT(msg_rate)
public:
    void on_create() override;
    void on_release_anywhere(double mx, double my) override;
    void on_draw(rt::Draw& d) override;
};

class msg_update : public rt::Instance {
    RT_OBJECT(msg_update)
public:
    enum Slot : int { leave = 0 };  // back to the main menu, a few frames after the answer

    void on_create() override;
    void on_release_anywhere(double mx, double my) override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

// The store buttons: anchored 64 above the bottom inset, they open the store page on release.
class store_button : public rt::Instance {
public:
    bool is_control() const override { return true; }
public:
    void on_release() override;
    void on_draw(rt::Draw& d) override;

protected:
    void place();
    virtual void draw_caption(rt::Draw& d) = 0;
};

class msg_ratebutton final : public store_button {
    RT_OBJECT(msg_ratebutton)
public:
    void on_create() override;

protected:
    void draw_caption(rt::Draw& d) override;
};

class msg_update_button final : public store_button {
    RT_OBJECT(msg_update_button)
public:
    void on_create() override;

protected:
    void draw_caption(rt::Draw& d) override;
};

class contact : public rt::Instance {
    RT_OBJECT(contact)
public:
    void on_key_release(rt::Key k) override;
    void on_draw(rt::Draw& d) override;
};

}  // namespace app
