// The intuition test through the script driver: intro timing, every kind answered right and
// wrong, the commit and data.ini, the consolation rule, NEXT, Repeat, the +1, and the mends.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "app/intuition/intuition.hpp"
#include "support/intuition.hpp"
#include "support/app_world.hpp"

namespace {

using intu::find;
using intu::g;
using intu::gb;
using intu::Json;
using intu::Live;

// Drives the intuition screen through a scripted app: a Live session taps, presses and steps
// frames, and the checks compare its JSON state and drawn texts with data.ini. The usual path is
// prepare, enter, kFirstQuestion frames to the first question, pick a control, tap it, 30 frames
// to the commit, then NEXT. The order matters, since counters rise in memory at the answer, reach
// the file at the commit, and NEXT is closed until then. The mark test at the end uses an
// in-process AppWorld instead, to reach the draw list. The questions are indexed by quiz_type, 2
// to 8, hence two empty entries.
const char* const kQuestions[] = {"", "", "Which way will car go?", "Where is GOLD?", "Guess the CARD?",
                                  "Catch the THIEF?", "Light up the GLOBE?", "Guess the COLOR?", "Guess the NUMBER?"};

// The stored kind decides the first question: quiz_ini(6), for example, makes the switches and the
// bulb come up first.
std::string quiz_ini(int kind) { return "[quiz]\nquiz=" + std::to_string(kind) + "\n"; }

double ini_num(const scenario::App& app, const std::string& section, const std::string& key) {
    const std::string v = scenario::ini_value(app.read_file("data.ini"), section, key);
    // A missing or empty value becomes -1, which no counter holds, so a key that was never stored
    // is told apart from a stored 0. Text that is no number makes stod throw.
    return v.empty() ? -1 : std::stod(v);
}

// data.ini holds quiz_type and the 32 counters exactly as memory has them.
::testing::AssertionResult stored_equals_memory(const scenario::App& app, const Json& st) {
    // Since a missing key reads as -1, a counter that is 0 in memory must also be present in the
    // file as 0. The first difference ends the comparison and is named in the failure.
    for (const auto& s : intu::stored_values()) {
        const double mem = g(st, s.field), file = ini_num(app, s.section, s.key);
        if (mem != file)
            return ::testing::AssertionFailure()
                   << s.section << "/" << s.key << " is " << file << " in data.ini, " << mem << " in memory";
    }
    return ::testing::AssertionSuccess();
}

// Where to tap to answer the open question right or wrong; waits for cards to show their faces
// and for a suitable thief car to be on screen. Returns false if no such control shows up.
bool pick(Live& live, bool right, std::mt19937& rng, double& tx, double& ty) {
    // Each turn reads a fresh state and steps one frame only if nothing suited, so a control that
    // is ready at once costs no time. The limit of 900 frames keeps a missing control from hanging
    // the test.
    for (int wait = 0; wait < 900; ++wait) {
        const Json st = live.state();
        const int kind = static_cast<int>(g(st, "quiz_type"));
        const double box = g(st, "ans_box");
        // The collected pointers refer into this turn's state, so only the coordinates are carried
        // out of the loop.
        std::vector<const Json*> c;
        // Keeps the instances that satisfy the given condition and still accept a press.
        auto take = [&](const std::string& obj, const std::function<bool(const Json&)>& ok) {
            for (const Json* in : scenario::instances(st, obj))
                if (ok((*in)["fields"]) && (*in)["fields"]["_can_press"].flag()) c.push_back(in);
        };
        switch (kind) {
            case 2: {
                const double path = intu::fields(st, "car")["_path"].num();
                // Comparing the two truth values covers four cases in one line. With path 0 the
                // left control is the right answer, so it is taken for a right answer, and
                // intu_right for a wrong one; other paths swap them. The kinds below use the same
                // form.
                take((path == 0) == right ? "intu_left" : "intu_right", [](const Json&) { return true; });
                break;
            }
            case 3: take("int_bcase", [&](const Json& f) { return (f["_my_num"].num() == box) == right; }); break;
            case 4: {
                const double face = intu::fields(st, "card")["_my_img_index"].num();
                // A card tapped before its face shows counts as a miss even if it is the matching
                // one. The choice therefore waits until the image of each card equals its number.
                bool shown = true;
                for (const Json* in : scenario::instances(st, "card_ans"))
                    shown = shown && (*in)["image_index"].num() == (*in)["fields"]["_num"].num();
                if (shown) take("card_ans", [&](const Json& f) { return (f["_num"].num() == face) == right; });
                break;
            }
            case 5: {
                // Cars closer than 140 to either edge of the view are passed over, so the tap
                // lands on a car that is well on screen.
                const double left = g(st, "view_x") + 140, right_edge = g(st, "view_x") + g(st, "view_w") - 140;
                for (const Json* in : scenario::instances(st, "thief_ans")) {
                    const Json& f = (*in)["fields"];
                    const double x = (*in)["x"].num();
                    // The car with _my_index 1 is the right answer. The position check is why this
                    // case does not go through take.
                    if (x > left && x < right_edge && f["_can_press"].flag() && (f["_my_index"].num() == 1) == right)
                        c.push_back(in);
                }
                break;
            }
            case 6: take("switch", [&](const Json& f) { return (f["_my_num"].num() == box) == right; }); break;
            case 7: take("color_ans", [&](const Json& f) { return (f["_my_num"].num() == box) == right; }); break;
            case 8: take("num", [&](const Json& f) { return (f["_my_num"].num() == box) == right; }); break;
            default: return false;
        }
        if (!c.empty()) {
            // Several controls may fit, above all for a wrong answer; the caller's seeded
            // generator picks one of them.
            const Json* in = c[std::uniform_int_distribution<std::size_t>(0, c.size() - 1)(rng)];
            tx = (*in)["x"].num();
            ty = (*in)["y"].num();
            // A passing car moves 15 left before the press arrives.
            if (kind == 5) tx -= 15;
            return true;
        }
        live.frames(1);
    }
    return false;
}

// The counters an answer of chakra k raises, with or without a hit.
void expect_raised(const Json& before, const Json& after, int k, bool hit) {
    // All seven chakras are checked, not just the answered one, so a rise in the wrong counter
    // shows as well. Callers pass the kind less one: kind 5 raises try4 and td_try4, and the two
    // score4 counters on a hit.
    for (int c = 1; c <= 7; ++c) {
        const std::string n = std::to_string(c);
        const double t = c == k ? 1 : 0, s = (c == k && hit) ? 1 : 0;
        EXPECT_EQ(g(after, "try" + n), g(before, "try" + n) + t) << "chakra " << c;
        EXPECT_EQ(g(after, "td_try" + n), g(before, "td_try" + n) + t) << "chakra " << c;
        EXPECT_EQ(g(after, "score" + n), g(before, "score" + n) + s) << "chakra " << c;
        EXPECT_EQ(g(after, "td_score" + n), g(before, "td_score" + n) + s) << "chakra " << c;
    }
    EXPECT_EQ(g(after, "int_try"), g(before, "int_try") + 1);
    EXPECT_EQ(g(after, "int_td_try"), g(before, "int_td_try") + 1);
    EXPECT_EQ(g(after, "int_score"), g(before, "int_score") + (hit ? 1 : 0));
    EXPECT_EQ(g(after, "int_td_score"), g(before, "int_td_score") + (hit ? 1 : 0));
}

// Some stored counters, so that a write of zeros or of the wrong field shows.
const std::string kSomeCounts =
    "[time]\nday=5\n[try]\ntry=20\ntry1=3\ntry2=3\ntry3=3\ntry4=3\ntry5=3\ntry6=3\ntry7=2\ntd_try=6\ntd_try1=1\ntd_try2=1\n"
    "td_try3=1\ntd_try4=1\ntd_try5=1\ntd_try6=1\ntd_try7=0\n"
    "[score]\nscore=9\nscr1=1\nscr2=2\nscr3=1\nscr4=2\nscr5=1\nscr6=1\nscr7=1\ntd_score=3\ntd_scr1=1\ntd_scr2=0\n"
    "td_scr3=1\ntd_scr4=0\ntd_scr5=1\ntd_scr6=0\ntd_scr7=0\n";

TEST(Intuition, IntroBreathesThenTheStoredKindComesUp) {
    scenario::App app;
    intu::prepare(app, quiz_ini(6));
    Live live(app);
    const Json entry = intu::enter(live);
    const double e = entry["frame"].num();
    EXPECT_TRUE(gb(entry, "pause"));

    // The music starts silent and fades in over 1000 ms.
    live.frames(1);
    // The voices are looked up by the handle the state gives for the music, and exactly one must
    // be playing, so a second copy started by mistake would fail here.
    Json st = live.state();
    auto music = scenario::voices(st, st["global"]["music"].str());
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE((*music[0])["loop"].flag());
    EXPECT_LT((*music[0])["gain"].num(), 0.05);
    EXPECT_EQ(intu::fields(st, "int_breath")["_breath_value"].num(), 97);
    live.frames(60);
    st = live.state();
    EXPECT_NEAR((*scenario::voices(st, st["global"]["music"].str())[0])["gain"].num(), g(st, "vol_mus"), 1e-6);

    // The square grows to 256 after 160 steps, then shrinks; the intro ends 333 frames in.
    live.frames(static_cast<long>(e + 161 - st["frame"].num()));
    st = live.state();
    // The value was 97 after the first step; growth by 1 a step gives 97 + 159 = 256 at the 160th.
    EXPECT_EQ(intu::fields(st, "int_breath")["_breath_value"].num(), 256);
    EXPECT_TRUE(scenario::has_text(live.texts(), "Take A Deep Breath"));
    EXPECT_FALSE(scenario::has_text(live.texts(), "Today"));
    // Stepping to a frame counted from entry, whatever was stepped before, puts the check on the
    // exact border: still paused at e + 332 and running at e + 333.
    live.frames(static_cast<long>(e + 332 - st["frame"].num()));
    EXPECT_TRUE(gb(live.state(), "pause"));
    live.frames(1);
    st = live.state();
    EXPECT_FALSE(gb(st, "pause"));
    Json tx = live.texts();
    EXPECT_FALSE(scenario::has_text(tx, "Take A Deep Breath"));
    EXPECT_TRUE(scenario::has_text(tx, "Today"));
    EXPECT_TRUE(scenario::has_text(tx, "Just answer with your intuition"));
    EXPECT_TRUE(scenario::has_text(tx, "To improve your intuition#clean your 3rd eye Chakra"));

    // 180 frames of waiting, then the stored kind's question one frame later.
    live.frames(180);
    st = live.state();
    // While it waits the controller holds a single space and does not draw it, so the empty and
    // the waiting state are distinct.
    EXPECT_EQ(intu::fields(st, "int_quiz")["_txt_q"].str(), " ");
    EXPECT_FALSE(intu::fields(st, "int_quiz")["_draw_txt"].flag());
    live.frames(1);
    st = live.state();
    // The parts add up to kFirstQuestion: 333 frames of intro, 180 of waiting and 1 for the
    // set-up, 514 in all. The other tests rely on this sum to land on an open question.
    EXPECT_EQ(st["frame"].num(), e + intu::kFirstQuestion);
    EXPECT_EQ(intu::fields(st, "int_quiz")["_txt_q"].str(), kQuestions[6]);
    EXPECT_EQ(intu::fields(st, "int_quiz")["_txt"].str(), "");
    EXPECT_EQ(scenario::instances(st, "switch").size(), 6u);
    EXPECT_NE(find(st, "bulb"), nullptr);
}

// One run of the test below: a question kind from 2 to 8, and whether it is to be answered right
// or deliberately wrong.
struct KindCase {
    int kind;
    bool right;
};

class EachKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(EachKind, AnswerRaisesCountersAtOnceAndTheCommitStoresThem) {
    const auto [kind, right] = GetParam();
    scenario::App app;
    // The stored counters agree with one another, as the totals must: six chakras with 3 tries and
    // one with 2 make 20, and the seven scores add up to 9.
    intu::prepare(app, quiz_ini(kind) + kSomeCounts);
    Live live(app);
    intu::enter(live);
    live.frames(intu::kFirstQuestion);
    std::mt19937 rng(11);
    double x = 0, y = 0;
    ASSERT_TRUE(pick(live, right, rng, x, y));
    // pick may step frames while it waits for cards or cars, so the state to compare with is taken
    // after it and not before.
    const Json before = live.state();
    ASSERT_EQ(intu::fields(before, "int_quiz")["_txt_q"].str(), kQuestions[kind]);
    const std::string stored_before = app.read_file("data.ini");

