#include "app/core/global_state.hpp"

#include <string>

#include "runtime/json.hpp"

namespace app {

namespace {

std::string particle_system_json(const rt::ParticleSystem* ps) {
    if (!ps) return "null";
    return "{\"depth\":" + rt::num_exact(ps->depth) + ",\"count\":" + std::to_string(ps->count()) + "}";
}
}  // namespace

double& GlobalState::try_n(int c) {
    double* t[] = {&try1, &try2, &try3, &try4, &try5, &try6, &try7};
    return *t[c - 1];
}
double& GlobalState::score_n(int c) {
    double* t[] = {&score1, &score2, &score3, &score4, &score5, &score6, &score7};
    return *t[c - 1];
}
double& GlobalState::td_try_n(int c) {
    double* t[] = {&td_try1, &td_try2, &td_try3, &td_try4, &td_try5, &td_try6, &td_try7};
    return *t[c - 1];
}
double& GlobalState::td_score_n(int c) {
    double* t[] = {&td_score1, &td_score2, &td_score3, &td_score4, &td_score5, &td_score6, &td_score7};
    return *t[c - 1];
}

void GlobalState::fields(rt::Fields& f, const rt::World& w) const {
    f.add("view_x", view_x);
    f.add("view_y", view_y);
    f.add("view_w", view_w);
    f.add("view_h", view_h);
    f.add("view_ratio", view_ratio);
    f.add("h", h);
    f.add("banner_h", banner_h);
    f.add("pause", pause);
    if (pre_room == rt::kNoScreen)
        f.add_raw("pre_room", "null");
    else
        f.add("pre_room", w.screen_name(pre_room));
    f.add("chakra", chakra);
    f.add("med_all_chk", med_all_chk);
    f.add("meditation", meditation);
    f.add("_rate_count", _rate_count);
    f.add("_update", _update);
    f.add("_month", _month);
    f.add("prev_day", prev_day);
    f.add("music_select", music_select);
    f.add("bell_select", bell_select);
    f.add("music", music);
    f.add("bell", bell);
    f.add("voice", voice);
    f.add("vol_mus", vol_mus);
    f.add("vol_bell", vol_bell);
    f.add("vol_voice", vol_voice);
    f.add("loop_time", loop_time);
    f.add("med_time", med_time);
    f.add("ads_counter", ads_counter);
    f.add("cc1", cc1);
    f.add("max_life1", max_life1);
    f.add_raw("part_sys", particle_system_json(part_sys));
    auto type = [&](const char* n, const rt::ParticleTypeRef& t) { f.add(n, t != nullptr); };
    type("pt_white_light_beam", pt_white_light_beam);
    type("pt_light_ring", pt_light_ring);
    type("pt_light_wc", pt_light_wc);
    type("pt_cand", pt_cand);
    type("pt_hand", pt_hand);
    type("pt_chkra_clean", pt_chkra_clean);
    f.add("quiz_type", quiz_type);
    f.add("_prev_quiz", _prev_quiz);
    f.add("same_type", same_type);
    f.add("list_quiz", list_quiz);
    f.add("list_num", list_num);
    f.add("ans_box", ans_box);
    f.add("ans_num", ans_num);
    f.add("ans_result", ans_result);
    f.add("color", color);
    f.add("num_ans_wrong", num_ans_wrong);
    f.add("int_try", int_try);
    f.add("try1", try1);
    f.add("try2", try2);
    f.add("try3", try3);
    f.add("try4", try4);
    f.add("try5", try5);
    f.add("try6", try6);
    f.add("try7", try7);
    f.add("int_score", int_score);
    f.add("score1", score1);
    f.add("score2", score2);
    f.add("score3", score3);
    f.add("score4", score4);
    f.add("score5", score5);
    f.add("score6", score6);
    f.add("score7", score7);
    f.add("int_td_try", int_td_try);
    f.add("td_try1", td_try1);
    f.add("td_try2", td_try2);
    f.add("td_try3", td_try3);
    f.add("td_try4", td_try4);
    f.add("td_try5", td_try5);
    f.add("td_try6", td_try6);
    f.add("td_try7", td_try7);
    f.add("int_td_score", int_td_score);
    f.add("td_score1", td_score1);
    f.add("td_score2", td_score2);
    f.add("td_score3", td_score3);
    f.add("td_score4", td_score4);
    f.add("td_score5", td_score5);
    f.add("td_score6", td_score6);
    f.add("td_score7", td_score7);
    f.add("_today", _today);
    f.add("_reset", _reset);
}

}  // namespace app
