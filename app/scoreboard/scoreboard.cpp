/*
 * Draws and runs the score screen, whose parts share three flags in the global state. pause means
 * an overlay covers the table, _reset picks the reset dialog over the guide pages, and _today
 * picks today's counters over the lifetime ones. The board sets the flags on entry and works out
 * the hit rates while it draws the table. The icon buttons raise pause and _reset; the board's
 * release handler and the continue bar lower them. Positions are worked out again on draw, so the
 * layout follows the bottom inset g.h.
 */
#include "app/scoreboard/scoreboard.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/menu_layout.hpp"
#include "app/core/screens.hpp"
#include "app/core/settings_store.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {

constexpr rt::Colour c_grid{60, 60, 120};
// Line spacing of the guide texts: the reset icon of the last page fits the gap after "Press".
constexpr double kGuideSep = 40;

struct Bounds {
    double low, high;  // Normal from low to high inclusive
};
// Row 0 is ALL, rows 1..7 the chakras: a guess among more choices has a lower expected rate.
constexpr Bounds kBounds[8] = {{20, 40}, {50, 75}, {33, 60}, {25, 50}, {20, 40}, {16, 35}, {14, 32.5}, {12, 30}};

constexpr double kBoardHalf = 520, kTitleHalf = 44;  // the panel; the title bar, spr_350

PanelRoom board_room(const rt::World& w) { return panel_room(w, kTitleHalf); }

// The board's centre: the view's middle above the bottom inset.
double board_x(const rt::World& w) { return w.screen_width() / 2; }
// Centred above the inset; where that leaves too little room, raised so that the board's panel
// ends above CONTINUE's band.
double board_y(const rt::World& w) {
    // A smaller y is higher up, so fmin takes the higher of the two centres. With a height of 1280
    // and no inset the middle is 640; if the room ends at 1100, then 1100 - 520 = 580 wins and the
    // board moves up by 60.
    const GlobalState& g = state(w);
    return std::fmin(w.screen_height() / 2 - g.h / 2, board_room(w).bottom - kBoardHalf);
}
// The board's panel; on a view too short for it, its top comes down to the title bar, and the
// tabs with it.
Span board_span(const rt::World& w) { return fit_span(board_y(w), kBoardHalf, board_room(w)); }
double board_drop(const rt::World& w) { return board_span(w).top - (board_y(w) - kBoardHalf); }

// Clears memory alone; the caller must still hand the state to write_counters for the zeros to be
// stored. The per-chakra accessors count from 1, unlike PerChakra.
void zero_counters(GlobalState& g) {
    g.int_try = g.int_score = g.int_td_try = g.int_td_score = 0;
    for (int c = 1; c <= 7; ++c) g.try_n(c) = g.score_n(c) = g.td_try_n(c) = g.td_score_n(c) = 0;
}

}  // namespace

// Both bounds belong to Normal, with a tolerance for rounding. For row 4, with 25 to 50, a rate of
// 24 gives 0, 25 and 50 give 1, and 51 gives 2. The row isn't checked, so it must be 0..7. The
// table uses the result directly as the frame of spr_dot.
int chakra_health(int row, double p) {
    const Bounds& b = kBounds[row];
    if (rt::approx_lt(p, b.low)) return 0;
    if (rt::approx_gt(p, b.high)) return 2;
    return 1;
}

void add_field(rt::Fields& f, std::string_view name, const PerChakra& p) {
    for (int i = 0; i < 7; ++i) f.add(std::string(name) + std::to_string(i + 1), p[i]);
}

// --- int_recrd

void int_recrd::on_create() {
    sprite = spr("spr_board");
    _itxt = 1;
    _tp = _p = {};
    _total_tp = _total_p = 0;
    rt::World& w = world();
    GlobalState& g = state(w);
    // The flags live in the global state and outlast this screen, so each entry sets them afresh:
    // the Today tab, no dialog.
    g._today = true;
    g._reset = false;
    _ww = g.view_w - 64;
    _hh = 1040;
    w.create<today_tab>(x, y, depth - 1);
    w.create<life_tab>(x, y, depth - 1);
    w.create<info>(x, y, depth - 1);
    _show_msg = SettingsStore(w.store(), keys::data_ini).read(keys::msg_show);
    // A stored 0 opens the guide over the table on entry; other values leave the table uncovered.
    g.pause = rt::approx_eq(_show_msg, 0);
    place();
}

