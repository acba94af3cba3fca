#include "runtime/core.hpp"

#include <charconv>
#include <cstdio>

namespace rt {

std::string num_exact(double v) {
    if (!std::isfinite(v)) return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    if (v == 0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string num_text(double v) {
    if (!std::isfinite(v)) return v != v ? "nan" : (v > 0 ? "inf" : "-inf");
    double r = std::round(v);
    if (approx_eq(v, r)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", r == 0 ? 0.0 : r);
        return buf;
    }
    // Fractions: up to two decimals, trailing zeros dropped.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") return "0";  // a small negative fraction rounds to a zero without a sign
    return s;
}

}  // namespace rt