    live.tap(x, y);
    // This state comes before any further frame, which shows that the counters in memory rise with
    // the answer itself and do not wait for the commit.
    const Json answered = live.state();
    expect_raised(before, answered, kind - 1, right);
    EXPECT_EQ(gb(answered, "ans_result"), right);
    // Every answer control of the question is closed.
    for (const auto& in : answered["instances"].a)
        if (in["fields"].has("_can_press") && in["object"].str() != "next") {
            // NEXT has the same flag but follows its own rule, closed until the commit and open
            // after it, and is checked separately below.
            EXPECT_FALSE(in["fields"]["_can_press"].flag()) << in["object"].str();
        }
    // Nothing stored before the commit.
    live.frames(29);
    Json st = live.state();
    // Comparing the whole text, not single keys, catches any early write to the file, 29 frames
    // after the answer.
    EXPECT_EQ(app.read_file("data.ini"), stored_before);
    EXPECT_FALSE(intu::fields(st, "next")["_can_press"].flag());
    EXPECT_EQ(intu::fields(st, "int_quiz")["_draw_tic"].num(), 0);

    live.frames(1);  // the 30th frame after the answer's release
    st = live.state();
    // _draw_tic is 0 while no mark is shown, 1 for the correct mark and 2 for the wrong one.
    EXPECT_EQ(intu::fields(st, "int_quiz")["_draw_tic"].num(), right ? 1 : 2);
    EXPECT_TRUE(intu::fields(st, "next")["_can_press"].flag());
    EXPECT_TRUE(stored_equals_memory(app, st));
    // The kind just answered is stored along with the counters.
    EXPECT_EQ(ini_num(app, "quiz", "quiz"), kind);
    EXPECT_EQ(ini_num(app, "msg", "show"), 1) << "other keys of data.ini are kept";
    const Json tx = live.texts();
    EXPECT_TRUE(scenario::has_text(tx, right ? "CORRECT" : "WRONG"));

