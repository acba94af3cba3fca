// What every quiz kind shares: the controller's look-up, the kind number, storing the scores,
// and the common answer rule of the answer items.
#include "app/core/global_state.hpp"
#include "app/core/settings_store.hpp"
#include "app/intuition/intuition.hpp"
#include "runtime/draw.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {
// Frames from an answer to its commit.
constexpr double kCommitDelay = 30;
}  // namespace

int_quiz* quiz_ctl(rt::World& w) { return w.first<int_quiz>(); }

int quiz_kind(double v) {
    const double r = rt::approx_floor(v);
    return (rt::approx_eq(v, r) && r >= kFirstKind && r <= kLastKind) ? static_cast<int>(r) : 0;
}

void refill(std::vector<double>& list, int from, int to, rt::Random& rnd) {
    list.clear();
    for (int i = from; i <= to; ++i) list.push_back(i);
    rnd.shuffle(list);
}

void store_quiz_scores(rt::World& w) {
    GlobalState& g = state(w);
    SettingsStore s(w.store(), keys::data_ini);
    s.write(keys::quiz, g.quiz_type);
    write_counters(g, s);
}

// --- quiz_item

void quiz_item::on_press() {
    if (_can_press) press = true;
}

void quiz_item::on_release() {
    int_quiz* q = quiz_ctl(world());
    if (press && q && !q->_answered) commit();
}

void quiz_item::touch_areas(std::vector<rt::Rect>& out) const {
    const int_quiz* q = quiz_ctl(world());
    if (!q || !q->_answered) rt::Instance::touch_areas(out);
}

// The answer counts at once: every item locks, the try and any hit are counted for the
// kind's chakra, the item reveals, and the controller commits a little later.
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
    q->commit_in(kCommitDelay);
}

void quiz_item::draw_halo(rt::Draw& d) const {
    d.sprite_ext(sprite, 0, x, y, 1.05, 1.05, 0, rt::c_yellow, 1);
}

// --- placed_item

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

}  // namespace app
