#include "runtime/core.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rt {

namespace portable {

std::string shortest_real(double v) {
    // The fewest significant digits that read back exactly, then, as to_chars does, the
    // shorter of the fixed and the scientific form (fixed on a tie).
    char sci[40];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
        if (std::strtod(sci, nullptr) == v) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
    int exp = std::atoi(std::strchr(sci, 'e') + 1);
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exp), v);
    return std::strlen(fixed) <= std::strlen(sci) ? fixed : sci;
}

std::from_chars_result real_from_chars(const char* first, const char* last, double& value) {
    // strtod accepts more than from_chars: leading spaces, '+' and hex. Keep from_chars's
    // syntax: an optional '-', then digits, '.', an exponent, inf or nan.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' ||
                       std::tolower(static_cast<unsigned char>(*p)) == 'i' ||
                       std::tolower(static_cast<unsigned char>(*p)) == 'n'))
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    // "0x1" is the number 0 followed by other characters.
    std::size_t x = static_cast<std::size_t>(p - first);
    if (x + 1 < text.size() && text[x] == '0' && (text[x + 1] == 'x' || text[x + 1] == 'X')) text.resize(x + 1);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    std::size_t used = static_cast<std::size_t>(end - text.c_str());
    if (used == 0) return {first, std::errc::invalid_argument};
    if (errno == ERANGE && (v == HUGE_VAL || v == -HUGE_VAL || v == 0)) return {first + used, std::errc::result_out_of_range};
    value = v;
    return {first + used, std::errc()};
}

}  // namespace portable

std::string num_exact(double v) {
    if (!std::isfinite(v)) return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    if (v == 0) return "0";
#if defined(_LIBCPP_VERSION)
    return portable::shortest_real(v);
#else
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#endif
}

std::from_chars_result real_from_chars(const char* first, const char* last, double& value) {
#if defined(_LIBCPP_VERSION)
    return portable::real_from_chars(first, last, value);
#else
    return std::from_chars(first, last, value);
#endif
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