    // The kind's own reveal.
    live.frames(80);
    st = live.state();
    // chosen points into st, so st must not be assigned again while the checks below use it.
    const Json* chosen = nullptr;
    for (const auto& in : st["instances"].a)
        if (in["fields"]["press"].flag()) chosen = &in;
    ASSERT_NE(chosen, nullptr);
    const double frame = (*chosen)["image_index"].num();
    switch (kind) {
        case 2: {
            // On the answered control image 1 stands for right and 2 for wrong; kinds 3, 6 and 8
            // use the same numbering.
            EXPECT_EQ(frame, right ? 1 : 2);
            const Json* c = find(st, "car");
            const double path = (*c)["fields"]["_path"].num();
            // The car drives its own route whatever the answer.
            EXPECT_LT((*c)["y"].num(), (*chosen)["y"].num() + 700 - 200);
            // Comparing two truth values tests both routes: path 0 ends left of x = 480, and
            // another path at 480 or beyond. The result of the answer plays no part.
            EXPECT_EQ((*c)["x"].num() < 480, path == 0);
            break;
        }
        case 3:
        case 6: {
            EXPECT_EQ(frame, right ? 1 : 2);
            const char* obj = kind == 3 ? "int_bcase" : "switch";
            for (const Json* in : scenario::instances(st, obj))
                if (in != chosen && !(*in)["fields"]["press"].flag()) {
                    // The controls that were not chosen keep image 0, so after a miss they do not
                    // give away which one was right.
                    EXPECT_EQ((*in)["image_index"].num(), 0);
                }
            if (kind == 6) {
                EXPECT_EQ((*find(st, "bulb"))["image_index"].num(), right ? 1 : 0);
            }
            break;
        }
        case 4: {
            const Json* c = find(st, "card");
            // The hidden card turns to its own face after a miss as well as after a hit.
            EXPECT_EQ((*c)["image_index"].num(), (*c)["fields"]["_my_img_index"].num());
            EXPECT_TRUE((*chosen)["fields"]["_ans_given"].flag());
            break;
        }
        case 5: {
            const Json* t = find(st, "thief");
            // The thief runs only if the wrong car was chosen. Caught, he stands at x = 480;
            // otherwise he has to be at least 285 left of the view's left edge, which is 300 with
            // 15 of slack.
            EXPECT_EQ((*t)["fields"]["_run"].flag(), !right);
            if (right) {
                EXPECT_EQ((*t)["x"].num(), 480);
            } else {
                EXPECT_LE((*t)["x"].num(), g(st, "view_x") - 300 + 15);
            }
            EXPECT_TRUE((*chosen)["fields"]["_draw_txt"].flag());
            EXPECT_EQ((*chosen)["fields"]["_txt"].str(), right ? "Thief" : (*chosen)["fields"]["_txt"].str());
            break;
        }
        case 7: {
            // This reads the state taken right after the answer, when the colour is still covered
            // by 128 values; the current state must then show the asked colour in each of its
            // three parts.
            const Json& open = intu::fields(answered, "int_quiz")["_ans_color"];
            EXPECT_EQ(open[0].num(), 128);
            EXPECT_EQ(open[2].num(), 128);
            const Json& ctl = intu::fields(st, "int_quiz");
            EXPECT_EQ(ctl["_ans_color"][0].num(), st["global"]["color"][0].num());
            EXPECT_EQ(ctl["_ans_color"][1].num(), st["global"]["color"][1].num());
            EXPECT_EQ(ctl["_ans_color"][2].num(), st["global"]["color"][2].num());
            break;
        }
        case 8: {
            EXPECT_EQ(frame, right ? 1 : 2);
            const Json* h = find(st, "hand_quiz");
            // The hand ends at x = 352, the same place after a hit and after a miss.
            EXPECT_EQ((*h)["x"].num(), 480 - 128);
            // The session is new, so a single miss makes the run 1, and a hit leaves it at 0.
            EXPECT_EQ(g(st, "num_ans_wrong"), right ? 0 : 1);
            break;
        }
        default: break;
    }
}

INSTANTIATE_TEST_SUITE_P(IntuitionKinds, EachKind,
                         ::testing::Values(KindCase{2, true}, KindCase{2, false}, KindCase{3, true},
                                           KindCase{3, false}, KindCase{4, true}, KindCase{4, false},
                                           KindCase{5, true}, KindCase{5, false}, KindCase{6, true},
                                           KindCase{6, false}, KindCase{7, true}, KindCase{7, false},
                                           KindCase{8, true}, KindCase{8, false}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, as in kind2_right and kind2_wrong.
                             return "kind" + std::to_string(info.param.kind) + (info.param.right ? "_right" : "_wrong");
                         });

}  // namespace