void int_recrd::place() {
    x = board_x(world());
    y = board_y(world());
}

void int_recrd::store_show_msg() { SettingsStore(world().store(), keys::data_ini).write(keys::msg_show, _show_msg); }

void int_recrd::on_release_anywhere(double mx, double my) {
    GlobalState& g = state(world());
    const double X = x, Y = y;
    // The band answers only while the guide shows it: on the bare table it would lie unseen
    // under reset and info, and a tap on their lower edge would flip the stored choice.
    if (!g._reset && g.pause && X - 300 < mx && mx < X + 300 && Y + 416 < my && my < Y + 512) {
        // With 0 stored, a release means don't show again: the choice becomes 1 and the guide
        // closes. With 1 stored, as when info opened the guide, it goes back to 0 and the guide
        // stays open, now with the message line drawn.
        if (rt::approx_eq(_show_msg, 0)) {
            g.pause = false;
            _show_msg = 1;
        } else {
            _show_msg = 0;
        }
        store_show_msg();
        return;
    }
    if (g._reset) {
        // The dialog ignores releases outside the answer row, 50 either side of the bars' centre
        // at Y + 192. Inside the row, YES needs a hit on its own bar and the rest of the width
        // counts as NO.
        if (!(Y + 142 < my && my < Y + 242)) return;
        g._reset = false;
        g.pause = false;
        // Either answer closes the dialog and stores 1 at first, so NO leaves the guide off on the
        // next entry. YES then overwrites it with 0 below, and the guide opens over the emptied
        // board next time.
        _show_msg = 1;
        store_show_msg();
        if (X - 260 < mx && mx < X - 60) {
            // Memory is zeroed before write_counters gets the state; the other way round the old
            // counts would be stored again.
            zero_counters(g);
            _show_msg = 0;
            SettingsStore s(world().store(), keys::data_ini);
            s.write(keys::msg_show, 0);
            write_counters(g, s);
        }
        return;
    }
    // The pages form a ring: right of the centre, page 6 goes on to 1; left of it, or exactly on
    // it, page 1 goes back to 6.
    if (g.pause && Y - 50 < my && my < Y + 50) {
        if (mx > X)
            _itxt = rt::approx_ge(_itxt, 6) ? 1 : _itxt + 1;
        else
            _itxt = rt::approx_le(_itxt, 1) ? 6 : _itxt - 1;
    }
}

// Mirrors the bands tested in on_release_anywhere, so a change to one needs the same change in the
// other. In the dialog the second area spans the full width, overlapping YES, because a release
// anywhere in that row is an answer.
void int_recrd::touch_areas(std::vector<rt::Rect>& out) const {
    const GlobalState& g = state(world());
    const double X = x, Y = y;
    if (g._reset) {
        out.push_back({X - 260, Y + 142, X - 60, Y + 242});
        out.push_back({g.view_x, Y + 142, g.view_x + g.view_w, Y + 242});
        return;
    }
    if (!g.pause) return;
    out.push_back({X - 300, Y + 416, X + 300, Y + 512});
    out.push_back({g.view_x, Y - 50, X, Y + 50});
    out.push_back({X, Y - 50, g.view_x + g.view_w, Y + 50});
}

void int_recrd::on_draw(rt::Draw& d) {
    place();
    // The table is drawn even under an overlay, which then paints over it, so the rates in _tp or
    // _p are refreshed either way.
    draw_table(d);
    if (state(world()).pause) draw_overlay(d);
}

