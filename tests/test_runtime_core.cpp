// Numeric conventions, JSON output and random numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "runtime/core.hpp"
#include "runtime/json.hpp"
#include "runtime/random.hpp"

// Checks the tolerant comparisons, the number-to-text conversions, the JSON field writer and the
// seeded generator against literal results, the standard charconv functions, or properties such as
// range and order. The tests share no state and can run in any order. Those that need many inputs
// draw them from a generator with a fixed seed, so a failing value comes up again on the next run.
TEST(Numbers, ScaleSteppedDownTwentyTimesReachesZero) {
    double scale = 1;
    for (int i = 0; i < 20; ++i) scale -= 0.05;
    ASSERT_NE(scale, 0.0);  // the raw value misses, which is the point
    EXPECT_TRUE(rt::approx_eq(scale, 0));
    EXPECT_TRUE(rt::approx_le(scale, 0));
    EXPECT_FALSE(rt::approx_gt(scale, 0));
    EXPECT_EQ(rt::num_text(scale), "0");
    // A mean that should be exactly a bound counts as that bound.
    const double mean = (0.1 + 0.2 + 0.3) / 3 * 10;  // 2 after rounding errors
    // Passing in both directions means the mean is treated as equal to 2, whichever side rounding
    // left it on.
    EXPECT_TRUE(rt::approx_ge(mean, 2));
    EXPECT_TRUE(rt::approx_le(mean, 2));
    // The nearest double below 3, which a plain floor would take down to 2.
    EXPECT_EQ(rt::approx_floor(2.9999999999999996), 3);
    EXPECT_EQ(rt::approx_floor(2.5), 2);
    EXPECT_EQ(rt::approx_floor(-0.5), -1);
    EXPECT_FALSE(rt::approx_eq(1, 1.001));
    EXPECT_TRUE(rt::approx_lt(1, 1.001));
}