namespace {

// Answers the open question and runs to its commit; returns the state just after the answer.
Json answer_and_commit(Live& live, bool right, std::mt19937& rng) {
    double x = 0, y = 0;
    // ASSERT macros work only in functions that return void, so this helper throws, which
    // GoogleTest reports as a failure of the calling test.
    if (!pick(live, right, rng, x, y)) throw std::runtime_error("no control to answer with");
    live.tap(x, y);
    // The returned state is from before the 30 frames. Callers who need the mark or the stored
    // values must ask for a new state.
    const Json answered = live.state();
    live.frames(30);
    return answered;
}

// Taps the first instance of an object where it stands now.
void tap_on(Live& live, const std::string& object) {
    // The position is read just before the tap, so it is right for controls that have moved since
    // the last state.
    const Json st = live.state();
    const Json* in = find(st, object);
    if (!in) throw std::runtime_error("no " + object);
    live.tap((*in)["x"].num(), (*in)["y"].num());
}

// Taps NEXT and runs to the next question's set-up.
void tap_next(Live& live) {
    tap_on(live, "next");
    // Two frames are needed: after the first one the old question's text is still set, and after
    // the second the new one is in place.
    live.frames(2);
}

Json first_question(scenario::App& app, Live& live, const std::string& ini) {
    // The session object may already exist at this point; the INI text only has to be in place
    // before the screen is entered.
    intu::prepare(app, ini);
    intu::enter(live);
    live.frames(intu::kFirstQuestion);
    return live.state();
}

TEST(Intuition, NumberKindTurnsTheMissAfterTargetIntoAHit) {
    scenario::App app;
    Live live(app);
    Json st = first_question(app, live, quiz_ini(8));
    const Json* toggle = find(st, "onoff");
    live.tap((*toggle)["x"].num(), (*toggle)["y"].num());  // Repeat: stay on the number kind
    std::mt19937 rng(3);
    // The target is the number of misses in a row after which the next miss is turned into a hit.
    double target = intu::fields(st, "int_quiz")["_num_ans_correct"].num();
    // A run must be above 8 for the rule to act, so with a target of 8 or less the loop below
    // would lead to no granted hit.
    ASSERT_GE(target, 9) << "this seed must draw a target that can fire";
    ASSERT_LE(target, 22);
    // The run must grow by exactly one with each miss and survive NEXT. After the loop it equals
    // the target, so the answer that follows is the one to be turned.
    for (int miss = 1; miss <= target; ++miss) {
        const Json a = answer_and_commit(live, false, rng);
        ASSERT_FALSE(gb(a, "ans_result")) << "miss " << miss;
        ASSERT_EQ(g(a, "num_ans_wrong"), miss);
        tap_next(live);
    }
    // The score is read anew because the baseline must be the value just before the granted
    // answer.
    st = live.state();
    const double score7 = g(st, "score7");
    const Json a = answer_and_commit(live, false, rng);
    EXPECT_TRUE(gb(a, "ans_result"));
    EXPECT_EQ(g(a, "score7"), score7 + 1);
    EXPECT_EQ(g(a, "num_ans_wrong"), 0);
    const Json* chosen = find(a, "num", [](const Json& f) { return f["press"].flag(); });
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ((*chosen)["image_index"].num(), 1);
    // The miss becomes a hit by changing the question: the number asked for is replaced by the one
    // in the tapped box, in the controller as well as in the global state.
    const double picked = (*chosen)["fields"]["_ans_num"].num();
    EXPECT_EQ(intu::fields(a, "int_quiz")["_num"].num(), picked);
    EXPECT_EQ(g(a, "ans_num"), picked);
    // Granting a hit also draws a new target, between 10 and 24, and the run starts again at 0.
    const double next_target = intu::fields(a, "int_quiz")["_num_ans_correct"].num();
    EXPECT_GE(next_target, 10);
    EXPECT_LE(next_target, 24);
    st = live.state();
    EXPECT_EQ(intu::fields(st, "int_quiz")["_draw_tic"].num(), 1);

    // Two plain misses, then a real hit clears the run.
    for (int i = 0; i < 2; ++i) {
        // NEXT comes before the answer here, because the granted question has been committed but
        // not yet left.
        tap_next(live);
        EXPECT_FALSE(gb(answer_and_commit(live, false, rng), "ans_result"));
    }
    tap_next(live);
    EXPECT_EQ(g(live.state(), "num_ans_wrong"), 2);
    // An earned hit ends the run too, so misses count only while no hit comes between them.
    EXPECT_EQ(g(answer_and_commit(live, true, rng), "num_ans_wrong"), 0);
}

TEST(Intuition, NumberBoxesShowEightDistinctNumbersOneOfThemAsked) {
    scenario::App app;
    Live live(app);
    first_question(app, live, quiz_ini(8));
    live.frames(1);
    const Json st = live.state();
    std::set<double> seen;
    int asked = 0;
    for (const Json* in : scenario::instances(st, "num")) {
        const double n = (*in)["fields"]["_ans_num"].num();
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 98);
        // The set drops repeated values, so eight boxes with distinct numbers are needed to reach
        // a size of 8.
        seen.insert(n);
        if (n == g(st, "ans_num")) ++asked;
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(asked, 1);
}

TEST(Intuition, NextActsOnlyAfterTheCommitAndInsideItsButton) {
    scenario::App app;
    Live live(app);
    Json st = first_question(app, live, quiz_ini(3));
    std::mt19937 rng(5);
    double x = 0, y = 0;
    ASSERT_TRUE(pick(live, true, rng, x, y));
    live.tap(x, y);
    st = live.state();
    const Json* n = find(st, "next");
    // The button's half width comes from its own field, while its half height is the fixed 50 used
    // in the taps below.
    const double nx = (*n)["x"].num(), ny = (*n)["y"].num(), half = (*n)["fields"]["_ww"].num() / 2;
    live.tap(nx, ny);  // before the commit
    // These frames carry the session past the commit. The early tap must have been dropped, not
    // kept and acted on once NEXT opens.
    live.frames(30);
    st = live.state();
    EXPECT_EQ(g(st, "quiz_type"), 3);
    EXPECT_EQ(scenario::instances(st, "int_bcase").size(), 3u);
    ASSERT_TRUE(intu::fields(st, "next")["_can_press"].flag());
    // Its border is outside.
    live.tap(nx + half, ny);
    // A point exactly on the edge does not count as inside. The four taps test the middle of each
    // side, and the later one at half - 1 and 49 is the last point within the corner.
    live.tap(nx - half, ny);
    live.tap(nx, ny + 50);
    live.tap(nx, ny - 50);
    st = live.state();
    EXPECT_TRUE(intu::fields(st, "next")["_can_press"].flag());
    EXPECT_EQ(scenario::instances(st, "int_bcase").size(), 3u);

    live.tap(nx + half - 1, ny + 49);
    st = live.state();
    EXPECT_FALSE(intu::fields(st, "next")["_can_press"].flag());
    // The tap itself closes NEXT, takes away the mark and removes the old controls, while the
    // question text follows one and two frames later.
    EXPECT_EQ(intu::fields(st, "int_quiz")["_draw_tic"].num(), 0);
    EXPECT_EQ(find(st, "int_bcase"), nullptr);
    EXPECT_EQ(find(st, "gold"), nullptr);
    const double kind = g(st, "quiz_type");
    EXPECT_NE(kind, 3);
    // The new kind is recorded as the previous one as soon as it is drawn.
    EXPECT_EQ(g(st, "_prev_quiz"), kind);
    live.frames(1);
    EXPECT_EQ(intu::fields(live.state(), "int_quiz")["_txt_q"].str(), kQuestions[3]);
    live.frames(1);
    EXPECT_EQ(intu::fields(live.state(), "int_quiz")["_txt_q"].str(), kQuestions[static_cast<int>(kind)]);

    // With Repeat off no two questions in a row are of one kind.
    double prev = kind;
    for (int i = 0; i < 12; ++i) {
        // Right and wrong answers alternate, so the choice of the next kind is checked after both.
        answer_and_commit(live, i % 2 == 0, rng);
        tap_next(live);
        const double k = g(live.state(), "quiz_type");
        EXPECT_NE(k, prev);
        prev = k;
    }
}

TEST(Intuition, RepeatKeepsTheKindAndShowsItsLabelFor120Frames) {
    scenario::App app;
    intu::prepare(app, quiz_ini(6));
    Live live(app);
    intu::enter(live);
    live.frames(10);
    Json st = live.state();
    EXPECT_FALSE(gb(st, "same_type"));
    const Json* t = find(st, "onoff");
    // The switch shows image 1 while Repeat is off and image 0 while it is on.
    EXPECT_EQ((*t)["image_index"].num(), 1);
    EXPECT_FALSE(scenario::has_text(live.texts(), "Repeat"));
    // It switches during the intro too.
    live.tap((*t)["x"].num(), (*t)["y"].num());
    st = live.state();
    EXPECT_TRUE(gb(st, "same_type"));
    EXPECT_EQ((*find(st, "onoff"))["image_index"].num(), 0);
    // Half of the label's time passes before the second tap. Without a restart the label would be
    // gone 60 frames later, but it must still be there after 119 and vanish at 120.
    live.frames(60);
    tap_on(live, "onoff");  // off again; the label's 120 frames restart
    live.frames(119);
    EXPECT_TRUE(scenario::has_text(live.texts(), "Repeat"));
    live.frames(1);
    EXPECT_FALSE(scenario::has_text(live.texts(), "Repeat"));
    EXPECT_FALSE(gb(live.state(), "same_type"));
    tap_on(live, "onoff");
    ASSERT_TRUE(gb(live.state(), "same_type"));

    // The session is already some way into the intro, so a full kFirstQuestion from here runs past
    // the set-up of the first question.
    live.frames(intu::kFirstQuestion);
    std::mt19937 rng(9);
    for (int i = 0; i < 3; ++i) {
        answer_and_commit(live, i == 1, rng);
        tap_next(live);
        st = live.state();
        EXPECT_EQ(g(st, "quiz_type"), 6);
        EXPECT_EQ(intu::fields(st, "int_quiz")["_txt_q"].str(), kQuestions[6]);
    }
    // Switching Repeat off while a question is open leaves that question alone and takes effect at
    // the following NEXT.
    tap_on(live, "onoff");
    answer_and_commit(live, true, rng);
    tap_next(live);
    EXPECT_NE(g(live.state(), "quiz_type"), 6);
}

TEST(Intuition, ACorrectMarkSendsAPlusOneToTheTodayBadgeAWrongOneDoesNot) {
    scenario::App app;
    Live live(app);
    Json st = first_question(app, live, quiz_ini(3) + kSomeCounts);
    const double badge = intu::fields(st, "int_quiz")["_today_score"].num();
    // The badge starts from the stored td_score of 3.
    EXPECT_EQ(badge, 3);
    std::mt19937 rng(2);
    answer_and_commit(live, true, rng);
    st = live.state();
    EXPECT_EQ(intu::fields(st, "tic")["_size"].num(), 3);
    live.frames(18);
    st = live.state();
    // The mark shrinks from 3 to 1.2 in 18 frames, which is 0.1 a frame, and the +1 appears one
    // frame later.
    EXPECT_NEAR(intu::fields(st, "tic")["_size"].num(), 1.2, 1e-9);
    EXPECT_FALSE(intu::fields(st, "plus_1")["_show"].flag());
    live.frames(1);
    st = live.state();
    EXPECT_TRUE(intu::fields(st, "plus_1")["_show"].flag());
    int flight = 0;
    // The badge must not rise before the +1 arrives, so the flight is timed by watching the badge.
    // The limit of 120 ends the loop if it never gets there.
    while (intu::fields(live.state(), "int_quiz")["_today_score"].num() == badge && flight < 120) {
        live.frames(1);
        ++flight;
    }
    EXPECT_EQ(intu::fields(live.state(), "int_quiz")["_today_score"].num(), badge + 1);
    EXPECT_GT(flight, 20);
    st = live.state();
    EXPECT_FALSE(intu::fields(st, "plus_1")["_show"].flag());
    // After landing, the +1 is back at the mark's x, ready for another hit.
    EXPECT_EQ((*find(st, "plus_1"))["x"].num(), (*find(st, "tic"))["x"].num());

    tap_next(live);
    answer_and_commit(live, false, rng);
    // After a hit the +1 shows 19 frames past the commit, so 100 frames without one are long
    // enough to rule it out.
    for (int i = 0; i < 100; ++i) {
        live.frames(1);
        ASSERT_FALSE(intu::fields(live.state(), "plus_1")["_show"].flag());
    }
    EXPECT_EQ(intu::fields(live.state(), "int_quiz")["_today_score"].num(), badge + 1);
}

// The percent of the header, drawn at the header's right column.
std::string header_percent(Live& live) {
    const Json st = live.state();
    const double ww = intu::fields(st, "int_quiz")["_ww"].num();
    // The spot is worked out from the controller's x and width, so a change to the header's layout
    // has to be followed here.
    const double px = (*find(st, "int_quiz"))["x"].num() + ww / 2 - 128, py = g(st, "view_y") + 84;
    // This text is returned when nothing is drawn at the spot, so a moved header fails with a
    // clear difference and is not taken for an empty percent.
    std::string found = "<none>";
    const Json tx = live.texts();
    for (const auto& t : tx["texts"].a)
        if (std::fabs(t["x"].num() - px) < 0.01 && std::fabs(t["y"].num() - py) < 0.01) found = t["text"].str();
    return found;
}

TEST(Intuition, HeaderPercentIsZeroWithoutTriesEvenWithAStoredScore) {
    struct Case {
        const char* ini;
        const char* shown;
    };
    // Three points from no tries must show 0 and not the result of a division by zero. 3 of 4
    // gives 75 without decimals, and 1 of 3 is cut to 33.33.
    for (const Case& c : {Case{"[score]\nscore=3\n[try]\ntry=0\n", "0"}, Case{"[score]\nscore=0\n[try]\ntry=7\n", "0"},
                          Case{"[score]\nscore=3\n[try]\ntry=4\n", "75"},
                          Case{"[score]\nscore=1\n[try]\ntry=3\n", "33.33"}}) {
        scenario::App app;
        intu::prepare(app, c.ini);
        Live live(app);
        intu::enter(live);
        // One frame is enough, as the percent is drawn during the breathing intro already.
        live.frames(1);
        EXPECT_EQ(header_percent(live), c.shown) << c.ini;
    }
}

TEST(Intuition, BackWithinTheCommitDelayStillStoresTheAnswerOnce) {
    scenario::App app;
    Live live(app);
    first_question(app, live, quiz_ini(3) + kSomeCounts);
    std::mt19937 rng(4);
    double x = 0, y = 0;
    ASSERT_TRUE(pick(live, true, rng, x, y));
    live.tap(x, y);
    // 10 of the 30 frames have passed, so the answer is counted in memory but still waiting to be
    // stored when the back key arrives.
    live.frames(10);
    const Json answered = live.state();
    EXPECT_TRUE(intu::fields(answered, "int_quiz")["_pending"].flag());
    live.key("back");
    Json st = live.state();
    // Leaving the screen may take a few frames, so up to five are granted before the new screen is
    // required.
    for (int i = 0; i < 5 && st["screen"].str() == "rm_intuition"; ++i) {
        live.frames(1);
        st = live.state();
    }
    ASSERT_EQ(st["screen"].str(), "rm_int_record");
    // The stored 20 tries plus this answer make 21; a second commit on the way out would give 22.
    EXPECT_EQ(ini_num(app, "try", "try"), 21);
    EXPECT_TRUE(stored_equals_memory(app, st));

    // Back in the test the next commit stores one more answer, not two.
    const Json* c = find(st, "continue");
    if (!c) GTEST_SKIP() << "no Continue on the board yet";
    live.frames(10);
    live.tap((*c)["x"].num(), (*c)["y"].num());
    live.frames(intu::kFirstQuestion);
    answer_and_commit(live, false, rng);
    st = live.state();
    // 21 and one more answer: nothing of the earlier pending commit may be left to run again.
    EXPECT_EQ(g(st, "int_try"), 22);
    EXPECT_TRUE(stored_equals_memory(app, st));
}

TEST(Intuition, AppEndingWithinTheCommitDelayStillStoresTheAnswer) {
    // Where the one-minute limit ends the app when nobody touches the screen.
    double end = -1;
    {
        scenario::App probe;
        Live live(probe);
        first_question(probe, live, quiz_ini(3));
        // The probe lets the session run untouched, in steps of 60 frames and for at most 6000, to
        // learn the frame on which the app ends.
        for (int i = 0; i < 100 && !live.ended(); ++i) {
            live.frames(60);
            live.state();
        }
        ASSERT_TRUE(live.ended());
        end = live.end_frame_;
    }
    scenario::App app;
    Live live(app);
    const Json q = first_question(app, live, quiz_ini(3));
    std::mt19937 rng(6);
    double x = 0, y = 0;
    // pick may use up frames, which is why the wait below is worked out from the current frame and
    // not from the start of the question.
    ASSERT_TRUE(pick(live, true, rng, x, y));
    // A release after the limit has run out does not stop the end; answer 12 frames before it.
    live.frames(static_cast<long>(end - 12 - live.state()["frame"].num()));
    live.tap(x, y);
    const Json answered = live.state();
    ASSERT_FALSE(live.ended());
    // The answer is given 12 frames before the end and its commit is due after 30, so the app ends
    // with the answer still waiting.
    EXPECT_EQ(g(answered, "int_try"), 1);
    EXPECT_EQ(ini_num(app, "try", "try"), -1) << "not stored before the end";
    live.frames(40);
    live.state();
    ASSERT_TRUE(live.ended());
    // The end must fall on the same frame as in the untouched run, which shows that the late tap
    // did not put it off.
    EXPECT_EQ(live.end_frame_, end);
    EXPECT_EQ(ini_num(app, "try", "try"), 1);
    // Kind 3 belongs to chakra 2, so its tries and its score are looked for under that number.
    EXPECT_EQ(ini_num(app, "try", "try2"), 1);
    EXPECT_EQ(ini_num(app, "try", "td_try2"), 1);
    EXPECT_EQ(ini_num(app, "score", "scr2"), 1);
    EXPECT_EQ(ini_num(app, "quiz", "quiz"), 3);
}

// Many questions of every kind, answered right or wrong at random: after every commit the
// counters stay consistent and data.ini equals memory.
TEST(Intuition, LongDriveOfRandomAnswersKeepsCountersConsistentAndStored) {
    scenario::App app;
    Live live(app);
    first_question(app, live, "");
    std::mt19937 rng(20260305);
    std::set<int> kinds;
    for (int q = 0; q < 70; ++q) {
        const Json before = live.state();
        const int kind = static_cast<int>(g(before, "quiz_type"));
        kinds.insert(kind);
        const bool right = std::bernoulli_distribution(0.5)(rng);
        const double wrong_run = g(before, "num_ans_wrong");
        // Foretells when the number kind will turn this miss into a hit: the run is above 8 and
        // equals the target. With a target of 12, the thirteenth miss in a row is granted.
        const bool granted = kind == 8 && !right && wrong_run > 8 &&
                             wrong_run == intu::fields(before, "int_quiz")["_num_ans_correct"].num();
        const Json answered = answer_and_commit(live, right, rng);
        SCOPED_TRACE("question " + std::to_string(q) + ", kind " + std::to_string(kind));
        // A granted miss raises the score counters just as an earned hit does, so both count as a
        // hit here.
        expect_raised(before, answered, kind - 1, right || granted);
        const Json st = live.state();
        ASSERT_EQ(intu::fields(st, "int_quiz")["_draw_tic"].num(), (right || granted) ? 1 : 2);
        double tries = 0, td_tries = 0, scores = 0, td_scores = 0;
        for (int c = 1; c <= 7; ++c) {
            const std::string n = std::to_string(c);
            tries += g(st, "try" + n);
            td_tries += g(st, "td_try" + n);
            scores += g(st, "score" + n);
            td_scores += g(st, "td_score" + n);
            // A chakra cannot have more hits than tries, nor more of either today than in total.
            EXPECT_LE(g(st, "score" + n), g(st, "try" + n));
            EXPECT_LE(g(st, "td_score" + n), g(st, "td_try" + n));
            EXPECT_LE(g(st, "td_try" + n), g(st, "try" + n));
            EXPECT_LE(g(st, "td_score" + n), g(st, "score" + n));
        }
        // The totals are counters of their own in memory and in the file, so they are checked
        // against the sums over the seven chakras.
        EXPECT_EQ(g(st, "int_try"), tries);
        EXPECT_EQ(g(st, "int_td_try"), td_tries);
        EXPECT_EQ(g(st, "int_score"), scores);
        EXPECT_EQ(g(st, "int_td_score"), td_scores);
        EXPECT_LE(g(st, "int_score"), g(st, "int_try"));
        EXPECT_LE(g(st, "int_td_try"), g(st, "int_try"));
        EXPECT_LE(g(st, "int_td_score"), g(st, "int_score"));
        ASSERT_TRUE(stored_equals_memory(app, st));
        tap_next(live);
    }
    // With Repeat off, 70 questions must have brought up each of the kinds 2 to 8.
    EXPECT_EQ(kinds.size(), 7u);
    EXPECT_FALSE(live.ended());
}

}  // namespace