void int_recrd::draw_table(rt::Draw& d) {
    const rt::SpriteId bar = spr("spr_350");
    const rt::SpriteId dot = spr("spr_dot");
    const rt::SpriteId chk[7] = {spr("spr_chk_01"), spr("spr_chk_02"), spr("spr_chk_03"),
                                        spr("spr_chk_04"), spr("spr_chk_05"), spr("spr_chk_06"),
                                        spr("spr_chk_07")};
    GlobalState& g = state(world());
    const double X = x, Y = y, vx = g.view_x, vw = g.view_w;
    const Span panel = board_span(world());

    draw_sprite_9part(d, sprite, 0, X, panel.middle(), _ww, panel.height());
    draw_sprite_3part_h(d, bar, 0, X, g.view_y + 64, _ww);
    draw_30(d);
    d.set_colour(rt::c_navy);
    d.text(X, g.view_y + 64, "Scores and Chakra Health");

    const double col_try = (vx + 224 + X) / 2, col_score = (X + vx + vw - 224) / 2, col_pct = vx + vw - 160;
    const double col_dot = vx + 96;
    set_font(d, "fnt_24_cent_gothic");
    centre_text(d);
    d.set_colour(rt::c_white);
    d.text(vx + 160, Y - 400, "Chakra");
    d.text(col_try, Y - 400, "Tries");
    d.text(col_score, Y - 400, "Score");
    d.text(col_pct, Y - 400, "%");
    draw_text_outline(d, vx + 160, Y + 360, "ALL", rt::c_orange);

    const bool today = g._today;
    PerChakra& pct = today ? _tp : _p;
    set_font(d, "fnt_28_cent_goth_b");
    for (int k = 1; k <= 7; ++k) {
        // Rows are 96 apart: chakra 1 at Y - 312, chakra 7 at Y + 264, and ALL follows as an
        // eighth row at Y + 360.
        const double ry = Y - 312 + 96 * (k - 1);
        const double tries = today ? g.td_try_n(k) : g.try_n(k);
        const double score = today ? g.td_score_n(k) : g.score_n(k);
        d.set_colour(today ? rt::c_aqua : rt::c_lime);
        d.text_number(col_try, ry, tries);
        d.text_number(col_score, ry, score);
        // Without tries there is no rate: the test avoids dividing by zero and leaves the
        // percentage and the dot blank. A score of 3 from 12 tries gives 25, which in row 4 is
        // just Normal.
        if (tries > 0) {
            pct[k - 1] = 100 * (score / tries);
            d.text_number(col_pct, ry, pct[k - 1]);
            d.sprite(dot, chakra_health(k, pct[k - 1]), col_dot, ry);
        }
    }
    const double all_tries = today ? g.int_td_try : g.int_try;
    const double all_score = today ? g.int_td_score : g.int_score;
    d.set_colour(rt::c_orange);
    d.text_number(col_try, Y + 360, all_tries);
    d.text_number(col_score, Y + 360, all_score);
    if (all_tries > 0) {
        double sum = 0;
        for (int i = 0; i < 7; ++i) sum += pct[i];
        // The ALL rate is the mean of the seven rates, not total score over total tries. Rates of
        // 70, 35 and five zeros give 105 / 7 = 15, which is Low against row 0's 20 to 40.
        const double mean = sum / 7;
        (today ? _total_tp : _total_p) = mean;
        d.text_number(col_pct, Y + 360, mean);
        d.sprite(dot, chakra_health(0, mean), col_dot, Y + 360);
    }

    for (int k = 1; k <= 7; ++k)
        d.sprite_stretched(chk[k - 1], 0, vx + 128, Y - 312 + 96 * (k - 1) - 32, 64, 64);

    for (int i = 0; i <= 8; ++i) {
        const double ly = Y - 360 + 96 * i;
        d.line(vx + 128, ly, vx + vw - 128, ly, 2, c_grid, 1);
    }
    // The columns' rules start below the tabs, which come down on a short view.
    const double rules_top = std::fmax(Y - 424, panel.top + 7 + 76);
    for (double lx : {vx + 224, X, vx + vw - 224}) d.line(lx, rules_top, lx, Y + 408, 2, c_grid, 1);
}

