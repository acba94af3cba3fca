#include <string>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/settings_store.hpp"
#include "app/intuition/intuition.hpp"
#include "app/sessions/sessions.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {

const char* question_text(int kind) {
    switch (kind) {
        case 2: return "Which way will car go?";
        case 3: return "Where is GOLD?";
        case 4: return "Guess the CARD?";
        case 5: return "Catch the THIEF?";
        case 6: return "Light up the GLOBE?";
        case 7: return "Guess the COLOR?";
        case 8: return "Guess the NUMBER?";
        default: return " ";
    }
}

void refill(std::vector<double>& list, int from, int to, rt::Random& rnd) {
    list.clear();
    for (int i = from; i <= to; ++i) list.push_back(i);
    rnd.shuffle(list);
}

}  // namespace

int_quiz* quiz_ctl(rt::World& w) { return w.first<int_quiz>(); }

int quiz_kind(double v) {
    const double r = rt::approx_floor(v);
    return (rt::approx_eq(v, r) && r >= 2 && r <= 8) ? static_cast<int>(r) : 0;
}

void store_quiz_scores(rt::World& w) {
    SettingsStore s(w.store(), keys::data_ini);
    s.write(keys::quiz, state(w).quiz_type);
    write_counters(state(w), s);
}

// --- int_quiz

void int_quiz::fields(rt::Fields& f) const {
    f.add("_num_ans_correct", _num_ans_correct);
    f.add("_draw_tic", _draw_tic);
    f.add("_today_score", _today_score);
    f.add("_txt_q", _txt_q);
    f.add("_txt", _txt);
    f.add("_txt_color", _txt_color);
    f.add("_num", _num);
    f.add("_ans_color", _ans_color);
    f.add("_draw_txt", _draw_txt);
    f.add("_ww", _ww);
    f.add("_hh", _hh);
    f.add("_answered", _answered);
    f.add("_pending", _pending);
}

void int_quiz::on_create() {
    const rt::SpriteId bar = spr("spr_quiz_bar");
    sprite = bar;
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

void int_quiz::on_timer(int slot) {
    if (slot == 0) {
        _draw_txt = false;
        if (int k = quiz_kind(state(world()).quiz_type)) timer[k] = 1;
    } else if (slot >= 2 && slot <= 8) {
        set_up(slot);
    } else if (slot == 11) {
        commit();
    }
}

void int_quiz::set_up(int kind) {
    GlobalState& g = state(world());
    rt::World& w = world();
    rt::Random& rnd = w.random();
    _txt_q = question_text(kind);
    _txt_color = rt::c_white;
    _txt = "";
    _answered = false;
    const double d = depth - 1;
    switch (kind) {
        case 2:
            w.create<intu_left>(x - 150, y + 32, d);
            w.create<intu_right>(x + 150, y + 32, d);
            w.create<car>(x, y + 732, d);
            break;
        case 3:
            g.ans_box = rnd.irange(1, 3);
            w.create<gold>(x, y + 64, d);
            for (int i = 0; i < 3; ++i) w.create<int_bcase>(x - 210 + 210 * i, y + 564, d);
            break;
        case 4:
            w.create<card>(x, y + 32, d);
            if (!w.exists<card_ans>())
                for (int i = 0; i < 4; ++i) w.create<card_ans>(x - 256 + 170 * i, y + 544, d);
            break;
        case 5:
            refill(g.list_num, 1, 5, rnd);
            w.create<thief>(x, y + 48, d);
            for (int i = 0; i < 5; ++i) w.create<thief_ans>(x - 210 + 210 * i, y + 544, d);
            break;
        case 6:
            g.ans_box = rnd.irange(1, 6);
            w.create<bulb>(x, y + 32, d);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 2; ++j) w.create<switch_>(x - 170 + 170 * i, y + 464 + 170 * j, d);
            break;
        case 7:
            g.ans_box = rnd.irange(1, 7);
            refill(g.list_num, 1, 7, rnd);
            _num = g.list_num[static_cast<std::size_t>(g.ans_box) - 1];
            g.ans_num = _num;
            g.color = question_colour(static_cast<int>(_num));
            _ans_color = rt::c_grey;
            w.create<color_quiz>(x, y + 32, d);
            for (int i = 0; i < 4; ++i) w.create<color_ans>(x - 256 + 170 * i, y + 464, d);
            for (int j = 0; j < 3; ++j) w.create<color_ans>(x - 170 + 170 * j, y + 634, d);
            break;
        case 8:
            g.ans_box = rnd.irange(1, 8);
            refill(g.list_num, 0, 98, rnd);
            _num = g.list_num.front();
            g.list_num.erase(g.list_num.begin());
            g.ans_num = _num;
            w.create<hand_quiz>(x, y + 32, d);
            if (!w.exists<num>())
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 2; ++j) w.create<num>(x - 256 + 170 * i, y + 464 + 170 * j, d);
            break;
        default: break;
    }
}

