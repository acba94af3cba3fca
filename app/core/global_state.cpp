/*
 * Puts particle values on the state line in short form and gives access to the numbered counters
 * by chakra number.
 */
#include "app/core/global_state.hpp"

#include <string>

#include "runtime/json.hpp"

namespace app {

void add_field(rt::Fields& f, std::string_view name, const rt::ParticleSystem* ps) {
    // part_sys starts out null, so this case must be handled before `depth` is read.
    if (!ps) {
        f.add_raw(name, "null");
        return;
    }
    f.add_raw(name, "{\"depth\":" + rt::num_exact(ps->depth) + ",\"count\":" + std::to_string(ps->count()) + "}");
}

void add_field(rt::Fields& f, std::string_view name, const rt::ParticleTypeRef& t) { f.add(name, t != nullptr); }

// Returns a reference into the record, so assigning to it changes the field: c = 3 gives t[2],
// which is try3. c must be 1 to 7, as nothing checks it; the three below work alike.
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

}  // namespace app
