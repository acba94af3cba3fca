/*
 * Holds both ends of the script language: reading a command line, and writing the JSON lines that
 * answer state and texts. The JSON is built from the inside out: each nested object or array is
 * finished in a string of its own and then added raw to the one around it, with the commas between
 * array elements placed by hand. state_line reads the world, mixer, device and ads of the Host,
 * while texts_line walks the world's current draw list and uses art_box for the area of each
 * sprite.
 */
#include "platform/script.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "runtime/core.hpp"
#include "runtime/json.hpp"

namespace platform {

namespace {

// Leaves k as it was when the name is unknown.
bool key_name(const std::string& s, rt::Key& k) {
    if (s == "space") k = rt::Key::space;
    else if (s == "up") k = rt::Key::up;
    else if (s == "right") k = rt::Key::right;
    else if (s == "back") k = rt::Key::back;
    else return false;
    return true;
}

// The last read must fail: a word after the two numbers makes the line bad.
bool parse_xy(std::istringstream& in, double& x, double& y) {
    std::string rest;
    if (!(in >> x >> y)) return false;
    return !(in >> rest);
}

}  // namespace

// The command is built in a local and returned only when the whole line was understood, so a
// caller never gets a half-filled one.
std::optional<ScriptCommand> parse_script_line(const std::string& text, std::string& error) {
    // A blank line and a bad line both return nothing, and only error tells them apart, so text
    // from an earlier call must not remain.
    error.clear();
    std::string line = text.substr(0, text.find('#'));
    std::istringstream ls(line);
    std::string cmd, rest;
    if (!(ls >> cmd)) return std::nullopt;
    auto bad = [&](const char* what) -> std::optional<ScriptCommand> {
        error = what;
        return std::nullopt;
    };
    ScriptCommand c;
    using K = ScriptCommand::Kind;
    if (cmd == "frames") {
        c.kind = K::frames;
        // Here a successful read of rest is the failure: it means that words are left over.
        if (!(ls >> c.n) || c.n < 0 || (ls >> rest)) return bad("expected frames N");
    } else if (cmd == "press" || cmd == "move" || cmd == "release") {
        // The three finger commands share one kind, and their first letters, 'p', 'm' and 'r',
        // tell them apart.
        c.kind = K::finger;
        c.finger = cmd[0];
        if (!parse_xy(ls, c.x, c.y)) return bad("expected X Y");
    } else if (cmd == "tap") {
        c.kind = K::tap;
        if (!parse_xy(ls, c.x, c.y)) return bad("expected tap X Y");
    } else if (cmd == "key") {
        c.kind = K::key;
        std::string k;
        // The order matters: the name is read and checked before rest looks for anything after it.
        if (!(ls >> k) || !key_name(k, c.key) || (ls >> rest)) return bad("expected key space|up|right|back");
    } else if (cmd == "state" || cmd == "texts") {
        c.kind = cmd == "state" ? K::state : K::texts;
        if (ls >> rest) return bad(cmd == "state" ? "expected state" : "expected texts");
    } else if (cmd == "screenshot") {
        c.kind = K::screenshot;
        if (!(ls >> c.file) || (ls >> rest)) return bad("expected screenshot FILE");
    } else {
        return bad("unknown command");
    }
    return c;
}

std::string shown_line(std::string_view line) {
    constexpr std::size_t kMax = 200;
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Read as unsigned, so that bytes from 0x80 up compare as large values and c >> 4 stays within
    // the 16 digits.
    for (unsigned char c : line) {
        // Control bytes would act on the terminal; bytes past ASCII may start an 8-bit one.
        std::string piece(1, static_cast<char>(c));
        if (c < 0x20 || c >= 0x7F) piece = std::string("\\x") + hex[c >> 4] + hex[c & 15];
        // Counts the piece before adding it, so an escape goes in whole or not at all; the dots
        // come on top of kMax.
        if (out.size() + piece.size() > kMax) return out + "...";
        out += piece;
    }
    return out;
}

// Needs the Host's world, mixer, device and ads to be set, as all four are dereferenced without a
// check.
std::string state_line(Host& h) {
    rt::World& w = *h.world;
    std::string out = "{";
    rt::Fields top(out);
    top.add("frame", static_cast<double>(w.frame_count()));
    top.add("screen", w.screen_name(w.screen()));
    std::string g;
    h.hooks.global_json(g, w);
    top.add_raw("global", g);
    std::string inst = "[";
    bool first = true;
    std::vector<rt::Rect> touch;
    for (const auto& p : w.instances()) {
        // Skipped before the comma is handled, so a dead instance leaves no empty element or stray
        // comma.
        if (!p->alive()) continue;
        if (!first) inst += ',';
        first = false;
        inst += '{';
        rt::Fields f(inst, &w.assets());
        f.add("object", p->object_name());
        f.add("x", p->x);
        f.add("y", p->y);
        f.add("depth", p->depth);
        f.add("visible", p->visible);
        f.add_sprite("sprite", p->sprite);
        f.add("image_index", p->image_index);
        f.add("image_alpha", p->image_alpha);
        // The vector is shared by all instances to reuse its storage; without the clear, areas of
        // earlier instances could be listed again.
        touch.clear();
        p->touch_areas(touch);
        std::string areas = "[";
        for (std::size_t i = 0; i < touch.size(); ++i) {
            if (i) areas += ',';
            const rt::Rect& r = touch[i];
            areas += '[' + rt::num_exact(r.x1) + ',' + rt::num_exact(r.y1) + ',' + rt::num_exact(r.x2) + ',' +
                     rt::num_exact(r.y2) + ']';
        }
        areas += ']';
        f.add_raw("touch", areas);
        // An instance's own fields get an object of their own, so a name used there cannot clash
        // with a common one such as x or depth.
        std::string own = "{";
        rt::Fields of(own, &w.assets());
        p->fields(of);
        own += '}';
        f.add_raw("fields", own);
        inst += '}';
    }
    inst += ']';
    top.add_raw("instances", inst);
    std::string snd = "[";
    // The flag served the instances array and must start again, or the sounds array would open
    // with a comma.
    first = true;
    for (const auto& v : h.mixer->voices()) {
        if (!first) snd += ',';
        first = false;
        snd += '{';
        rt::Fields f(snd);
        f.add("sound", v.sound);
        f.add("loop", v.loop);
        f.add("gain", v.gain);
        snd += '}';
    }
    snd += ']';
    top.add_raw("sounds", snd);
    std::string dev = "{";
    {
        rt::Fields f(dev);
        f.add("screen_sleep", h.device->screen_sleep());
        std::string urls = "[";
        for (std::size_t i = 0; i < h.device->opened_urls().size(); ++i) {
            if (i) urls += ',';
            rt::json_escape(urls, h.device->opened_urls()[i]);
        }
        urls += ']';
        f.add_raw("opened_urls", urls);
    }
    dev += '}';
    top.add_raw("device", dev);
    std::string ads = "{";
    {
        rt::Fields f(ads);
        f.add("banner_h", h.ads->banner_height());
        f.add("loaded", h.ads->interstitial_loaded());
        f.add("shown", h.ads->shown_count());
    }
    ads += '}';
    top.add_raw("ads", ads);
    out += '}';
    return out;
}

// Stretched sprites and parts give their box directly from position and size, without looking at
// the angle. A whole sprite is placed by its origin and may be turned, so its four corners are
// rotated and the box around them is taken.
std::vector<double> art_box(const rt::DrawCmd& c, const rt::Assets& assets) {
    // A mirrored draw (negative size or scale) covers the same box from the other side.
    auto box = [](double x1, double y1, double x2, double y2) {
        return std::vector<double>{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    };
    // box puts the sides in order: x 100 with w -40 gives 60 to 100.
    if (c.kind == rt::CmdKind::sprite_stretched) return box(c.x, c.y, c.x + c.w, c.y + c.h);
    // The size is that of the source part times the scale: x 10, sw 20 and xscale 3 give 10 to 70.
    if (c.kind == rt::CmdKind::sprite_part) return box(c.x, c.y, c.x + c.sw * c.xscale, c.y + c.sh * c.yscale);
    const rt::SpriteInfo& si = assets.sprite_info(c.sprite);
    // The edges as offsets from the origin, which is the point that lands on c.x, c.y and that the
    // sprite turns about.
    const double l = -si.xorig * c.xscale, t = -si.yorig * c.yscale;
    const double r = l + si.width * c.xscale, b = t + si.height * c.yscale;
    // For example, a 100 x 50 sprite with its origin at (50, 25), drawn at (200, 300) and turned
    // by 90 degrees, has sa = 1 and ca = 0, so its box is 175, 250, 225, 350.
    const double a = c.angle * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
    // Beyond any real coordinate, so the first corner replaces all four.
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (const double px : {l, r})
        for (const double py : {t, b}) {
            // Angles turn counter-clockwise on a screen whose y grows downwards.
            const double x = c.x + px * ca + py * sa, y = c.y - px * sa + py * ca;
            x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        }
    return box(x1, y1, x2, y2);
}

// Fills two arrays in one pass over the draw list, texts and art, each with its own first flag
// because their elements come interleaved.
std::string texts_line(Host& h) {
    const rt::DrawList& dl = h.world->draw().list();
    std::string out = "{";
    rt::Fields top(out);
    top.add("frame", static_cast<double>(h.world->frame_count()));
    std::string arr = "[", art = "[";
    bool first = true, first_art = true;
    for (std::size_t i = 0; i < dl.cmds.size(); ++i) {
        const rt::DrawCmd& c = dl.cmds[i];
        if (c.kind == rt::CmdKind::sprite || c.kind == rt::CmdKind::sprite_part ||
            c.kind == rt::CmdKind::sprite_stretched) {
            if (!first_art) art += ',';
            first_art = false;
            art += '{';
            rt::Fields f(art, &h.world->assets());
            f.add_sprite("sprite", c.sprite);
            f.add("frame", static_cast<double>(c.frame));
            // The index counts commands of every kind, so a text and a sprite can be compared by
            // seq to see which comes first in the list, and the numbers in one array may have
            // gaps.
            f.add("seq", i);
            f.add("box", art_box(c, h.world->assets()));
            // Where in the image a part starts: a panel's or bar's pieces follow its (0, 0) piece.
            if (c.kind == rt::CmdKind::sprite_part) f.add("src", std::vector<double>{c.sx, c.sy});
            f.add("alpha", static_cast<double>(c.alpha));
            art += '}';
            continue;
        }
        // Other kinds of command are not reported, but they still take up a seq number.
        if (c.kind != rt::CmdKind::text) continue;
        if (!first) arr += ',';
        first = false;
        arr += '{';
        rt::Fields f(arr);
        f.add("text", dl.texts[c.text]);
        f.add("seq", i);
        f.add("x", static_cast<double>(c.x));
        f.add("y", static_cast<double>(c.y));
        f.add("font", h.world->assets().font_info(c.font).name);
        f.add("halign", c.halign == rt::HAlign::left ? "left" : c.halign == rt::HAlign::center ? "center" : "right");
        f.add("valign", c.valign == rt::VAlign::top ? "top" : c.valign == rt::VAlign::middle ? "middle" : "bottom");
        f.add("colour", c.colour);
        f.add("alpha", static_cast<double>(c.alpha));
        const rt::Draw::Extent e = h.world->draw().text_extent(c);
        f.add("w", e.w);
        f.add("h", e.h);
        arr += '}';
    }
    arr += ']';
    art += ']';
    top.add_raw("texts", arr);
    top.add_raw("art", art);
    out += '}';
    return out;
}

}  // namespace platform
