// The intuition test on rm_intuition: the controller and its intro, the seven quiz kinds,
// the mark, the flying +1, NEXT and the Repeat toggle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/fields.hpp"
#include "runtime/instance.hpp"
#include "runtime/json.hpp"
#include "runtime/random.hpp"
#include "runtime/world.hpp"

namespace app {

// The quiz kinds by `quiz_type`: 2 car, 3 gold, 4 card, 5 thief, 6 globe, 7 colour,
// 8 number; kind k counts for chakra k - 1.
inline constexpr int kFirstKind = 2, kLastKind = 8;

// Every object of the test shows a chosen frame, never an animation.
class quiz_obj : public rt::Instance {
public:
    quiz_obj() { image_speed = 0; }
};

// The controller: sets questions up, commits answers, draws the question, header and badge.
class int_quiz : public quiz_obj {
    RT_OBJECT(int_quiz)
    RT_FIELDS((double, _num_ans_correct, 8),  // the run of misses the number kind turns into a hit
              (double, _draw_tic, 0),         // the mark: 0 none, 1 CORRECT, 2 WRONG
              (double, _today_score, 0),      // the Today badge; counts up as each +1 lands
              (std::string, _txt_q, " "),     // the question
              (std::string, _txt, "Just answer with your intuition"),
              (rt::Colour, _txt_color, (rt::c_white)),
              (double, _num, 0),  // the asked colour or number
              (rt::Colour, _ans_color, (rt::c_grey)),  // the colour kind's hidden tile
              (bool, _draw_txt, true),  // the third-eye hint
              (double, _ww, 896), (double, _hh, 1040),  // the play panel's width and height
              // How far the play panel and what stands on it rise on a view too short for them.
              (double, _lift, 0),
              // The current question has taken its answer; later releases change nothing.
              (bool, _answered, false),
              // The answer is counted in memory but not yet in data.ini (the frames before the commit).
              (bool, _pending, false))

    // Slots 2..8 set up the quiz kind of that number.
    enum Slot : int {
        first_question = 0,  // the intro is over
        commit_answer = 11,
    };

    // The first question, of kind quiz_type, comes up `frames` from now.
    void start_in(double frames) { timer[first_question] = frames; }
    // A question of `kind` is set up `frames` from now; anything but a kind 2..8 arms nothing.
    void set_up_in(double kind, double frames);
    // The answer just taken is committed `frames` from now.
    void commit_in(double frames) { timer[commit_answer] = frames; }

    // For the kinds' set-ups: an object of the question at (px, py), one depth in front.
    template <class T>
    T* put(double px, double py) {
        return world().template create<T>(px, py, depth - 1);
    }
    // The height at `offset` below the controller in the play panel, which may have risen.
    double panel_y(double offset) const { return y + offset - _lift; }
    // Hides the right answer in place 1..places (ans_box).
    void hide_answer(int places);

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
    void on_cleanup() override;

private:
    // The controller's height and the play panel's rise on the current view.
    void place();
    void set_up(int kind);
    void commit();
};

// The controller of the screen, or nullptr.
int_quiz* quiz_ctl(rt::World& w);
// A whole quiz kind 2..8, or 0 for anything else.
int quiz_kind(double v);
// Writes quiz_type and the 32 counters to data.ini in one opening.
void store_quiz_scores(rt::World& w);
// Fills list with the whole numbers from..to in a random order.
void refill(std::vector<double>& list, int from, int to, rt::Random& rnd);

// Each kind's set-up: its hidden choice and its objects, at the kind's offsets.
void set_up_car(int_quiz& q);
void set_up_gold(int_quiz& q);
void set_up_card(int_quiz& q);
void set_up_thief(int_quiz& q);
void set_up_globe(int_quiz& q);
void set_up_colour(int_quiz& q);
void set_up_number(int_quiz& q);

// The deep-breath overlay that opens every visit.
class int_breath : public quiz_obj {
    RT_OBJECT(int_breath)
    RT_FIELDS((double, _breath_value, 96))  // the breathing square's size

    enum Slot : int { grow = 0, shrink = 1 };

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

// An answer control: armed by a press, commits the question's one answer on release.
class quiz_item : public quiz_obj {
    RT_FIELDS((bool, press, false), (bool, _can_press, true))

public:
    bool is_control() const override { return true; }
    void on_press() override;
    void on_release() override;
    // None once the question has its answer: no touch does anything then.
    void touch_areas(std::vector<rt::Rect>& out) const override;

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
    RT_FIELDS_BASE(quiz_item, (double, _my_num, 0))  // its place, 1-based

protected:
    void place(rt::SpriteId s, double frame);
    bool hits() const override;
    // The value dealt to this place: element _my_num - 1 of list_num.
    double dealt() const;
};

// --- car (kind 2, Root): car.cpp

class car : public quiz_obj {
    RT_OBJECT(car)
public:
    double _path = 0;  // the hidden way: 0 left, 1 right
    // By hand, as it prints the inherited `direction` after `_path`.
    void fields(rt::Fields& f) const override;

    enum Slot : int { drive = 0 };
    void drive_in(double frames) { timer[drive] = frames; }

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

// --- gold (kind 3, Sacral): gold.cpp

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

// --- card (kind 4, Solar): card.cpp

// Turning a card over: it narrows to an edge, shows `face` and widens again.
enum CardTurn : int { narrowing = 0, widening = 1 };
void turn_card(rt::Instance& c, int slot, double face);

class card : public quiz_obj {
    RT_OBJECT(card)
    RT_FIELDS((double, _my_img_index, 1))  // the hidden face

