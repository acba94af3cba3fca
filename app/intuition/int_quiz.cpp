#include <algorithm>
#include <string>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/menu_layout.hpp"
#include "app/intuition/intuition.hpp"
#include "app/sessions/sessions.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {

struct Kind {
    const char* question;
    void (*set_up)(int_quiz&);
};

// By quiz kind 2..8.
const Kind& kind_of(int k) {
    static const Kind kinds[] = {
        {"Which way will car go?", set_up_car},   {"Where is GOLD?", set_up_gold},
        {"Guess the CARD?", set_up_card},         {"Catch the THIEF?", set_up_thief},
        {"Light up the GLOBE?", set_up_globe},    {"Guess the COLOR?", set_up_colour},
        {"Guess the NUMBER?", set_up_number},
    };
    return kinds[k - kFirstKind];
}

}  // namespace

// --- int_quiz

void int_quiz::on_create() {
    sprite = spr("spr_quiz_bar");
    GlobalState& g = state(world());
    rt::World& w = world();
    // The generator is seeded once per launch (clock, or --seed): reseeding here from the
    // clock would make every run ignore --seed and repeat draws within one clock tick.
    _num_ans_correct = 8 + w.random().irange(0, 14);
    _draw_tic = 0;
    _today_score = g.int_td_score;
    g.pause = true;
    w.create<tic>(x, y, -100);
    w.create<int_breath>(x, y, -101);
    g._prev_quiz = g.quiz_type;
    _ww = g.view_w - 64;
    _hh = 1040;
    g.same_type = false;
    w.create<onoff>(x, y, depth - 1);
    g.color = rt::c_black;
    g.ans_num = 0;
    g.ans_box = 0;
    g.ans_result = false;
    _txt_q = " ";
    _txt = "Just answer with your intuition";
    _txt_color = rt::c_white;
    _num = 0;
    _ans_color = rt::c_grey;
    _draw_txt = true;
    w.create<next>(x, y, depth - 1);
}

void int_quiz::hide_answer(int places) { state(world()).ans_box = world().random().irange(1, places); }

void int_quiz::set_up_in(double kind, double frames) {
    if (const int k = quiz_kind(kind)) timer[k] = frames;
}

void int_quiz::on_timer(int slot) {
    if (slot == first_question) {
        _draw_txt = false;
        set_up_in(state(world()).quiz_type, 1);
    } else if (quiz_kind(slot)) {
        set_up(slot);
    } else if (slot == commit_answer) {
        commit();
    }
}

void int_quiz::set_up(int k) {
    const Kind& kind = kind_of(k);
    _txt_q = kind.question;
    _txt_color = rt::c_white;
    _txt = "";
    _answered = false;
    kind.set_up(*this);
}

void int_quiz::commit() {
    GlobalState& g = state(world());
    rt::World& w = world();
    _draw_tic = g.ans_result ? 1 : 2;
    if (tic* t = w.first<tic>()) t->start();
    store_quiz_scores(w);
    _pending = false;
    _ans_color = g.color;
    if (next* n = w.first<next>()) n->enable();
}

void int_quiz::on_cleanup() {
    // Leaving in the frames before the commit would otherwise lose an answer already counted.
    if (_pending) {
        _pending = false;
        store_quiz_scores(world());
    }
}

namespace {
// The badge's centre above y and the play panel's lower edge below it.
constexpr double kBadgeAbove = 145, kPanelBottom = 544 + 592 / 2;
}  // namespace

// Half the screen above the inset less 320, as long as the view has room for the whole column.
// Under a tall banner the column moves down until the badge clears the header, and the play
// panel rises until it clears the bottom row; the gap between question bar and panel takes the rise.
void int_quiz::place() {
    const rt::World& w = world();
    const GlobalState& g = state(w);
    const double header_half = w.assets().sprite_info(spr("spr_green_240")).height / 2;
    const double badge_half = w.assets().sprite_info(spr("spr_score")).height / 2;
    const PanelRoom room = panel_room(w, header_half);
    _ww = g.view_w - 64;
    y = std::max(w.screen_height() / 2 - g.h / 2 - 320, room.top + kBadgeAbove + badge_half);
    _lift = std::max(0.0, y + kPanelBottom - room.bottom);
}

