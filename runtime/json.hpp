// Minimal JSON writer for the script driver's lines and objects' field listings.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/assets.hpp"
#include "runtime/core.hpp"

namespace rt {

void json_escape(std::string& out, std::string_view s);

// Writes "name":value pairs of one JSON object; objects list their named fields with it.
class Fields {
public:
    // Sprites print by name when the registry is given, else by number.
    explicit Fields(std::string& out, const Assets* assets = nullptr) : out_(out), assets_(assets) {}
    void add(std::string_view name, double v);
    void add(std::string_view name, int v) { add(name, static_cast<double>(v)); }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void add(std::string_view name, T v) {
        add(name, static_cast<double>(v));
    }
    void add(std::string_view name, bool v);
    void add(std::string_view name, std::string_view v);
    void add(std::string_view name, const char* v) { add(name, std::string_view(v)); }
    void add(std::string_view name, const std::string& v) { add(name, std::string_view(v)); }
    void add(std::string_view name, Colour c);
    void add(std::string_view name, const std::vector<double>& v);
    void add_sprite(std::string_view name, SpriteId s);
    void add_raw(std::string_view name, std::string_view json);  // an already formed JSON value

private:
    void key(std::string_view name);
    std::string& out_;
    const Assets* assets_;
    bool first_ = true;
};

}  // namespace rt