    // The hidden card shows its face.
    void turn_over() { timer[narrowing] = 1; }

    void on_create() override;
    void on_timer(int slot) override { turn_card(*this, slot, _my_img_index); }
};

class card_ans : public quiz_item {
    RT_OBJECT(card_ans)
public:
    double _num = 0;  // its place, which is also its face
    bool _ans_given = false;
    // By hand, as it prints the inherited `image_xscale` after its own fields.
    void fields(rt::Fields& f) const override;

    void on_create() override;
    void on_timer(int slot) override { turn_card(*this, slot, _num); }
    void on_draw(rt::Draw& d) override;

protected:
    int chakra() const override { return 3; }
    bool hits() const override;
    void reveal(bool hit) override;
};

// --- thief (kind 5, Heart): thief.cpp

class thief : public quiz_obj {
    RT_OBJECT(thief)
    RT_FIELDS((bool, _run, true))

    enum Slot : int { run_off = 0 };
    // Caught, the thief stays; otherwise it runs off the left edge.
    void answered(bool caught);

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

class thief_ans : public quiz_item {
    RT_OBJECT(thief_ans)
    RT_FIELDS_BASE(quiz_item, (double, _num, 0),  // its place in the parade
                   (double, _my_index, 0),        // who rides in it: 1 is the thief
                   (std::string, _txt, {}), (bool, _draw_txt, false))

    enum Slot : int {
        to_centre = 1,  // drives in from the right to the middle
        off_left = 2,   // drives on off the left edge
    };

    void on_create() override;
    void on_timer(int slot) override;
    void on_press() override;
    void on_draw(rt::Draw& d) override;

protected:
    int chakra() const override { return 4; }
    bool hits() const override { return _my_index == 1; }
    void reveal(bool hit) override;
};

// --- globe (kind 6, Throat): globe.cpp

class bulb : public quiz_obj {
    RT_OBJECT(bulb)
public:
    enum Slot : int { light = 0 };
    void switch_on() { timer[light] = 1; }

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

// --- colour (kind 7, Third Eye): colour.cpp

class color_quiz : public quiz_obj {
    RT_OBJECT(color_quiz)
public:
    void on_draw(rt::Draw& d) override;
};

class color_ans : public placed_item {
    RT_OBJECT(color_ans)
    RT_FIELDS_BASE(placed_item, (double, _ans_num, 0),  // the colour number dealt to it
                   (rt::Colour, _my_col, (rt::c_white)))

    enum Slot : int { deal = 0 };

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

// --- number (kind 8, Crown): number.cpp

class hand_quiz : public quiz_obj {
    RT_OBJECT(hand_quiz)
    RT_FIELDS((bool, _move, false))

    enum Slot : int { uncover = 0 };
    // The hand slides off the asked number `frames` from now.
    void uncover_in(double frames) { timer[uncover] = frames; }

    void on_create() override;
    void on_step() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

class num : public placed_item {
    RT_OBJECT(num)
    RT_FIELDS_BASE(placed_item, (double, _ans_num, 0))  // the number it shows

    enum Slot : int { deal = 0 };

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;

protected:
    int chakra() const override { return 7; }
    bool console() override;
    void reveal(bool hit) override;
};

// --- feedback: feedback.cpp

// The CORRECT or WRONG mark.
class tic : public quiz_obj {
    RT_OBJECT(tic)
    RT_FIELDS((double, _size, 3), (std::string, _txt_ans, {}), (rt::Colour, _txt_color, (rt::c_lime)))

    enum Slot : int { shrink = 0 };
    // The committed answer's mark starts to shrink.
    void start() { timer[shrink] = 1; }

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;

private:
    void follow();
};

// The +1 that flies from the mark to the Today badge after a CORRECT answer.
class plus_1 : public quiz_obj {
    RT_OBJECT(plus_1)
    RT_FIELDS((bool, _show, false))

    enum Slot : int { fly = 0, land = 1 };
    void launch() {
        _show = true;
        timer[fly] = 1;
    }

    void on_create() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

class next : public quiz_obj {
    RT_OBJECT(next)
    RT_FIELDS((bool, _can_press, false), (std::string, _txt, "NEXT"), (double, _ww, 596))

    void enable() { _can_press = true; }

    void on_create() override;
    void on_release_anywhere(double px, double py) override;
    void on_draw(rt::Draw& d) override;
    // The bar, while it takes a release.
    void touch_areas(std::vector<rt::Rect>& out) const override {
        if (_can_press) out.push_back({x - _ww / 2, y - 50, x + _ww / 2, y + 50});
    }
};

// The Repeat toggle: keeps the next question of the same kind.
class onoff : public quiz_obj {
    RT_OBJECT(onoff)
    RT_FIELDS((double, _same_on, 0))  // 1 while the "Repeat" label shows

    enum Slot : int { hide_label = 0 };

public:
    bool is_control() const override { return true; }
    void on_create() override;
    void on_release() override;
    void on_timer(int slot) override;
    void on_draw(rt::Draw& d) override;
};

}  // namespace app
