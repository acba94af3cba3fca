// Every screen, overlay and prompt on seven displays, reached through the script driver and
// checked from its `state` and `texts` lines: texts and controls inside the part of the view
// above the inset, no text over another text or a foreign control, no two touch areas sharing
// ground, and the panels, bars and badges that frame them inside the view, nested or apart,
// with no text or tap zone across their edges. Set STILLPOINT_LAYOUT_SHOTS to a folder to get a
// screenshot of every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.hpp"

namespace {

using scenario::App;
using scenario::Json;

constexpr double kSlack = 0.5;     // shared edges and rounding are not overlaps
constexpr double kCopyNear = 2.0;  // outlined text: copies of one string this close are one text
constexpr double kArtSlack = 4.0;  // art: strokes, soft edges and rounded corners at the rim
constexpr double kZoneSlack = 8.0;  // a tap zone may graze art this deep: less than a fingertip tells

struct Box {
    double x1, y1, x2, y2;
    bool overlaps(const Box& o) const {
        return std::min(x2, o.x2) - std::max(x1, o.x1) > kSlack && std::min(y2, o.y2) - std::max(y1, o.y1) > kSlack;
    }
    bool inside(const Box& o) const {
        return x1 >= o.x1 - kSlack && y1 >= o.y1 - kSlack && x2 <= o.x2 + kSlack && y2 <= o.y2 + kSlack;
    }
    bool holds(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    Box grown(double d) const { return {x1 - d, y1 - d, x2 + d, y2 + d}; }
};

std::string show(const Box& b) {
    std::ostringstream o;
    o << "[" << std::lround(b.x1) << "," << std::lround(b.y1) << " " << std::lround(b.x2) << "," << std::lround(b.y2)
      << "]";
    return o.str();
}

struct Text {
    std::string s;
    Box box;         // the lines that show
    double cx, cy;   // the centre of all it takes, blank lines included: what it belongs to
};
struct Control {
    std::string object;
    Box box;
};

// The texts of a `texts` line from index `from` on, outline copies folded into one.
std::vector<Text> texts_of(const Json& line, std::size_t from) {
    std::vector<Text> out;
    const auto& a = line["texts"].a;
    for (std::size_t i = from; i < a.size(); ++i) {
        const Json& t = a[i];
        const std::string& s = t["text"].str();
        if (t["alpha"].num() <= 0.01 || s.find_first_not_of(" #") == std::string::npos) continue;
        const double w = t["w"].num(), h = t["h"].num(), x = t["x"].num(), y = t["y"].num();
        const std::string& ha = t["halign"].str();
        const std::string& va = t["valign"].str();
        const double x1 = ha == "left" ? x : ha == "center" ? x - w / 2 : x - w;
        const double y1 = va == "top" ? y : va == "middle" ? y - h / 2 : y - h;
        // Blank lines at either end take room but show nothing: keep the lines that do.
        std::vector<bool> ink;
        for (std::size_t p = 0, q;; p = q + 1) {
            q = s.find('#', p);
            ink.push_back(s.substr(p, q == std::string::npos ? q : q - p).find_first_not_of(' ') != std::string::npos);
            if (q == std::string::npos) break;
        }
        const double line = h / static_cast<double>(ink.size());
        const auto first = std::find(ink.begin(), ink.end(), true) - ink.begin();
        const auto last = ink.rend() - std::find(ink.rbegin(), ink.rend(), true);
        const Box b{x1, y1 + line * static_cast<double>(first), x1 + w, y1 + line * static_cast<double>(last)};
        auto copy = std::find_if(out.begin(), out.end(), [&](const Text& o) {
            return o.s == s && std::abs(o.box.x1 - b.x1) <= 2 * kCopyNear && std::abs(o.box.y1 - b.y1) <= 2 * kCopyNear;
        });
        if (copy != out.end()) {
            copy->box = {std::min(copy->box.x1, b.x1), std::min(copy->box.y1, b.y1), std::max(copy->box.x2, b.x2),
                         std::max(copy->box.y2, b.y2)};
            continue;
        }
        out.push_back({s, b, x1 + w / 2, y1 + h / 2});
    }
    return out;
}

// The art that frames texts and controls: panels, bars, badges. Each sprite_part run of one
// image that starts at its (0, 0) piece is one panel or bar; other draws are one box each.
struct Frame {
    std::string sprite;
    Box box;
};
// Images whose drawn box has a clear margin, in image units (a bar keeps its height, a panel
// its borders, so the margin is the same at any size): left, top, right, bottom.
const std::map<std::string, Box> kClearMargin = {{"spr_quiz_bar", {0, 60, 0, 4}}};
const std::set<std::string> kFraming = {"spr_700",       "spr_quiz_bar", "spr_green_240", "spr_score",
                                        "spr_350",       "spr_breath_panel", "spr_board", "spr_msg_help",
                                        "spr_msg_rate",  "spr_msg_update", "spr_btn_mm",   "spr_vol_back2",
                                        "spr_msg"};

// Panels that hide what lies under them (the intro over the quiz, the board's guide over its table).
const std::set<std::string> kOpaque = {"spr_breath_panel", "spr_board", "spr_msg_help"};

std::vector<Frame> frames_of(const Json& line, double after_seq) {
    std::vector<Frame> out;
    bool open = false;  // the last frame is a run of parts still taking pieces
    for (const Json& a : line["art"].a) {
        const std::string& name = a["sprite"].str();
        const Json& b = a["box"];
        const Box box{b[0].num(), b[1].num(), b[2].num(), b[3].num()};
        const bool part = a.has("src");
        const bool first_piece = part && a["src"][0].num() == 0 && a["src"][1].num() == 0;
        if (part && !first_piece && open && out.back().sprite == name) {
            Box& u = out.back().box;
            u = {std::min(u.x1, box.x1), std::min(u.y1, box.y1), std::max(u.x2, box.x2), std::max(u.y2, box.y2)};
            continue;
        }
        open = false;
        if (a["seq"].num() <= after_seq || !kFraming.count(name) || a["alpha"].num() <= 0.01) continue;
        out.push_back({name, box});
        open = part;
    }
    // A panel drawn over others hides those it covers.
    for (std::size_t i = out.size(); i-- > 0;)
        for (std::size_t j = i + 1; j < out.size(); ++j)
            if (kOpaque.count(out[j].sprite) && out[i].box.inside(out[j].box)) {
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    for (Frame& f : out)
        if (auto m = kClearMargin.find(f.sprite); m != kClearMargin.end())
            f.box = {f.box.x1 + m->second.x1, f.box.y1 + m->second.y1, f.box.x2 - m->second.x2,
                     f.box.y2 - m->second.y2};
    return out;
}

std::vector<Control> controls_of(const Json& state, const std::set<std::string>& only) {
    std::vector<Control> out;
    for (const Json& in : state["instances"].a) {
        const std::string& name = in["object"].str();
        if (!only.empty() && !only.count(name)) continue;
        for (const Json& r : in["touch"].a) out.push_back({name, {r[0].num(), r[1].num(), r[2].num(), r[3].num()}});
    }
    return out;
}

// One way to a screen: script text, or a tap on an object found in the state line of the way so far.
struct Step {
    std::string script;
    std::string object;  // when set: tap the centre of this object's touch area
    int area = 0;        // which of its touch areas
    double above = 0;    // with no object: tap the view's middle this far above the inset
};
Step run(std::string s) { return {std::move(s), {}, 0, 0}; }
Step tap_on(std::string object, int area = 0) { return {{}, std::move(object), area, 0}; }
Step tap_above_inset(double above) { return {{}, {}, 0, above}; }

struct Case {
    std::string name;
    std::string rate_ini, data_ini;  // the data folder before the launch
    std::vector<std::string> flags;
    std::vector<Step> way;
    // An overlay: checks start at the first text equal to this one, and only the overlay's controls count.
    std::string overlay_text;
    std::set<std::string> overlay_controls;
};

const char* kNoPrompts = "[rate]\ncount=20\n[update]\nupdate=done\nmonth=3\n[help]\nshow=1\n";
// A user with some history, so the board, the header and the badge show numbers of some width.
#define PLAYED                                                                                       \
    "[try]\ntry=31\ntry1=5\ntry2=4\ntry3=6\ntry4=3\ntry5=5\ntry6=4\ntry7=4\n"                          \
    "td_try=7\ntd_try1=1\ntd_try2=1\ntd_try3=1\ntd_try4=1\ntd_try5=1\ntd_try6=1\ntd_try7=1\n"          \
    "[score]\nscore=11\nscr1=2\nscr2=1\nscr3=3\nscr4=1\nscr5=2\nscr6=1\nscr7=1\n"                     \
    "td_score=3\ntd_scr1=1\ntd_scr3=1\ntd_scr5=1\n"
const char* kGuideSeen = "[time]\nday=5\n[msg]\nshow=1\n" PLAYED;
const char* kGuideNew = "[time]\nday=5\n" PLAYED;
#undef PLAYED

class Walker {
public:
    explicit Walker(std::string display) : display_(std::move(display)) {}

    // The driver's answer to the case's way followed by `tail`.
    scenario::Result follow(const Case& c, const std::string& tail, std::string& error,
                            std::string* data_ini = nullptr) {
        std::string script;
        for (const Step& s : c.way) {
            if (s.object.empty() && s.above == 0) {
                script += s.script;
                continue;
            }
            // Cases share their ways: each point's state is asked for once.
            const std::string key = c.rate_ini + '\0' + c.data_ini + '\0' + (c.flags.empty() ? "" : c.flags[0]) + '\0' + script;
            auto seen = states_.find(key);
            if (seen == states_.end()) seen = states_.emplace(key, launch(c, script + "state\n")).first;
            const scenario::Result& r = seen->second;
            const auto states = r.states();
            if (s.object.empty() && !states.empty()) {
                const Json& g = (*states.back())["global"];
                script += scenario::tap({g["view_x"].num() + g["view_w"].num() / 2,
                                         g["view_y"].num() + g["view_h"].num() - g["h"].num() - s.above});
                continue;
            }
            // The first instance whose area has its middle on the view: cars of a parade wait
            // beyond its edge.
            const Json* inst = nullptr;
            if (!states.empty()) {
                const Json& g = (*states.back())["global"];
                const Box view{g["view_x"].num(), g["view_y"].num(), g["view_x"].num() + g["view_w"].num(),
                               g["view_y"].num() + g["view_h"].num()};
                for (const Json* i : scenario::instances(*states.back(), s.object)) {
                    if (static_cast<int>((*i)["touch"].size()) <= s.area) continue;
                    const Json& a = (*i)["touch"][static_cast<std::size_t>(s.area)];
                    if (view.holds((a[0].num() + a[2].num()) / 2, (a[1].num() + a[3].num()) / 2)) {
                        inst = i;
                        break;
                    }
                }
            }
            if (!inst) {
                error = "no touch area of " + s.object + " on the way (screen " +
                        (states.empty() ? std::string("?") : (*states.back())["screen"].str()) + ")";
                return r;
            }
            const Json& a = (*inst)["touch"][static_cast<std::size_t>(s.area)];
            script += scenario::tap({(a[0].num() + a[2].num()) / 2, (a[1].num() + a[3].num()) / 2});
        }
        return launch(c, script + tail, data_ini);
    }

    scenario::Result launch(const Case& c, const std::string& script, std::string* data_ini = nullptr) const {
        App app;
        app.display = display_;
        app.extra = c.flags;
        app.write_file("rate.ini", c.rate_ini);
        app.write_file("data.ini", c.data_ini);
        scenario::Result r = app.run(script);
        if (data_ini) *data_ini = app.read_file("data.ini");
        return r;
    }

private:
    std::string display_;
    std::map<std::string, scenario::Result> states_;
};

// The rules on one screen; each break is one line.
std::vector<std::string> breaks(const Case& c, const Json& state, const Json& texts) {
    std::vector<std::string> out;
    const Json& g = state["global"];
    const Box visible{g["view_x"].num(), g["view_y"].num(), g["view_x"].num() + g["view_w"].num(),
                      g["view_y"].num() + g["view_h"].num() - g["h"].num()};
    std::size_t from = 0;
    if (!c.overlay_text.empty()) {
        const auto& a = texts["texts"].a;
        if (c.overlay_text[0] == '>') {  // what lies beneath ends with the last copy of this text
            from = a.size();
            while (from > 0 && a[from - 1]["text"].str() != c.overlay_text.substr(1)) --from;
        } else {
            while (from < a.size() && a[from]["text"].str() != c.overlay_text) ++from;
        }
        if (from == 0 || from == a.size()) return {"the overlay text \"" + c.overlay_text + "\" is not drawn"};
    }
    const std::vector<Text> ts = texts_of(texts, from);
    // An overlay's art is what is drawn after the last text beneath it.
    const std::vector<Frame> fs = frames_of(texts, from == 0 ? -1 : texts["texts"][from - 1]["seq"].num());
    const std::vector<Control> cs = controls_of(state, c.overlay_controls);
    auto owner = [&](const Text& t) -> const Control* {
        for (const Control& k : cs)
            if (k.box.holds(t.cx, t.cy)) return &k;
        return nullptr;
    };
    for (const Text& t : ts)
        if (!t.box.inside(visible)) out.push_back("text \"" + t.s + "\" " + show(t.box) + " outside " + show(visible));
    // A control wholly beyond the view's sides cannot be touched and shows nothing (a car of a
    // parade waiting to pass); one that the view cuts is a break.
    auto off_view = [&](const Box& b) { return b.x1 >= visible.x2 || b.x2 <= visible.x1; };
    for (const Control& k : cs)
        if (!k.box.inside(visible) && !off_view(k.box))
            out.push_back("control " + k.object + " " + show(k.box) + " outside " + show(visible));
    for (std::size_t i = 0; i < ts.size(); ++i)
        for (std::size_t j = i + 1; j < ts.size(); ++j)
            if (ts[i].box.overlaps(ts[j].box))
                out.push_back("texts \"" + ts[i].s + "\" " + show(ts[i].box) + " and \"" + ts[j].s + "\" " +
                              show(ts[j].box) + " overlap");
    for (const Text& t : ts) {
        const Control* mine = owner(t);
        for (const Control& k : cs)
            if (&k != mine && (!mine || k.object != mine->object) && t.box.overlaps(k.box))
                out.push_back("text \"" + t.s + "\" " + show(t.box) + " overlaps control " + k.object + " " +
                              show(k.box));
    }
    // Art: inside the view, nested or apart, and a text or control on one lies wholly on it.
    const Box visible_art{visible.x1 - kArtSlack, visible.y1 - kArtSlack, visible.x2 + kArtSlack,
                          visible.y2 + kArtSlack};
    auto nested = [](const Box& a, const Box& b) {
        return a.inside(b.grown(kArtSlack)) || b.inside(a.grown(kArtSlack));
    };
    for (const Frame& f : fs)
        if (!f.box.inside(visible_art))
            out.push_back("art " + f.sprite + " " + show(f.box) + " outside " + show(visible));
    for (std::size_t i = 0; i < fs.size(); ++i)
        for (std::size_t j = i + 1; j < fs.size(); ++j)
            if (fs[i].box.overlaps(fs[j].box.grown(-kArtSlack)) && !nested(fs[i].box, fs[j].box))
                out.push_back("art " + fs[i].sprite + " " + show(fs[i].box) + " and " + fs[j].sprite + " " +
                              show(fs[j].box) + " overlap");
    for (const Frame& f : fs) {
        for (const Text& t : ts)
            if (t.box.overlaps(f.box.grown(-kArtSlack)) && !t.box.inside(f.box.grown(kArtSlack)))
                out.push_back("text \"" + t.s + "\" " + show(t.box) + " crosses the edge of " + f.sprite + " " +
                              show(f.box));
        // A tap zone may reach past the art it serves, but not onto art whose middle is elsewhere.
        for (const Control& k : cs)
            if (k.box.overlaps(f.box.grown(-kZoneSlack)) &&
                !f.box.holds((k.box.x1 + k.box.x2) / 2, (k.box.y1 + k.box.y2) / 2) &&
                !f.box.inside(k.box.grown(kArtSlack)))
                out.push_back("control " + k.object + " " + show(k.box) + " crosses the edge of " + f.sprite + " " +
                              show(f.box));
    }
    for (std::size_t i = 0; i < cs.size(); ++i)
        for (std::size_t j = i + 1; j < cs.size(); ++j)
            if (cs[i].object != cs[j].object && cs[i].box.overlaps(cs[j].box))
                out.push_back("controls " + cs[i].object + " " + show(cs[i].box) + " and " + cs[j].object + " " +
                              show(cs[j].box) + " overlap");
    return out;
}

std::vector<Case> cases() {
    const std::string launch = scenario::launch();
    const Step settle = run("frames 12\n");  // past the inset's derivation and the fades of a new screen
    auto on_menu = [&](std::vector<Step> more) {
        std::vector<Step> w{run(launch)};
        w.insert(w.end(), more.begin(), more.end());
        w.push_back(settle);
        return w;
    };
    const Step to_board = tap_on("btn_intiuition");
    std::vector<Case> c;
    auto add = [&](std::string name, std::vector<Step> way, std::string data = kGuideSeen) {
        c.push_back({std::move(name), kNoPrompts, std::move(data), {}, on_menu(std::move(way)), {}, {}});
    };
    add("main_menu", {});
    add("chakra_menu", {tap_on("btn_open_chkra")});
    const char* const chakras[] = {"btn_01red",  "btn_02orange", "btn_03yellow", "btn_04green",
                                   "btn_05blue", "btn_06indigo", "btn_07purple"};
    for (int k = 1; k <= 7; ++k)
        add("chakra_session_" + std::to_string(k),
            {tap_on("btn_open_chkra"), settle, tap_on(chakras[k - 1]), run("frames 120\n")});
    add("med_menu", {tap_on("btn_med_menu")});
    add("med_white_light", {tap_on("btn_med_menu"), settle, tap_on("btn_med_white_light"), run("frames 120\n")});
    add("med_candle", {tap_on("btn_med_menu"), settle, tap_on("btn_med_candle"), run("frames 120\n")});
    add("med_simple", {tap_on("btn_med_menu"), settle, tap_on("btn_med_simple"), run("frames 120\n")});
    add("clean_all", {tap_on("btn_med_menu"), settle, tap_on("btn_clean_all_chk"), run("frames 120\n")});
    add("breathing_settings", {tap_on("btn_med_menu"), settle, tap_on("btn_breathing")});
    add("breathing", {tap_on("btn_med_menu"), settle, tap_on("btn_breathing"), settle, tap_above_inset(64),
                      run("frames 120\n")});
    add("reiki_14", {tap_on("btn_reiki_14pt"), run("frames 120\n")});
    add("reiki_24", {tap_on("btn_reiki_24pt"), run("frames 120\n")});
    add("settings", {tap_on("btn_open_chkra"), settle, tap_on("setting")});
    add("contact", {tap_on("btn_contact")});
    add("score_board", {to_board});
    add("score_board_life", {to_board, settle, tap_on("life_tab")});
    add("intuition_intro", {to_board, settle, tap_on("continue"), run("frames 60\n")});
    add("intuition_waiting", {to_board, settle, tap_on("continue"), run("frames 400\n")});
    // Each quiz kind, stored as the kind answered last, asked (its items dealt and in place) and
    // answered through its first item on the view; and the Repeat label up.
    struct Kind {
        const char* name;
        const char* item;
    };
    const Kind kinds[] = {{"car", "intu_left"}, {"gold", "int_bcase"}, {"card", "card_ans"}, {"thief", "thief_ans"},
                          {"globe", "switch"},  {"colour", "color_ans"}, {"number", "num"}};
    for (int k = 2; k <= 8; ++k) {
        const Kind& kind = kinds[k - 2];
        const std::string data = std::string(kGuideSeen) + "[quiz]\nquiz=" + std::to_string(k) + "\n";
        const std::vector<Step> asked{to_board, settle, tap_on("continue"), run("frames 700\n")};
        std::vector<Step> answered = asked;
        answered.insert(answered.end(), {tap_on(kind.item), run("frames 40\n")});
        add(std::string("quiz_") + kind.name, asked, data);
        add(std::string("quiz_") + kind.name + "_answered", answered, data);
    }
    add("quiz_repeat_label", {to_board, settle, tap_on("continue"), run("frames 700\n"), tap_on("onoff")});
    add("score_board_guide", {to_board}, kGuideNew);
    c.back().overlay_text = ">0";
    for (int page = 2; page <= 6; ++page) {
        std::vector<Step> way{to_board, settle};
        for (int p = 1; p < page; ++p) way.push_back(tap_on("int_recrd", 2));
        add("score_board_guide_" + std::to_string(page), way, kGuideNew);
        c.back().overlay_text = ">0";  // the table's last number
    }
    add("score_board_reset_dialog", {to_board, settle, tap_on("reset")});
    c.back().overlay_text = "*** RESET DATA ***";
    // The introduction: twelve pages, each reached by the next-page zone.
    for (int page = 1; page <= 12; ++page) {
        std::vector<Step> way{run(launch), settle};
        for (int p = 1; p < page; ++p) way.push_back(tap_on("msg_help", 1)), way.push_back(run("frames 2\n"));
        c.push_back({"intro_" + std::to_string(page), "[rate]\ncount=20\n[update]\nupdate=done\nmonth=3\n", kGuideSeen,
                     {}, way, {}, {}});
    }
    c.push_back({"rate_prompt", "[rate]\ncount=9\n[update]\nupdate=done\nmonth=3\n[help]\nshow=1\n", kGuideSeen, {},
                 {run(launch), settle}, {}, {}});
    c.push_back({"update_prompt", "[rate]\ncount=20\n[update]\nupdate=yes\nmonth=3\n[help]\nshow=1\n", kGuideSeen,
                 {}, {run(launch), settle}, {}, {}});
    c.push_back({"no_network", kNoPrompts, kGuideSeen, {"--offline"}, {run(launch), settle},
                 "No Internet!##Check and Restart", {"none"}});
    // A minute on the menus loads an interstitial; the meditation menu's gate then gives notice.
    add("ads_notice", {run("frames 3420\n"), tap_on("btn_med_menu")});
    c.back().overlay_text = "Ads are Loading##Please Wait!";
    c.back().overlay_controls = {"none"};
    return c;
}

const char* const kDisplays[] = {"1080x1920", "720x1280", "1170x2532", "1536x2048",
                                 "1440x1440", "1920x1080", "2560x1600"};

// Cases that still break a rule, by display, with why (none today). Each is checked and its
// breaks are shown as the reason its display's test is skipped; any other break fails.
const std::map<std::string, std::map<std::string, std::string>> kKnownBreaks = {
    {"1080x1920", {}}, {"720x1280", {}}, {"1170x2532", {}}, {"1536x2048", {}},
    {"1440x1440", {}}, {"1920x1080", {}}, {"2560x1600", {}},
};

class EveryScreen : public testing::TestWithParam<const char*> {};

TEST_P(EveryScreen, KeepsTheLayoutRules) {
    Walker walker(GetParam());
    const char* shots = std::getenv("STILLPOINT_LAYOUT_SHOTS");
    const auto& known = kKnownBreaks.at(GetParam());
    std::string skipped;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::string tail = "state\ntexts\n";
        if (shots) tail += std::string("screenshot ") + shots + "/" + GetParam() + "-" + c.name + ".png\n";
        const scenario::Result r = walker.follow(c, tail, error);
        const auto s = r.states();
        const auto t = r.texts();
        if (!error.empty() || s.empty() || t.empty()) {
            ADD_FAILURE() << c.name << ": " << (error.empty() ? r.err : error);
            continue;
        }
        const std::vector<std::string> found = breaks(c, *s.back(), *t.back());
        if (known.count(c.name)) {
            if (found.empty()) ADD_FAILURE() << c.name << " keeps the rules now: take it off the known list";
            else skipped += "\n  " + c.name + " (" + known.at(c.name) + "): " + found.front();
            continue;
        }
        for (const std::string& b : found) ADD_FAILURE() << c.name << ": " << b;
    }
    if (!skipped.empty()) GTEST_SKIP() << "known layout breaks:" << skipped;
}

// CONTINUE on the board's guide closes the guide and stores nothing, wherever the display puts it.
TEST_P(EveryScreen, ContinueOnTheGuideChangesNoStoredFlag) {
    Walker walker(GetParam());
    Case c{"guide", kNoPrompts, kGuideNew, {}, {run(scenario::launch()), tap_on("btn_intiuition"), run("frames 12\n"),
                                                 tap_on("continue"), run("frames 2\n")}, {}, {}};
    std::string error, data;
    const scenario::Result r = walker.follow(c, "state\n", error, &data);
    ASSERT_TRUE(error.empty()) << error;
    const auto s = r.states();
    ASSERT_FALSE(s.empty()) << r.err;
    EXPECT_EQ((*s.back())["screen"].str(), "rm_int_record");
    EXPECT_FALSE((*s.back())["global"]["pause"].flag());
    EXPECT_EQ(scenario::ini_value(data, "msg", "show"), "");
}

INSTANTIATE_TEST_SUITE_P(Displays, EveryScreen, testing::ValuesIn(kDisplays),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