void int_quiz::commit() {
    GlobalState& g = state(world());
    rt::World& w = world();
    _draw_tic = g.ans_result ? 1 : 2;
    if (tic* t = w.first<tic>()) t->timer[0] = 1;
    store_quiz_scores(w);
    _pending = false;
    _ans_color = g.color;
    if (next* n = w.first<next>()) n->_can_press = true;
}

void int_quiz::on_cleanup() {
    // Leaving in the 30 frames before the commit would otherwise lose an answer already counted.
    if (_pending) {
        _pending = false;
        store_quiz_scores(world());
    }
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

    y = w.screen_height() / 2 - g.h / 2 - 320;
    _ww = g.view_w - 64;

    draw_sprite_3part_h(d, sprite, 0, x, y, _ww);

    draw_40(d);
    draw_text_outline(d, x, y - 150, _txt_q, _txt_color, rt::c_black, 1);
    d.set_colour(_txt_color);
    d.text_ext(x, y, _txt, 50, 500);

    draw_sprite_9part(d, panel, 0, x, y + 544, _ww, 592);
    if (w.exists<car>()) d.sprite(road, 0, x, y + 544);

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
        draw_text_outline(d, x, y + 480, "To improve your intuition#clean your 3rd eye Chakra", {255, 0, 255},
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

void int_breath::on_create() {
    const rt::SpriteId panel = spr("spr_breath_panel");
    sprite = panel;
    start_session_music(world(), 1000);
    _breath_value = 96;
    timer[0] = 1;
}

void int_breath::on_timer(int slot) {
    if (slot == 0) {
        if (rt::approx_lt(_breath_value, 256)) {
            _breath_value += 1;
            timer[0] = 1;
        } else {
            timer[1] = 1;
        }
    } else if (slot == 1) {
        if (rt::approx_gt(_breath_value, 0)) {
            _breath_value -= 1.5;
            timer[1] = 1;
        } else {
            state(world()).pause = false;
            if (int_quiz* q = quiz_ctl(world())) q->timer[0] = 180;
        }
    }
}

void int_breath::on_draw(rt::Draw& d) {
    const rt::SpriteId breath = spr("spr_breath");
    int_quiz* q = quiz_ctl(world());
    if (!q) return;
    x = q->x;
    y = q->y + 320;
    if (!state(world()).pause) return;
    draw_sprite_9part(d, sprite, 0, x, y, q->_ww, q->_hh);
    const double s = _breath_value;
    if (s > 0) d.sprite_stretched(breath, 0, x - s / 2, y - s / 2, s, s);
    draw_40(d);
    d.text(x, y - 400, "Take A Deep Breath");
}

// --- the common answer rule

void quiz_item::fields(rt::Fields& f) const {
    f.add("press", press);
    f.add("_can_press", _can_press);
}

void quiz_item::on_press() {
    if (_can_press) press = true;
}

void quiz_item::on_release() {
    int_quiz* q = quiz_ctl(world());
    if (press && q && !q->_answered) commit();
}

void quiz_item::commit() {
    GlobalState& g = state(world());
    rt::World& w = world();
    int_quiz* q = quiz_ctl(w);
    q->_answered = true;
    q->_pending = true;
    w.each<quiz_item>([](quiz_item& it) { it._can_press = false; });
    const int k = chakra();
    g.int_try += 1;
    g.int_td_try += 1;
    g.try_n(k) += 1;
    g.td_try_n(k) += 1;
    const bool hit = hits() || console();
    g.ans_result = hit;
    if (hit) {
        g.int_score += 1;
        g.int_td_score += 1;
        g.score_n(k) += 1;
        g.td_score_n(k) += 1;
    }
    reveal(hit);
    q->timer[11] = 30;
}

void placed_item::fields(rt::Fields& f) const {
    quiz_item::fields(f);
    f.add("_my_num", _my_num);
}

void placed_item::place(rt::SpriteId s, double frame) {
    sprite = s;
    image_index = frame;
    _my_num = creation_number;
}

bool placed_item::hits() const { return _my_num == state(world()).ans_box; }

double placed_item::dealt() const {
    const auto& list = state(world()).list_num;
    const auto i = static_cast<std::size_t>(_my_num) - 1;
    return i < list.size() ? list[i] : 0;
}

void quiz_item::draw_halo(rt::Draw& d) const {
    d.sprite_ext(sprite, 0, x, y, 1.05, 1.05, 0, rt::c_yellow, 1);
}

}  // namespace app