void int_recrd::draw_overlay(rt::Draw& d) {
    const rt::SpriteId bar = spr("spr_350");
    const double X = x, Y = y;
    const Span panel = board_span(world());
    draw_sprite_9part(d, sprite, 0, X, panel.middle(), _ww, panel.height());
    draw_sprite_9part(d, sprite, 0, X, Y, _ww - 256, 560);
    if (state(world())._reset) {
        set_font(d, "fnt_40_cent_goth_b");
        centre_text(d);
        draw_text_outline(d, X, Y - 200, "*** RESET DATA ***", {255, 100, 100});
        set_font(d, "fnt_30_cent_goth");
        d.set_colour(rt::c_white);
        d.text(X, Y - 64, "It will reset all scores to Zero");
        d.set_colour({255, 255, 50});
        d.text(X, Y, "Do You Want To Reset Data?");
        // Each bar is 200 wide, so YES covers X - 260 to X - 60, the same span that
        // on_release_anywhere and touch_areas use; move them together.
        draw_sprite_3part_h(d, bar, 0, X - 160, Y + 192, 200);
        draw_sprite_3part_h(d, bar, 0, X + 160, Y + 192, 200);
        set_font(d, "fnt_30_cent_goth_b");
        draw_text_outline(d, X - 160, Y + 192, "YES", {255, 50, 50});
        draw_text_outline(d, X + 160, Y + 192, "NO", {50, 255, 50});
        return;
    }
    draw_guide_page(d);
}

void int_recrd::draw_guide_page(rt::Draw& d) {
    const rt::SpriteId left = spr("spr_left"), right = spr("spr_right");
    const rt::SpriteId dot = spr("spr_dot"), onoff = spr("spr_onoff");
    const rt::SpriteId reset_icon = spr("spr_reset");
    GlobalState& g = state(world());
    const double X = x, Y = y;
    d.sprite(left, 0, g.view_x + 96, Y);
    d.sprite(right, 0, g.view_x + g.view_w - 96, Y);

    set_font(d, "fnt_26_cent_goth");
    centre_text(d);
    const int page = static_cast<int>(rt::approx_floor(_itxt));
    switch (page) {
        case 1:
            d.set_colour({255, 180, 255});
            d.text_ext(X, Y, "INTUITION##is the ability to#understand or know something#without any reason or logic",
                       kGuideSep, -1);
            break;
        case 2:
            d.set_colour(rt::c_aqua);
            d.text_ext(X, Y, "To Get#More Accurate Results#Test Your INTUITION#Maximum times daily", kGuideSep, -1);
            break;
        case 3:
            d.set_colour(rt::c_lime);
            d.text_ext(X, Y, "To Improve#Chakra Health#Meditate and Clean#Chakras Daily", kGuideSep, -1);
            break;
        case 4: {
            d.set_colour(rt::c_yellow);
            set_font(d, "fnt_40_cent_goth_b");
            d.text(X, Y - 160, "Chakra Health");
            set_font(d, "fnt_26_cent_goth");
            static const char* labels[] = {"Low", "Normal", "High"};
            // The loop index is the dot's frame, so the labels must keep the order of
            // chakra_health's results: 0, 1, 2.
            for (int i = 0; i < 3; ++i) {
                d.sprite(dot, i, X - 216 + 216 * i, Y);
                d.text(X - 216 + 216 * i, Y + 48, labels[i]);
            }
            break;
        }
        case 5:
            d.set_colour(rt::c_orange);
            d.text(X, Y - 160, "REPEAT");
            d.sprite(onoff, 0, X - 208, Y - 32);
            d.sprite(onoff, 1, X - 208, Y + 32);
            d.set_halign(rt::HAlign::left);
            d.text(X - 80, Y - 32, "Play same question");
            d.text(X - 80, Y + 32, "Play random question");
            d.set_halign(rt::HAlign::center);
            break;
        case 6:
            d.set_colour({255, 200, 0});
            d.text_ext(X, Y, "Reset Score##On Score Board#Press####to reset data", kGuideSep, -1);
            d.sprite(reset_icon, 0, X, Y + 64);
            break;
        default:
            break;
    }
    if (rt::approx_eq(_show_msg, 0)) {
        d.set_colour({255, 100, 100});
        d.text(X, Y + 480, "Don't show this msg again");
    }
}

// --- tabs

void board_tab::on_create() {
    sprite = spr("spr_tab");
    depth = 0;
    image_speed = 0;
    _ww = state(world()).view_w - 158;
    _hh = 990;
    place();
}

void board_tab::place() {
    const rt::World& w = world();
    const double by = board_y(w);
    // Half of 990 less 20 puts a tab 475 above the board's centre, before any drop. Sideways the
    // tabs stand a quarter of _ww from the middle: 140.5 for a view 720 wide, since 720 - 158 =
    // 562.
    y = by - _hh / 2 + 20 + board_drop(w);
    x = w.screen_width() / 2 + (is_today() ? -_ww / 4 : _ww / 4);
}

