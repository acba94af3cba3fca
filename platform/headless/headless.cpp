#include "platform/headless/headless.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/app_host.hpp"
#include "platform/render.hpp"
#include "runtime/json.hpp"

namespace platform {

namespace {

class HeadlessDevice final : public BaseDevice {
public:
    HeadlessDevice(const Options& o) : BaseDevice(o), online_(!o.offline) {}
    bool network_connected() const override { return online_; }
    // Headless records the address; nothing is launched.
    bool open_url(const std::string& url) override {
        opened_urls_.push_back(url);
        return true;
    }

private:
    bool online_;
};

const char* key_name(const std::string& s, rt::Key& k) {
    if (s == "space") k = rt::Key::space;
    else if (s == "up") k = rt::Key::up;
    else if (s == "right") k = rt::Key::right;
    else if (s == "back") k = rt::Key::back;
    else return nullptr;
    return "ok";
}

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

std::string texts_line(Host& h) {
    const rt::DrawList& dl = h.world->draw().list();
    std::string out = "{";
    rt::Fields top(out);
    top.add("frame", static_cast<double>(h.world->frame_count()));
    std::string arr = "[";
    bool first = true;
    for (const rt::DrawCmd& c : dl.cmds) {
        if (c.kind != rt::CmdKind::text) continue;
        if (!first) arr += ',';
        first = false;
        arr += '{';
        rt::Fields f(arr);
        f.add("text", dl.texts[c.text]);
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
    top.add_raw("texts", arr);
    out += '}';
    return out;
}

struct Driver {
    Host& h;
    bool ended = false;

    // One logic frame; true when the app has ended.
    bool step() {
        h.frame();
        h.mixer->advance_frame(h.device->frame_rate());
        if (h.world->ended() && !ended) {
            ended = true;
            std::printf("{\"event\":\"app_end\",\"frame\":%llu}\n", static_cast<unsigned long long>(h.world->frame_count()));
            std::fflush(stdout);
        }
        return ended;
    }
    void finger(char kind, double x, double y) { h.finger(kind, x, y); }
};

bool parse_xy(std::istringstream& in, double& x, double& y) {
    std::string rest;
    if (!(in >> x >> y)) return false;
    return !(in >> rest);
}

}  // namespace

int run_headless(const Options& opt, const std::string& data_dir, const AppHooks& hooks) {
    // A script that cannot be read is a bad flag: refused before the app starts (and counts
    // a launch in the data folder).
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!opt.script.empty() && opt.script != "-") {
        std::error_code ec;
        // A folder opens as a stream that reads nothing.
        if (!std::filesystem::is_directory(opt.script, ec)) file.open(opt.script);
        if (!file.is_open()) {
            std::fprintf(stderr, "stillpoint: --script: cannot read '%s'\n", opt.script.c_str());
            return 2;
        }
        in = &file;
    }

    Host h;
    h.hooks = hooks;
    h.device = std::make_unique<HeadlessDevice>(opt);
    h.start(opt, data_dir);
    Driver d{h};
    if (h.world->ended()) d.step();

    if (opt.script.empty()) {
        long long n = opt.frames.value_or(0);
        for (long long i = 0; i < n && !d.ended; ++i) d.step();
        return 0;
    }

    std::string line;
    int lineno = 0;
    while (std::getline(*in, line)) {
        ++lineno;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string cmd;
        if (!(ls >> cmd)) continue;
        auto bad = [&](const char* what) {
            std::fprintf(stderr, "stillpoint: script line %d: %s: '%s'\n", lineno, what, line.c_str());
            return 2;
        };
        if (cmd == "frames") {
            long long n;
            std::string rest;
            if (!(ls >> n) || n < 0 || (ls >> rest)) return bad("expected frames N");
            for (long long i = 0; i < n && !d.ended; ++i) d.step();
        } else if (cmd == "press" || cmd == "move" || cmd == "release") {
            double x, y;
            if (!parse_xy(ls, x, y)) return bad("expected X Y");
            d.finger(cmd[0] == 'p' ? 'p' : cmd[0] == 'm' ? 'm' : 'r', x, y);
        } else if (cmd == "tap") {
            double x, y;
            if (!parse_xy(ls, x, y)) return bad("expected tap X Y");
            d.finger('p', x, y);
            if (!d.ended) d.step();
            d.finger('r', x, y);
            if (!d.ended) d.step();
        } else if (cmd == "key") {
            std::string k, rest;
            rt::Key key;
            if (!(ls >> k) || !key_name(k, key) || (ls >> rest)) return bad("expected key space|up|right|back");
            h.key(key);
        } else if (cmd == "state" || cmd == "texts") {
            std::string rest;
            if (ls >> rest) return bad(cmd == "state" ? "expected state" : "expected texts");
            std::printf("%s\n", (cmd == "state" ? state_line(h) : texts_line(h)).c_str());
        } else if (cmd == "screenshot") {
            std::string file_name, rest;
            if (!(ls >> file_name) || (ls >> rest)) return bad("expected screenshot FILE");
            // write_screenshot has said why, in one line.
            if (!write_screenshot(h.world->draw().list(), h.world->assets(), h.frame_view(), file_name)) return 1;
        } else {
            return bad("unknown command");
        }
        std::fflush(stdout);
        if (d.ended) return 0;
    }
    return 0;
}

}  // namespace platform
