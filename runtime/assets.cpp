/*
 * Turns sprite and font names into integer ids and keeps what is known about each. An id is an
 * index into a vector, with a map from name to id beside it; entries are replaced in place and not
 * removed, so ids stay valid. load_sprites() groups a folder's files into sprites, while sprite()
 * and font() create an entry when a name is new.
 */
#include "runtime/assets.hpp"

#include "runtime/core.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace rt {

namespace {

std::string attr(const std::string& head, const std::string& name) {
    // Finds name="value" inside the root element, not a longer attribute ending in name.
    std::size_t pos = 0;
    while ((pos = head.find(name + "=\"", pos)) != std::string::npos) {
        if (pos == 0 || std::isspace(static_cast<unsigned char>(head[pos - 1]))) {
            std::size_t start = pos + name.size() + 2;
            std::size_t end = head.find('"', start);
            if (end == std::string::npos) return {};
            return head.substr(start, end - start);
        }
        pos += name.size();
    }
    return {};
}

double number(const std::string& s, double def) {
    double v = def;
    const char* b = s.data();
    while (*b == ' ') ++b;
    auto r = rt::real_from_chars(b, s.data() + s.size(), v);
    return r.ec == std::errc() ? v : def;
}

// Reads the root <svg> element: size and recorded origin.
bool read_svg_head(const std::filesystem::path& p, double& w, double& h, double& ox, double& oy, bool& has_origin) {
    std::ifstream in(p);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::size_t s = text.find("<svg");
    if (s == std::string::npos) return false;
    std::size_t e = text.find('>', s);
    std::string head = text.substr(s, e == std::string::npos ? std::string::npos : e - s);
    w = number(attr(head, "width"), 0);
    h = number(attr(head, "height"), 0);
    if (w <= 0 || h <= 0) {
        // Without a usable width and height, the last two viewBox numbers supply both: "0 0 64 32"
        // gives 64 by 32, even if one of the two attributes was good.
        std::istringstream vb(attr(head, "viewBox"));
        double a, b, c, d;
        if (vb >> a >> b >> c >> d) w = c, h = d;
    }
    if (w <= 0 || h <= 0) return false;
    std::istringstream org(attr(head, "data-origin"));
    // True only when both numbers parse; otherwise the caller must not use ox and oy.
    has_origin = static_cast<bool>(org >> ox >> oy);
    return true;
}

}  // namespace

SpriteId Assets::add(SpriteInfo info) {
    auto it = sprite_by_name_.find(info.name);
    if (it != sprite_by_name_.end()) {
        // The entry is overwritten under its old id, so a placeholder made by sprite() becomes
        // real art for code that already holds the id.
        sprites_[static_cast<std::size_t>(it->second)] = std::move(info);
        return it->second;
    }
    SpriteId id = static_cast<SpriteId>(sprites_.size());
    sprite_by_name_[info.name] = id;
    sprites_.push_back(std::move(info));
    return id;
}

void Assets::load_sprites(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::map<std::string, std::filesystem::path> files;  // stem -> path, sorted
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".svg") files[e.path().stem().string()] = e.path();

    std::map<std::string, std::map<int, std::filesystem::path>> framed;
    std::vector<std::string> single;
    for (const auto& [stem, path] : files) {
        std::size_t us = stem.rfind('_');
        // The length test rejects a stem ending in an underscore, whose empty suffix would pass
        // all_of. With hero_0 and hero_1 present both become frames of hero, while coin_2 without
        // coin_0 stays a sprite named coin_2.
        if (us != std::string::npos && us + 1 < stem.size() &&
            std::all_of(stem.begin() + static_cast<long>(us) + 1, stem.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            std::string base = stem.substr(0, us);
            std::string digits = stem.substr(us + 1);
            // A frame only when the sprite has a frame 0 and the index has no leading zero.
            if (files.count(base + "_0") && (digits == "0" || digits[0] != '0')) {
                framed[base][std::stoi(digits)] = path;
                continue;
            }
        }
        single.push_back(stem);
    }
    auto make = [this](const std::string& name, std::vector<std::filesystem::path> frames) {
        SpriteInfo si;
        si.name = name;
        double w = 0, h = 0, ox = 0, oy = 0;
        bool has_origin = false;
        // Only the first frame is read, so its size and origin hold for the whole sprite. If it is
        // unreadable nothing is registered, and an entry from an earlier folder stays as it was.
        if (!read_svg_head(frames.front(), w, h, ox, oy, has_origin)) {
            std::fprintf(stderr, "stillpoint: unreadable sprite %s\n", frames.front().string().c_str());
            return;
        }
        si.width = w;
        si.height = h;
        si.xorig = has_origin ? ox : w / 2;
        si.yorig = has_origin ? oy : h / 2;
        si.frames = std::move(frames);
        add(std::move(si));
    };
    // Singles go first: where coin.svg and coin_0.svg both exist, the framed sprite added next
    // replaces the single one under the same id.
    for (const auto& stem : single) make(stem, {files[stem]});
    for (auto& [base, frames] : framed) {
        std::vector<std::filesystem::path> list;
        // Frames must run on from 0; with 0, 1 and 3 the list ends after two.
        for (int i = 0; frames.count(i); ++i) list.push_back(frames[i]);
        make(base, std::move(list));
    }
}

SpriteId Assets::sprite(std::string_view name) {
    auto it = sprite_by_name_.find(name);
    if (it != sprite_by_name_.end()) return it->second;
    std::fprintf(stderr, "stillpoint: no art for sprite '%.*s', using a placeholder\n", static_cast<int>(name.size()),
                 name.data());
    SpriteInfo si;
    si.name = std::string(name);
    return add(std::move(si));
}

// The reference points into sprites_, so adding a sprite may invalidate it. at() throws for an id
// out of range, kNoSprite included, as -1 converts to a huge index.
const SpriteInfo& Assets::sprite_info(SpriteId id) const { return sprites_.at(static_cast<std::size_t>(id)); }

int Assets::sprite_frames(SpriteId id) const {
    const auto& f = sprite_info(id).frames;
    return f.empty() ? 1 : static_cast<int>(f.size());
}

std::string_view Assets::sprite_name(SpriteId id) const { return sprite_info(id).name; }

FontId Assets::font(std::string_view name) {
    auto it = font_by_name_.find(name);
    if (it != font_by_name_.end()) return it->second;
    FontInfo fi;
    fi.name = std::string(name);
    // fnt_NN_...: size in view units
    std::size_t p = name.find('_');
    if (p != std::string_view::npos) {
        int size = 0;
        auto res = std::from_chars(name.data() + p + 1, name.data() + name.size(), size);
        // For fnt_30_cent_goth_b parsing starts after the first underscore and stops at the next,
        // giving 30. A name without a positive number there keeps the default size.
        if (res.ec == std::errc() && size > 0) fi.size = size;
    }
    fi.bold = name.size() >= 2 && name.substr(name.size() - 2) == "_b";
    FontId id = static_cast<FontId>(fonts_.size());
    font_by_name_[fi.name] = id;
    fonts_.push_back(std::move(fi));
    return id;
}

const FontInfo& Assets::font_info(FontId id) const {
    // The draw list's default font (id 0) before any font was named.
    static const FontInfo fallback{"fnt_20_cent_goth_b", 20, true};
    // Unlike sprite_info(), an id out of range yields the fallback and does not throw.
    if (id < 0 || static_cast<std::size_t>(id) >= fonts_.size()) return fallback;
    return fonts_[static_cast<std::size_t>(id)];
}

}  // namespace rt
