// The score board of rm_int_record: the score table with chakra health, the two tabs, the
// guide pages and the reset dialog drawn by the board, and the info, reset and continue buttons.
#pragma once

#include <string>
#include <string_view>

#include "runtime/fields.hpp"
#include "runtime/instance.hpp"

namespace app {

// Health rating of a hit rate: 0 Low, 1 Normal, 2 High. `row` is the chakra 1..7, or 0 for ALL.
int chakra_health(int row, double percent);

// A value for each chakra, [0] the first; a field of this type prints as name1..name7.
struct PerChakra {
    double v[7] = {};
    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }
};
void add_field(rt::Fields& f, std::string_view name, const PerChakra& p);

class int_recrd : public rt::Instance {
    RT_OBJECT(int_recrd)
    RT_FIELDS((double, _ww, 0), (double, _hh, 1040),  // the board's width and height
              (PerChakra, _tp, {}), (double, _total_tp, 0),  // today's percentages
              (PerChakra, _p, {}), (double, _total_p, 0),    // all-time percentages
              (double, _itxt, 1),                            // guide page 1..6
              (double, _show_msg, 0))                        // stored guide flag, data.ini msg/show

    void on_create() override;
    void on_release_anywhere(double mx, double my) override;
    void on_draw(rt::Draw& d) override;
    // The "don't show" band; in the reset dialog its answer band, YES first; on a guide page the
    // previous and next halves of the page band.
    void touch_areas(std::vector<rt::Rect>& out) const override;

private:
    void place();
    void draw_table(rt::Draw& d);
    void draw_overlay(rt::Draw& d);
    void draw_guide_page(rt::Draw& d);
    void store_show_msg();
};

// The Today and Life tabs; the Today tab also draws the board's bottom line.
class board_tab : public rt::Instance {
public:
    bool is_control() const override { return true; }
    RT_FIELDS((double, _ww, 0), (double, _hh, 990))  // the board's width and height the tabs sit on

    void on_create() override;
    void on_release() override;
    void on_draw(rt::Draw& d) override;

protected:
    virtual bool is_today() const = 0;
    void place();
};

class today_tab final : public board_tab {
    RT_OBJECT(today_tab)
protected:
    bool is_today() const override { return true; }
};

class life_tab final : public board_tab {
    RT_OBJECT(life_tab)
protected:
    bool is_today() const override { return false; }
};

// The 64 x 64 icon buttons at the board's bottom corners; hidden and inert while an overlay shows.
class board_button : public rt::Instance {
public:
    bool is_control() const override { return true; }
public:
    void on_release() override;
    void on_draw(rt::Draw& d) override;
    void touch_areas(std::vector<rt::Rect>& out) const override;  // none while an overlay shows

protected:
    virtual void open() = 0;
    virtual double place_x() const = 0;
};

class info final : public board_button {
    RT_OBJECT(info)
public:
    void on_create() override;

protected:
    void open() override;
    double place_x() const override;
};

class reset final : public board_button {
    RT_OBJECT(reset)
public:
    void on_create() override;

protected:
    void open() override;
    double place_x() const override;
};

// `continue` is a C++ keyword, so the class carries a trailing underscore and names itself.
class continue_ : public rt::Instance {
public:
    static constexpr std::string_view kName = "continue";
    std::string_view object_name() const override { return kName; }
    RT_FIELDS((std::string, _txt, "CONTINUE"), (double, _ww, 0))  // caption and bar width

    void on_create() override;
    void on_release_anywhere(double mx, double my) override;
    void on_key_release(rt::Key k) override;
    void on_draw(rt::Draw& d) override;
    void touch_areas(std::vector<rt::Rect>& out) const override;
};

}  // namespace app