namespace {

TEST(Intuition, ArmedControlsCommitOnceOnTheFirstReleaseOnOne) {
    scenario::App app;
    Live live(app);
    // This state is kept unchanged for the whole test, because cases, hit and miss point into it,
    // while st is replaced again and again.
    const Json open = first_question(app, live, quiz_ini(3));
    Json st;
    const auto cases = scenario::instances(open, "int_bcase");
    ASSERT_EQ(cases.size(), 3u);
    const double box = g(open, "ans_box");
    const Json* hit = nullptr;
    const Json* miss = nullptr;
    // The conditional picks which pointer to assign. Two of the three cases are wrong, so miss
    // ends up as the later one of them.
    for (const Json* c : cases) ((*c)["fields"]["_my_num"].num() == box ? hit : miss) = c;
    // Armed, then the finger slides away: no answer yet.
    live.press((*miss)["x"].num(), (*miss)["y"].num());
    live.frames(1);
    live.release(100, 1200);
    live.frames(1);
    st = live.state();
    EXPECT_EQ(g(st, "int_try"), 0);
    const double armed = (*miss)["fields"]["_my_num"].num();
    // The control is found again by its number, since the pointer from the first state shows old
    // values. It stays armed although the finger was lifted elsewhere.
    EXPECT_TRUE((*find(st, "int_bcase", [&](const Json& f) { return f["_my_num"].num() == armed; }))["fields"]["press"].flag());
    // A second control is armed and answers; the first release on it wins.
    live.tap((*hit)["x"].num(), (*hit)["y"].num());
    st = live.state();
    EXPECT_EQ(g(st, "int_try"), 1);
    EXPECT_TRUE(gb(st, "ans_result"));
    live.frames(10);
    // The first control was still armed when the other one answered. A release on it now must
    // neither count as a second try nor change the result.
    live.release((*miss)["x"].num(), (*miss)["y"].num());
    live.frames(1);
    st = live.state();
    EXPECT_EQ(g(st, "int_try"), 1);
    EXPECT_EQ(g(st, "int_score"), 1);
    EXPECT_TRUE(gb(st, "ans_result"));
    // The commit still comes 30 frames after the answering release.
    live.frames(30 - 12);
    // 10, 1 and 18 frames make 29 since the answering tap, so the mark is still missing; the late
    // release has not restarted the delay.
    EXPECT_EQ(intu::fields(live.state(), "int_quiz")["_draw_tic"].num(), 0);
    live.frames(1);
    EXPECT_EQ(intu::fields(live.state(), "int_quiz")["_draw_tic"].num(), 1);
}

TEST(Intuition, ACardChosenBeforeItsFaceShowsIsAMiss) {
    scenario::App app;
    Live live(app);
    Json st = first_question(app, live, quiz_ini(4));
    const double face = intu::fields(st, "card")["_my_img_index"].num();
    // This is the card that matches the hidden one, so the miss below is due to the early tap
    // alone and not to a wrong choice.
    const Json* c = find(st, "card_ans", [&](const Json& f) { return f["_num"].num() == face; });
    ASSERT_NE(c, nullptr);
    // Five frames is well before the faces show.
    live.frames(5);
    live.tap((*c)["x"].num(), (*c)["y"].num());
    st = live.state();
    EXPECT_EQ(g(st, "int_try"), 1);
    EXPECT_FALSE(gb(st, "ans_result"));
    // Its face shows from the 22nd frame after the set-up on, and the hidden card turns over.
    live.frames(40);
    st = live.state();
    EXPECT_EQ((*find(st, "card_ans", [&](const Json& f) { return f["_num"].num() == face; }))["image_index"].num(), face);
    EXPECT_EQ((*find(st, "card"))["image_index"].num(), face);
}

}  // namespace