TEST(Numbers, DrawnNumbersShowWholeValuesWithoutADecimalPoint) {
    // Fractions are cut to two decimals at most, and a value that rounds to zero loses its sign:
    // -0.001 gives "0", not "-0".
    const std::pair<double, const char*> cases[] = {
        {3, "3"},          {-2, "-2"},      {0, "0"},       {-0.0, "0"},       {1e-12, "0"},
        {-1e-12, "0"},     {59.99999999999, "60"},          {1234567, "1234567"}, {2.5, "2.5"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.33"}, {-0.001, "0"}, {-1.25, "-1.25"},
    };
    for (auto [v, want] : cases) EXPECT_EQ(rt::num_text(v), want) << v;
}

TEST(Numbers, ExactTextReadsBackTheSameDouble) {
    rt::Random r(3);
    for (int i = 0; i < 1000; ++i) {
        // The divisor runs from 1 to 1001, so it is never zero and most quotients have long
        // fractions.
        const double v = r.range(-1e6, 1e6) / (1 + r.irange(0, 1000));
        const std::string s = rt::num_exact(v);
        double back = 0;
        std::from_chars(s.data(), s.data() + s.size(), back);
        ASSERT_EQ(back, v) << s;
    }
    EXPECT_EQ(rt::num_exact(3), "3");
    EXPECT_EQ(rt::num_exact(0.5), "0.5");
}

// The C-library fallbacks used where libc++ has no floating-point charconv must agree with
// the standard ones, syntax and edge cases included.
TEST(Numbers, PortableConversionsAgreeWithCharconv) {
    // Covers partial reads as well as failures: "12abc" stops after two characters, "0x1A" yields
    // 0 and stops at the x, and a leading plus or space is rejected.
    for (const char* text : {"0", "-0", "1.5", "-2.25e3", ".5", "1e", "12abc", "0x1A", "-0x1", "+1", " 1", "",
                             "-", "inf", "-infinity", "nan", "1e400", "1e-400", "4.9e-324", "179769313486231570e291",
                             "abc", "3.", "1.7976931348623157e308"}) {
        std::string s(text);
        const char* b = s.data();
        const char* e = s.data() + s.size();
        // from_chars leaves its output alone on invalid input, so both start at 42 and the
        // fallback must leave it there too.
        double want = 42, got = 42;
        auto a = std::from_chars(b, e, want);
        auto p = rt::portable::real_from_chars(b, e, got);
        EXPECT_EQ(a.ec, p.ec) << text;
        EXPECT_EQ(a.ptr - b, p.ptr - b) << text;
        // NaN never equals itself, so it needs its own check.
        if (want != want) {
            EXPECT_NE(got, got) << text;
        } else {
            EXPECT_EQ(want, got) << text;
            // -0 and 0 compare equal, so only the sign bit tells them apart.
            EXPECT_EQ(std::signbit(want), std::signbit(got)) << text;
        }
    }
    const std::pair<double, const char*> shortest[] = {
        {0.1, "0.1"}, {100, "100"}, {1e21, "1e+21"}, {5e-324, "5e-324"}, {-123456.789, "-123456.789"},
        {0.30000000000000004, "0.30000000000000004"}, {1.7976931348623157e308, "1.7976931348623157e+308"}};
    for (auto [v, text] : shortest) EXPECT_EQ(rt::portable::shortest_real(v), text);
    rt::Random r(5);
    for (int i = 0; i < 2000; ++i) {
        // Magnitudes down to about 1e-30 and up to 1e30 exercise both fixed and exponent notation.
        const double v = r.range(-1, 1) * std::pow(10.0, r.irange(-30, 30));
        if (v == 0) continue;
        char buf[64];
        auto e = std::to_chars(buf, buf + sizeof buf, v);
        // to_chars writes no terminator; the text ends at e.ptr.
        ASSERT_EQ(rt::portable::shortest_real(v), std::string(buf, e.ptr));
    }
}

TEST(Json, EscapesAndFields) {
    // The braces are added here because Fields writes only the members and the commas between
    // them.
    std::string out = "{";
    rt::Fields f(out);
    f.add("s", std::string_view("a\"b\\c\nd\x01 \xc3\xa9"));
    f.add("n", 0.1 + 0.2);
    f.add("i", 42);
    f.add("z", std::size_t{7});
    // JSON has no NaN, so null is written.
    f.add("nan", std::nan(""));
    f.add("t", true);
    f.add("c", rt::c_orange);
    f.add("v", std::vector<double>{1, 2.5});
    f.add_sprite("none", rt::kNoSprite);
    // Raw text goes in without quotes or escaping, so it must already be valid JSON.
    f.add_raw("raw", "{\"k\":[]}");
    out += '}';
    EXPECT_EQ(out,
              "{\"s\":\"a\\\"b\\\\c\\nd\\u0001 \xc3\xa9\",\"n\":0.30000000000000004,\"i\":42,\"z\":7,\"nan\":null,"
              "\"t\":true,\"c\":[255,160,64],\"v\":[1,2.5],\"none\":null,\"raw\":{\"k\":[]}}");
}

TEST(RandomNumbers, SeedFixesTheSequence) {
    rt::Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.next_u64();
        EXPECT_EQ(x, b.next_u64());
        differs |= x != c.next_u64();
    }
    EXPECT_TRUE(differs);
    a.reseed(7);
    b.reseed(7);
    EXPECT_EQ(a.real(1), b.real(1));
}

TEST(RandomNumbers, RangesChoicesAndShuffles) {
    rt::Random r(11);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const double v = r.real(5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        const int k = r.irange(2, 8);
        ASSERT_GE(k, 2);
        ASSERT_LE(k, 8);
        seen.insert(k);
        // Reversed bounds are accepted and still give 1 to 3.
        const int swapped = r.irange(3, 1);
        ASSERT_TRUE(swapped >= 1 && swapped <= 3);
    }
    // 2 to 8 inclusive is seven values.
    EXPECT_EQ(seen.size(), 7u);  // both ends are reached
    std::set<int> chosen;
    for (int i = 0; i < 200; ++i) chosen.insert(r.choose({10, 20, 30}));
    EXPECT_EQ(chosen, (std::set<int>{10, 20, 30}));
    std::vector<int> v = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> sorted = v;
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        r.shuffle(v);
        // Accumulated over the rounds, since one shuffle may happen to restore the starting order.
        moved |= v != sorted;
        auto copy = v;
        std::sort(copy.begin(), copy.end());
        // Equal once sorted, so no element was lost or duplicated.
        ASSERT_EQ(copy, sorted);
    }
    EXPECT_TRUE(moved);
}
