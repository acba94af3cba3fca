/*
 * Opens two font files at requested pixel sizes through SDL_ttf, keeps the open fonts in a map
 * keyed by weight and size, and measures text with them. Callers of get() and the layout metrics
 * share one instance, and so one map and one limit. A font pointer is only borrowed from that map:
 * reaching the limit or sweeping idle sizes closes fonts, so the metrics ask for theirs afresh at
 * each measurement.
 */
#include "platform/sdl/fonts.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/app_host.hpp"
#include "platform/render.hpp"
#include "runtime/assets.hpp"

namespace platform {

namespace {
// Layout measures at this many pixels per screen unit, so that widths keep sub-unit precision.
constexpr int kMeasureScale = 4;
// Each pixel size of a face is a separate FreeType size; window resizes must not pile them up.
constexpr std::size_t kMaxOpenFonts = 48;
}  // namespace

// Built on the first call; a failure is remembered as null, so the files are not looked for again
// in this process.
Fonts* Fonts::get() {
    static std::unique_ptr<Fonts> inst = [] {
        std::unique_ptr<Fonts> f(new Fonts());
        if (!f->open_files()) f.reset();
        return f;
    }();
    return inst.get();
}

bool Fonts::open_files() {
    const std::string dir = font_dir();
    path_[0] = dir + "/texgyreadventor-regular.otf";
    path_[1] = dir + "/texgyreadventor-bold.otf";
    std::error_code ec;
    for (const auto& p : path_)
        if (!std::filesystem::is_regular_file(p, ec)) {
            std::fprintf(stderr, "stillpoint: font missing: %s\n", p.c_str());
            return false;
        }
    // TTF_Init counts its calls, so it is skipped when SDL_ttf is already up.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "stillpoint: SDL_ttf: %s\n", TTF_GetError());
        return false;
    }
    return true;
}

Fonts::~Fonts() {
    for (auto& [k, o] : open_) TTF_CloseFont(o.font);
    open_.clear();
}

bool Fonts::release_unused(std::uint64_t now, std::uint64_t idle, std::uint64_t keep) {
    return std::erase_if(open_, [&](const auto& kv) {
        // With idle 50, a size last used at 100 stays open at 150 and closes at 151. One stamped
        // exactly `keep` stays however old it is.
        const bool idle_long = kv.second.used != keep && kv.second.used + idle < now;
        if (idle_long) TTF_CloseFont(kv.second.font);
        return idle_long;
    }) > 0;
}

TTF_Font* Fonts::font(bool bold, int px) {
    if (px < 1) px = 1;
    auto key = std::make_pair(bold, px);
    if (auto it = open_.find(key); it != open_.end()) {
        it->second.used = now_;
        return it->second.font;
    }
    // At the limit every size is closed, not just the oldest, so pointers handed out earlier
    // dangle from here on; sizes still needed reopen on demand.
    if (open_.size() >= kMaxOpenFonts) {
        for (auto& [k, o] : open_) TTF_CloseFont(o.font);
        open_.clear();
    }
    TTF_Font* f = TTF_OpenFont(path_[bold ? 1 : 0].c_str(), px);
    if (!f) {
        std::fprintf(stderr, "stillpoint: SDL_ttf: %s\n", TTF_GetError());
        return nullptr;
    }
    open_[key] = {f, now_};
    return f;
}

int Fonts::width(TTF_Font* f, std::string_view line) const {
    if (line.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf wants a terminated string, which a string_view need not be, hence the copy.
    TTF_SizeUTF8(f, std::string(line).c_str(), &w, &h);
    return w;
}

std::vector<std::string> layout_lines(Fonts& fonts, TTF_Font* f, std::string_view text, double wrap_px) {
    return rt::layout_lines(text, wrap_px, [&](std::string_view line) { return static_cast<double>(fonts.width(f, line)); });
}

namespace {

class TtfMetrics final : public rt::TextMetrics {
public:
    TtfMetrics(Fonts& f, const rt::Assets& a) : fonts_(f), assets_(a) {}
    double width(rt::FontId id, std::string_view line) const override {
        TTF_Font* f = at(id);
        return f ? static_cast<double>(fonts_.width(f, line)) / kMeasureScale : 0;
    }
    double line_height(rt::FontId id) const override {
        TTF_Font* f = at(id);
        return f ? static_cast<double>(fonts_.line_height(f)) / kMeasureScale : 0;
    }

private:
    TTF_Font* at(rt::FontId id) const {
        const rt::FontInfo& fi = assets_.font_info(id);
        return fonts_.font(fi.bold, fi.size * kMeasureScale);
    }
    Fonts& fonts_;
    const rt::Assets& assets_;
};

}  // namespace

std::unique_ptr<rt::TextMetrics> make_text_metrics(const rt::Assets& assets) {
    Fonts* f = Fonts::get();
    if (!f) return nullptr;
    return std::make_unique<TtfMetrics>(*f, assets);
}

}  // namespace platform
