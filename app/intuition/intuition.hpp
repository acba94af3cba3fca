// The intuition test on rm_intuition: the controller and its intro, the seven quiz kinds,
// the mark, the flying +1, NEXT and the Repeat toggle.
#pragma once

#include <memory>
#include <string>

#include "runtime/instance.hpp"
#include "runtime/json.hpp"

namespace app {

// Every object of the test shows a chosen frame, never an animation.
class quiz_obj : public rt::Instance {
public:
    quiz_obj() { image_speed = 0; }
};

// The controller: sets questions up, commits answers, draws the question, header and badge.
class int_quiz : public quiz_obj {
    RT_OBJECT(int_quiz)
public:
    double _num_ans_correct = 8;
    double _draw_tic = 0;
    double _today_score = 0;
    std::string _txt_q = " ";
    std::string _txt = "Just answer with your intuition";
    rt::Colour _txt_color = rt::c_white;
    double _num = 0;
    rt::Colour _ans_color = rt::c_grey;
    bool _draw_txt = true;
    double _ww = 896, _hh = 1040;
    // The current question has taken its answer; later releases change nothing.
    bool _answered = false;
    // The answer is counted in memory but not yet in data.ini (the 30 frames before the commit).
    bool _pending = false;

    void fields(rt::Fields& f) const override;
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
    void on_cleanup() override;

private:
    void set_up(int kind);
    void commit();
};

// The controller of the screen, or nullptr.
int_quiz* quiz_ctl(rt::World& w);
// A whole quiz kind 2..8, or 0 for anything else.
int quiz_kind(double v);
// Writes quiz_type and the 32 counters to data.ini in one opening.
void store_quiz_scores(rt::World& w);

// The deep-breath overlay that opens every visit.
class int_breath : public quiz_obj {
    RT_OBJECT(int_breath)
public:
    double _breath_value = 96;
    void fields(rt::Fields& f) const override { f.add("_breath_value", _breath_value); }
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

// An answer control: armed by a press, commits the question's one answer on release.
class quiz_item : public quiz_obj {
public:
    bool is_control() const override { return true; }
public:
    bool press = false;
    bool _can_press = true;
    void fields(rt::Fields& f) const override;
    void on_press() override;
    void on_release() override;

protected:
    // The chakra whose counters the answer raises.
    virtual int chakra() const = 0;
    virtual bool hits() const = 0;
    // A miss may still count as a hit (the number kind's run of misses).
    virtual bool console() { return false; }
    virtual void reveal(bool hit) = 0;
    void commit();
    // Frame 0 of the own image, enlarged and yellow, behind an armed control.
    void draw_halo(rt::Draw& d) const;
};

// An answer control of a row or grid, numbered by its place; right when it holds ans_box.
class placed_item : public quiz_item {
public:
    double _my_num = 0;
    void fields(rt::Fields& f) const override;

protected:
    void place(rt::SpriteId s, double frame);
    bool hits() const override;
    // The value dealt to this place: element _my_num - 1 of list_num.
    double dealt() const;
};

// --- car (kind 2, Root)
class car : public quiz_obj {
    RT_OBJECT(car)
public:
    double _path = 0;
    void fields(rt::Fields& f) const override;
    void on_create() override;
    void on_step() override;
    void on_timer(int slot) override;
};

// The two car routes, anchored where the car stands: 0 turns off left, 1 right.
std::shared_ptr<const rt::Route> car_route(int path);

class intu_arrow : public quiz_item {
public:
    void on_create() override;
    void on_draw(rt::Draw& d) override;

protected:
    int chakra() const override { return 1; }
    bool hits() const override;
    void reveal(bool hit) override;
    virtual int path() const = 0;
    virtual rt::SpriteId glyph() const = 0;
};

class intu_left : public intu_arrow {
    RT_OBJECT(intu_left)
protected:
    int path() const override { return 0; }
    rt::SpriteId glyph() const override;
};

class intu_right : public intu_arrow {
    RT_OBJECT(intu_right)
protected:
    int path() const override { return 1; }
    rt::SpriteId glyph() const override;
};

// --- gold (kind 3, Sacral)
class gold : public quiz_obj {
    RT_OBJECT(gold)
public:
    void on_create() override;
};

class int_bcase : public placed_item {
    RT_OBJECT(int_bcase)
public:
    void on_create() override;

protected:
    int chakra() const override { return 2; }
    void reveal(bool hit) override;
};

// --- card (kind 4, Solar)
// One run of a card's turning timers (0: narrowing, 1: widening on its face).
void turn_card(rt::Instance& c, int slot, double face);

class card : public quiz_obj {
    RT_OBJECT(card)
public:
    double _my_img_index = 1;
    void fields(rt::Fields& f) const override { f.add("_my_img_index", _my_img_index); }
    void on_create() override;
    void on_timer(int slot) override { turn_card(*this, slot, _my_img_index); }
};

class card_ans : public quiz_item {
    RT_OBJECT(card_ans)
public:
    double _num = 0;
    bool _ans_given = false;
    void fields(rt::Fields& f) const override;
    void on_create() override;
    void on_timer(int slot) override { turn_card(*this, slot, _num); }
    void on_draw(rt::Draw& d) override;

protected:
    int chakra() const override { return 3; }
    bool hits() const override;
    void reveal(bool hit) override;
};

// --- thief (kind 5, Heart)
class thief : public quiz_obj {
    RT_OBJECT(thief)
public:
    bool _run = true;
    void fields(rt::Fields& f) const override { f.add("_run", _run); }
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

class thief_ans : public quiz_item {
    RT_OBJECT(thief_ans)
public:
    double _num = 0;
    double _my_index = 0;
    std::string _txt;
    bool _draw_txt = false;
    void fields(rt::Fields& f) const override;
    void on_create() override;
    void on_timer(int slot) override;
    void on_press() override;
    void on_draw(rt::Draw& d) override;

protected:
    int chakra() const override { return 4; }
    bool hits() const override { return _my_index == 1; }
    void reveal(bool hit) override;
};

// --- globe (kind 6, Throat)
class bulb : public quiz_obj {
    RT_OBJECT(bulb)
public:
    void on_create() override;
    void on_timer(int slot) override;
};

class switch_ : public placed_item {
public:
    static constexpr std::string_view kName = "switch";
    std::string_view object_name() const override { return kName; }
    void on_create() override;

protected:
    int chakra() const override { return 5; }
    void reveal(bool hit) override;
};

// --- colour (kind 7, Third Eye)
class color_quiz : public quiz_obj {
    RT_OBJECT(color_quiz)
public:
    void on_draw(rt::Draw& d) override;
};

class color_ans : public placed_item {
    RT_OBJECT(color_ans)
public:
    double _ans_num = 0;
    rt::Colour _my_col = rt::c_white;
    void fields(rt::Fields& f) const override;
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;

protected:
    int chakra() const override { return 6; }
    void reveal(bool) override {}
};

// The colour asked by colour number 1..7, and the shade an answer tile draws it in.
rt::Colour question_colour(int n);
rt::Colour tile_colour(int n);

// --- number (kind 8, Crown)
class hand_quiz : public quiz_obj {
    RT_OBJECT(hand_quiz)
public:
    bool _move = false;
    void fields(rt::Fields& f) const override { f.add("_move", _move); }
    void on_create() override;
    void on_step() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

class num : public placed_item {
    RT_OBJECT(num)
public:
    double _ans_num = 0;
    void fields(rt::Fields& f) const override;
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;

protected:
    int chakra() const override { return 7; }
    bool console() override;
    void reveal(bool hit) override;
};

// --- feedback
class tic : public quiz_obj {
    RT_OBJECT(tic)
public:
    double _size = 3;
    std::string _txt_ans;
    rt::Colour _txt_color = rt::c_lime;
    void fields(rt::Fields& f) const override;
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;

private:
    void follow();
};

class plus_1 : public quiz_obj {
    RT_OBJECT(plus_1)
public:
    bool _show = false;
    void fields(rt::Fields& f) const override { f.add("_show", _show); }
    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

class next : public quiz_obj {
    RT_OBJECT(next)
public:
    bool _can_press = false;
    std::string _txt = "NEXT";
    double _ww = 596;
    void fields(rt::Fields& f) const override;
    void on_create() override;
    void on_release_anywhere(double px, double py) override;
    void on_draw(rt::Draw& d) override;
};

class onoff : public quiz_obj {
    RT_OBJECT(onoff)
public:
    bool is_control() const override { return true; }
    double _same_on = 0;
    void fields(rt::Fields& f) const override;
    void on_create() override;
    void on_release() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

}  // namespace app
