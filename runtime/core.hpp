// Basic value types and numeric conventions shared by the whole runtime.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

struct Colour {
    std::uint8_t r = 255, g = 255, b = 255;
    friend bool operator==(Colour, Colour) = default;
};

inline constexpr Colour c_white{255, 255, 255};
inline constexpr Colour c_black{0, 0, 0};
inline constexpr Colour c_grey{128, 128, 128};
inline constexpr Colour c_dkgrey{64, 64, 64};
inline constexpr Colour c_silver{192, 192, 192};
inline constexpr Colour c_navy{0, 0, 128};
inline constexpr Colour c_maroon{128, 0, 0};
inline constexpr Colour c_red{255, 0, 0};
inline constexpr Colour c_lime{0, 255, 0};
inline constexpr Colour c_yellow{255, 255, 0};
inline constexpr Colour c_aqua{0, 255, 255};
inline constexpr Colour c_orange{255, 160, 64};
inline constexpr Colour c_purple{128, 0, 128};
inline constexpr Colour c_blue{0, 0, 255};

enum class Key { space, up, right, back };
enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };
enum class Blend : std::uint8_t { normal, add };
enum class OsKind { ios, android };

// Values that differ only by accumulated floating-point rounding compare equal:
// 1 stepped down by 0.05 twenty times must reach 0.
inline constexpr double kTolerance = 1e-9;

inline bool approx_eq(double a, double b) { return std::fabs(a - b) <= kTolerance * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b))); }
inline bool approx_lt(double a, double b) { return a < b && !approx_eq(a, b); }
inline bool approx_le(double a, double b) { return a < b || approx_eq(a, b); }
inline bool approx_gt(double a, double b) { return approx_lt(b, a); }
inline bool approx_ge(double a, double b) { return approx_le(b, a); }

// Whole part, taking a value a rounding error below a whole number as that number.
inline double approx_floor(double v) {
    double r = std::round(v);
    return approx_eq(v, r) ? r : std::floor(v);
}

// Text form of a number as drawn on screen: whole values without a decimal point.
std::string num_text(double v);

// Shortest text that reads back as the same double (JSON and INI output).
std::string num_exact(double v);

// std::from_chars for a double, also where the standard library has none (libc++ before 17,
// as in Emscripten and the mobile toolchains): same syntax, same result.
std::from_chars_result real_from_chars(const char* first, const char* last, double& value);

// The C library versions behind those two where the standard library lacks them.
namespace portable {
std::string shortest_real(double v);  // finite, non-zero v
std::from_chars_result real_from_chars(const char* first, const char* last, double& value);
}  // namespace portable

}  // namespace rt