void int_quiz::on_draw(rt::Draw& d) {
    const rt::SpriteId panel = spr("spr_700");
    const rt::SpriteId road = spr("spr_road");
    const rt::SpriteId header = spr("spr_green_240");
    const rt::SpriteId badge = spr("spr_score");
    const rt::FontId f30 = font("fnt_30_cent_goth");
    const rt::FontId f30b = font("fnt_30_cent_goth_b");
    const rt::FontId f23 = font("fnt_23_cent_gothic");
    const rt::FontId f40b = font("fnt_40_cent_goth_b");
    const GlobalState& g = state(world());
    rt::World& w = world();

    place();

    draw_sprite_3part_h(d, sprite, 0, x, y, _ww);

    draw_40(d);
    draw_text_outline(d, x, y - 150, _txt_q, _txt_color, rt::c_black, 1);
    d.set_colour(_txt_color);
    d.text_ext(x, y, _txt, 50, 500);

    draw_sprite_9part(d, panel, 0, x, panel_y(544), _ww, 592);
    if (w.exists<car>()) d.sprite(road, 0, x, panel_y(544));

    const double top = g.view_y;
    draw_sprite_3part_h(d, header, 0, x, top + 64, _ww);
    const rt::Colour gold_txt{255, 200, 0};
    d.set_font(f30);
    d.set_colour(rt::c_lime);
    d.text(x - _ww / 2 + 96, top + 64, "All#Time");
    d.set_colour(gold_txt);
    d.text(x, top + 44, "Score");
    d.text(x + _ww / 2 - 128, top + 44, "Percent");
    d.set_font(f30b);
    const rt::Colour blue_txt{100, 200, 255};
    // No tries yet shows 0, even when a stored score says otherwise.
    const double percent = g.int_try == 0 ? 0 : 100 * g.int_score / g.int_try;
    draw_text_outline(d, x, top + 84, g.int_score, blue_txt, rt::c_navy, 1);
    draw_text_outline(d, x + _ww / 2 - 128, top + 84, percent, blue_txt, rt::c_navy, 1);

    if (_draw_txt) {
        draw_40(d);
        draw_text_outline(d, x, panel_y(480), "To improve your intuition#clean your 3rd eye Chakra", {255, 0, 255},
                          rt::c_black, 1);
    }

    if (!g.pause) {
        const double bx = g.view_x + 96;
        d.sprite(badge, 0, bx, y - 145);
        d.set_font(f23);
        d.set_colour(gold_txt);
        d.text(bx, y - 176, "Today");
        d.set_font(f40b);
        draw_text_outline(d, bx, y - 128, _today_score, rt::c_yellow, rt::c_navy, 1);
    }
}

// --- int_breath

namespace {
// Frames from the end of the intro, with the header and hint showing, to the first question.
constexpr double kWaitAfterIntro = 180;
}  // namespace

void int_breath::on_create() {
    sprite = spr("spr_breath_panel");
    start_session_music(world(), 1000);
    _breath_value = 96;
    timer[grow] = 1;
}

// The square grows to 256, then shrinks away; the quiz begins a while after.
void int_breath::on_timer(int slot) {
    if (slot == grow) {
        if (rt::approx_lt(_breath_value, 256)) {
            _breath_value += 1;
            timer[grow] = 1;
        } else {
            timer[shrink] = 1;
        }
    } else if (slot == shrink) {
        if (rt::approx_gt(_breath_value, 0)) {
            _breath_value -= 1.5;
            timer[shrink] = 1;
        } else {
            state(world()).pause = false;
            if (int_quiz* q = quiz_ctl(world())) q->start_in(kWaitAfterIntro);
        }
    }
}

void int_breath::on_draw(rt::Draw& d) {
    const rt::SpriteId breath = spr("spr_breath");
    int_quiz* q = quiz_ctl(world());
    if (!q) return;
    x = q->x;
    // The panel keeps its top; a risen play panel shortens it from below.
    y = q->y + 320 - q->_lift / 2;
    if (!state(world()).pause) return;
    draw_sprite_9part(d, sprite, 0, x, y, q->_ww, q->_hh - q->_lift);
    const double s = _breath_value;
    if (s > 0) d.sprite_stretched(breath, 0, x - s / 2, y - s / 2, s, s);
    draw_40(d);
    d.text(x, y - 400, "Take A Deep Breath");
}

}  // namespace app