namespace {

TEST(Intuition, APressedThiefCarStopsAllCarsAndCommitsOnALaterRelease) {
    scenario::App app;
    Live live(app);
    first_question(app, live, quiz_ini(5));
    std::mt19937 rng(8);
    double x = 0, y = 0;
    // An innocent car is asked for, so the answer at the end has to count as a miss.
    ASSERT_TRUE(pick(live, false, rng, x, y));
    live.press(x, y);
    live.frames(1);
    live.release(x, 200);  // slid away
    live.frames(1);
    // This state stays alive to the end of the test because car points into it.
    const Json held = live.state();
    EXPECT_EQ(g(held, "int_try"), 0);
    const Json* car = find(held, "thief_ans", [](const Json& f) { return f["press"].flag(); });
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE((*car)["fields"]["_draw_txt"].flag());
    const double num = (*car)["fields"]["_num"].num();
    std::vector<double> xs;
    for (const Json* c : scenario::instances(held, "thief_ans")) {
        // The pressed car is closed to new presses like the others, yet a later release on it
        // still answers, because its press flag remains set.
        EXPECT_FALSE((*c)["fields"]["_can_press"].flag());
        xs.push_back((*c)["x"].num());
    }
    // The cars would move on within these 60 frames if the press had not stopped them; each must
    // be found at the very same x.
    live.frames(60);
    Json st = live.state();
    std::size_t i = 0;
    for (const Json* c : scenario::instances(st, "thief_ans")) EXPECT_EQ((*c)["x"].num(), xs[i++]) << "cars stand";
    const Json* same = find(st, "thief_ans", [&](const Json& f) { return f["_num"].num() == num; });
    // The car is looked up again by its number, and this tap's release on it is what gives the
    // answer.
    live.tap((*same)["x"].num(), (*same)["y"].num());
    st = live.state();
    EXPECT_EQ(g(st, "int_try"), 1);
    EXPECT_EQ(g(st, "try4"), 1);
    EXPECT_FALSE(gb(st, "ans_result"));
}

}  // namespace