void board_tab::on_release() {
    if (state(world()).pause) return;
    state(world())._today = is_today();
}

void board_tab::on_draw(rt::Draw& d) {
    GlobalState& g = state(world());
    const int_recrd* board = world().first<int_recrd>();
    const double board_depth = board ? board->depth : 1;
    depth = g.pause ? 0 : board_depth - 1;
    place();
    const bool active = g._today == is_today();
    image_index = active ? 0 : 1;
    draw_self(d);
    set_font(d, "fnt_28_cent_goth_b");
    centre_text(d);
    const rt::Colour on = is_today() ? rt::c_aqua : rt::c_lime;
    draw_text_outline(d, x, y, is_today() ? "Today" : "Life", active ? on : rt::c_grey);
    if (!is_today()) return;

    set_font(d, "fnt_24_cent_goth_b");
    d.set_colour(active ? rt::c_aqua : rt::c_grey);
    const double line_y = board_y(world()) + 463;
    // The test is on today's score, not on the tries, so WELCOME stays until a score is made
    // today.
    if (g.int_td_score == 0) {
        d.text(world().screen_width() / 2, line_y, "WELCOME");
    } else {
        const rt::LocalTime t = world().device().local_time();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%04d", t.day, t.month, t.year);
        d.text(world().screen_width() / 2, line_y, buf);
    }
}

// --- info and reset

void board_button::on_release() {
    // Ignoring releases under an overlay keeps reset from opening its dialog over an open guide.
    if (state(world()).pause) return;
    open();
}

void board_button::on_draw(rt::Draw& d) {
    x = place_x();
    y = board_y(world()) + 464;
    if (state(world()).pause) return;
    d.sprite_stretched(sprite, 0, x - 32, y - 32, 64, 64);
}

void board_button::touch_areas(std::vector<rt::Rect>& out) const {
    if (!state(world()).pause) rt::Instance::touch_areas(out);
}

void info::on_create() {
    sprite = spr("spr_info");
    x = place_x();
    y = board_y(world()) + 464;
}
// _reset is false whenever no overlay shows, so pause alone brings up the guide, at the page last
// seen on this board.
void info::open() { state(world()).pause = true; }
double info::place_x() const {
    const GlobalState& g = state(world());
    return g.view_x + g.view_w - 160;
}

void reset::on_create() {
    sprite = spr("spr_reset");
    x = place_x();
    y = board_y(world()) + 464;
}
void reset::open() {
    GlobalState& g = state(world());
    g.pause = true;
    g._reset = true;
}
double reset::place_x() const { return state(world()).view_x + 160; }

// --- continue

void continue_::on_create() {
    GlobalState& g = state(world());
    _txt = "CONTINUE";
    _ww = g.view_w - 364;
    x = world().screen_width() / 2;
    y = g.view_y + g.view_h - g.h - 64;
}

void continue_::on_release_anywhere(double mx, double my) {
    if (!(x - _ww / 2 < mx && mx < x + _ww / 2 && y - 50 < my && my < y + 50)) return;
    GlobalState& g = state(world());
    // Under an overlay the first release just closes it, which in the dialog leaves the counters
    // as they were; the next one leaves for rm_intuition. Nothing is stored here, so the guide
    // choice stays too.
    if (g.pause) {
        g.pause = false;
        g._reset = false;
        return;
    }
    world().go_to(rm_intuition);
}

void continue_::touch_areas(std::vector<rt::Rect>& out) const {
    out.push_back({x - _ww / 2, y - 50, x + _ww / 2, y + 50});
}

void continue_::on_key_release(rt::Key k) {
    if (k != rt::Key::space) return;
    GlobalState& g = state(world());
    g.h = rt::approx_eq(g.h, 0) ? 100 : 0;
}

void continue_::on_draw(rt::Draw& d) {
    const rt::SpriteId bar = spr("spr_350");
    GlobalState& g = state(world());
    draw_sprite_3part_h(d, bar, 0, x, y, _ww);
    draw_40(d);
    d.set_colour(rt::c_navy);
    d.text(x, y, _txt);
    y = g.view_y + g.view_h - g.h - 64;
}

}  // namespace app
