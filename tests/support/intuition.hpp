// Reading the intuition test's state lines and getting to its screen, for the tests that
// drive it live.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/live.hpp"
#include "support/scenario.hpp"

namespace intu {

using scenario::Json;
using scenario::Live;

// --- reading a state line

inline const Json* find(const Json& st, const std::string& object,
                        const std::function<bool(const Json&)>& pred = nullptr) {
    for (const Json* in : scenario::instances(st, object))
        if (!pred || pred((*in)["fields"])) return in;
    return nullptr;
}
inline const Json& fields(const Json& st, const std::string& object) {
    static const Json none;
    const Json* in = scenario::instance(st, object);
    return in ? (*in)["fields"] : none;
}
inline double g(const Json& st, const std::string& field) { return st["global"][field].num(); }
inline bool gb(const Json& st, const std::string& field) { return st["global"][field].flag(); }

// The 33 values the commit stores: (section, key, GlobalState field).
struct Stored {
    std::string section, key, field;
};
inline const std::vector<Stored>& stored_values() {
    static const std::vector<Stored> v = [] {
        std::vector<Stored> s{{"quiz", "quiz", "quiz_type"}, {"score", "score", "int_score"}, {"try", "try", "int_try"},
                              {"score", "td_score", "int_td_score"}, {"try", "td_try", "int_td_try"}};
        for (int c = 1; c <= 7; ++c) {
            const std::string n = std::to_string(c);
            s.push_back({"score", "scr" + n, "score" + n});
            s.push_back({"try", "try" + n, "try" + n});
            s.push_back({"score", "td_scr" + n, "td_score" + n});
            s.push_back({"try", "td_try" + n, "td_try" + n});
        }
        return s;
    }();
    return v;
}

// --- getting there

// A data folder past the introduction and the board's guide, with an optional data.ini body.
inline void prepare(scenario::App& app, const std::string& data_ini = "") {
    app.skip_intro();
    app.write_file("data.ini", "[msg]\nshow=1\n" + data_ini);
}

// From launch to rm_intuition through the menu and the board's Continue; returns the state on
// the frame the screen started.
inline Json enter(Live& live) {
    live.frames(scenario::kLaunchFrames);
    Json st = live.state();
    const Json* b = find(st, "btn_intiuition");
    if (!b) throw std::runtime_error("no Intuition Test button on " + st["screen"].str());
    live.tap((*b)["x"].num(), (*b)["y"].num());
    st = live.state();
    if (st["screen"].str() == "rm_int_record") {
        live.frames(10);
        st = live.state();
        const Json* c = find(st, "continue");
        if (!c) throw std::runtime_error("no continue on the score board");
        live.tap((*c)["x"].num(), (*c)["y"].num());
        st = live.state();
    }
    if (st["screen"].str() != "rm_intuition") throw std::runtime_error("not on rm_intuition: " + st["screen"].str());
    return st;
}

// Frames from entry to the first question's set-up: the intro (333), then timer 0 (180), then
// the set-up one frame later.
inline constexpr long kFirstQuestion = 333 + 180 + 1;

}  // namespace intu
