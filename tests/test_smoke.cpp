/*
 * Checks that repeated 0.05 steps count as reaching zero despite rounding error, and that whole
 * numbers print without decimals.
 */
#include <gtest/gtest.h>

#include "runtime/core.hpp"

TEST(Numbers, ToleranceStepsReachZero) {
    double s = 1;
    for (int i = 0; i < 20; ++i) s -= 0.05;
    EXPECT_TRUE(rt::approx_eq(s, 0));
    EXPECT_EQ(rt::num_text(3.0), "3");
}