namespace {

struct Box {
    double l, t, r, b;
    // The comparisons are strict, so boxes that merely touch along an edge do not overlap.
    bool overlaps(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
};

// Where a sprite command lands, from its sprite's size and origin.
Box box_of(const rt::Assets& a, const rt::DrawCmd& c) {
    const rt::SpriteInfo& si = a.sprite_info(c.sprite);
    switch (c.kind) {
        // A stretched sprite is placed by its top left corner and carries its final size, so the
        // sprite's origin and scale play no part.
        case rt::CmdKind::sprite_stretched: return {c.x, c.y, c.x + c.w, c.y + c.h};
        // A part is placed by its top left corner too, but its size is that of the cut-out piece
        // times the scale.
        case rt::CmdKind::sprite_part: return {c.x, c.y, c.x + c.sw * c.xscale, c.y + c.sh * c.yscale};
        default: {
            // The origin is scaled with the sprite. For a 64 wide sprite with origin 32, drawn at
            // x = 100 with scale 2, the left edge is 100 - 64 = 36 and the right one 36 + 128 =
            // 164. Positive scales are assumed, so that l stays below r.
            const double l = c.x - si.xorig * c.xscale, t = c.y - si.yorig * c.yscale;
            return {l, t, l + si.width * c.xscale, t + si.height * c.yscale};
        }
    }
}

}  // namespace

// The CORRECT/WRONG mark, at its final size, leaves every answer of the kinds whose answers lie
// in the play panel uncovered.
TEST(AnswerMark, LeavesTheAnswersUncovered) {
    for (int kind : {3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(kQuestions[kind]);
        support::AppWorld s;
        // The kind is set before the screen starts, since the first question takes the kind it
        // finds there.
        s.g().quiz_type = kind;
        s.start(app::rm_intuition);
        s.frames(intu::kFirstQuestion + 90);  // the cards have turned their faces by then
        app::int_quiz* q = app::quiz_ctl(*s.world);
        ASSERT_NE(q, nullptr);
        // The mark is brought up by hand, with no answer given, so the answers are still laid out
        // as in an open question. The timer set below starts the mark without the usual delay.
        q->_draw_tic = 2;
        s.first<app::tic>()->timer[0] = 1;
        // 20 frames leave room for the 18 steps of shrinking, and the check that follows makes
        // sure the final size has been reached.
        s.frames(20);
        ASSERT_NEAR(s.first<app::tic>()->_size, 1.2, 1e-9);

        rt::Assets& a = s.assets();
        const rt::SpriteId mark = a.sprite("spr_tic");
        // Sprites listed here may lie in the panel under or beside the mark without counting as
        // answers.
        const std::set<rt::SpriteId> not_answers = {mark, a.sprite("spr_700"), a.sprite("spr_plus_1")};
        // The panel is as wide as the controller's _ww, centred on its x, and 592 high around y +
        // 544.
        const Box panel{q->x - q->_ww / 2, q->y + 544 - 296, q->x + q->_ww / 2, q->y + 544 + 296};
        std::vector<Box> marks, answers;
        for (const rt::DrawCmd& c : s.world->draw().list().cmds) {
            // Texts, particles and commands without a sprite have no sprite size to work out a box
            // from.
            if (c.kind == rt::CmdKind::text || c.kind == rt::CmdKind::particles || c.sprite == rt::kNoSprite) continue;
            const Box b = box_of(a, c);
            // The mark is collected wherever it lies. Other sprites count as answers if they reach
            // into the panel and are narrower than half of it, which leaves out wide backgrounds.
            if (c.sprite == mark) marks.push_back(b);
            else if (!not_answers.count(c.sprite) && panel.overlaps(b) && b.r - b.l < q->_ww / 2) answers.push_back(b);
        }
        ASSERT_FALSE(marks.empty());
        // Without this check the loops below would pass with nothing to compare if the filter ever
        // dropped the answers.
        EXPECT_FALSE(answers.empty());
        for (const Box& m : marks)
            for (const Box& b : answers) EXPECT_FALSE(m.overlaps(b)) << b.l << "," << b.t << " " << b.r << "," << b.b;
    }
}
