/*
 * Appends names and values as JSON text to the string the caller handed over. The add calls go
 * through key(), which puts the separating comma and the name first, and then write the value. The
 * braces around the pairs are not written here.
 */
#include "runtime/json.hpp"

#include <cstdio>

namespace rt {

void json_escape(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Where char is signed, UTF-8 bytes are negative; without the cast they would pass
                // for control characters instead of being copied unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// first_ never returns to true, so one Fields serves one object.
void Fields::key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    json_escape(out_, name);
    out_ += ':';
}

static void number(std::string& out, double v) {
    if (!std::isfinite(v))
        out += "null";  // JSON has no NaN or infinity
    else
        out += num_exact(v);
}

void Fields::add(std::string_view name, double v) { key(name); number(out_, v); }
void Fields::add(std::string_view name, bool v) { key(name); out_ += v ? "true" : "false"; }
void Fields::add(std::string_view name, std::string_view v) { key(name); json_escape(out_, v); }
void Fields::add(std::string_view name, Colour c) {
    key(name);
    out_ += '[' + std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ']';
}
void Fields::add(std::string_view name, const std::vector<double>& v) {
    key(name);
    out_ += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out_ += ',';
        number(out_, v[i]);
    }
    out_ += ']';
}
void Fields::add_sprite(std::string_view name, SpriteId s) {
    key(name);
    if (s == kNoSprite)
        out_ += "null";
    else if (assets_)
        json_escape(out_, assets_->sprite_name(s));
    else
        number(out_, s);
}
// The text goes in unescaped, so it must be one complete value.
void Fields::add_raw(std::string_view name, std::string_view json) { key(name); out_ += json; }

}  // namespace rt
