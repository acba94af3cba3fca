// The score table drawn by the board: percentages, health dots and the ALL mean, read from
// the board's draw list in an in-process world.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "app/scoreboard/scoreboard.hpp"
#include "support/app_world.hpp"

namespace {

using support::AppWorld;

TEST(ChakraHealth, BoundsAreInclusiveAndComparedWithTolerance) {
    struct Row {
        int row;
        double a, b;
    };
    const Row rows[] = {{0, 20, 40}, {1, 50, 75}, {2, 33, 60},   {3, 25, 50},
                        {4, 20, 40}, {5, 16, 35}, {6, 14, 32.5}, {7, 12, 30}};
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        EXPECT_EQ(app::chakra_health(r.row, r.a - 0.01), 0);
        EXPECT_EQ(app::chakra_health(r.row, r.a), 1);
        EXPECT_EQ(app::chakra_health(r.row, r.a - 1e-12), 1);  // rounding below the bound
        EXPECT_EQ(app::chakra_health(r.row, (r.a + r.b) / 2), 1);
        EXPECT_EQ(app::chakra_health(r.row, r.b), 1);
        EXPECT_EQ(app::chakra_health(r.row, r.b + 1e-12), 1);  // rounding above the bound
        EXPECT_EQ(app::chakra_health(r.row, r.b + 0.01), 2);
    }
    EXPECT_EQ(app::chakra_health(1, 0), 0);
    EXPECT_EQ(app::chakra_health(7, 100), 2);
}

class BoardTable : public ::testing::Test {
protected:
    AppWorld tw;
    app::int_recrd* board = nullptr;
    void SetUp() override { tw.start_bare(); }

    static constexpr double Y = 720;  // no bottom inset
    static double row_y(int k) { return k == 0 ? Y + 360 : Y - 312 + 96 * (k - 1); }

    void open_board() {
        tw.set_view(0, -133, 960, 1706);
        tw.write_file("data.ini", "[msg]\nshow=1\n");
        board = tw.world->create<app::int_recrd>(480, 720, -10);
        tw.frames(1);
    }
    // Dot frame drawn on a row, or nothing.
    std::optional<int> dot(int k) const {
        for (const rt::DrawCmd* c : tw.sprites("spr_dot"))
            if (c->y == static_cast<float>(row_y(k)) && c->x == 96) return static_cast<int>(c->frame);
        return std::nullopt;
    }
    std::vector<std::string> cells(int k, double col_x) const { return tw.texts_at(col_x, row_y(k)); }
    void set_today(int k, double score, double tries) {
        app::GlobalState& g = tw.g();
        g.td_score_n(k) = score;
        g.td_try_n(k) = tries;
        g.int_td_score += score;
        g.int_td_try += tries;
    }
    static constexpr double kPct = 960 - 160, kTries = (224 + 480) / 2.0, kScore = (480 + 960 - 224) / 2.0;
};

TEST_F(BoardTable, RatesEachChakraByItsOwnBounds) {
    struct Case {
        int k;
        double score, tries;
        const char* pct;
        int dot;
    };
    // Exactly on a bound is Normal; the same rate reads differently for different chakras.
    const Case cases[] = {
        {1, 3, 4, "75", 1}, {2, 9, 20, "45", 1}, {3, 1, 4, "25", 1}, {4, 2, 10, "20", 1},
        {5, 7, 20, "35", 1}, {6, 13, 40, "32.5", 1}, {7, 3, 10, "30", 1},
    };
    for (const Case& c : cases) set_today(c.k, c.score, c.tries);
    open_board();
    for (const Case& c : cases) {
        SCOPED_TRACE("chakra " + std::to_string(c.k));
        EXPECT_EQ(dot(c.k), c.dot);
        ASSERT_FALSE(cells(c.k, kPct).empty());
        EXPECT_EQ(cells(c.k, kPct).front(), c.pct);
    }
}

TEST_F(BoardTable, JustEitherSideOfTheBounds) {
    struct Case {
        int k;
        double score, tries;
        int dot;
    };
    const Case cases[] = {
        {1, 4, 5, 2},     // 80 > 75
        {2, 32, 100, 0},  // 32 < 33
        {3, 51, 100, 2},  // 51 > 50
        {4, 19, 100, 0},  // 19 < 20
        {5, 36, 100, 2},  // 36 > 35
        {6, 13, 100, 0},  // 13 < 14
        {7, 31, 100, 2},  // 31 > 30
    };
    for (const Case& c : cases) set_today(c.k, c.score, c.tries);
    open_board();
    for (const Case& c : cases) {
        SCOPED_TRACE("chakra " + std::to_string(c.k));
        EXPECT_EQ(dot(c.k), c.dot);
    }
}

TEST_F(BoardTable, NoTriesMeansNoPercentageAndNoDot) {
    set_today(3, 1, 2);
    open_board();
    for (int k : {1, 2, 4, 5, 6, 7}) {
        SCOPED_TRACE("chakra " + std::to_string(k));
        EXPECT_EQ(dot(k), std::nullopt);
        EXPECT_TRUE(cells(k, kPct).empty());
        EXPECT_EQ(cells(k, kTries), std::vector<std::string>{"0"});
        EXPECT_EQ(cells(k, kScore), std::vector<std::string>{"0"});
    }
    EXPECT_EQ(dot(3), 1);  // 50 is Solar's upper bound
}

TEST_F(BoardTable, AllIsTheMeanOfSevenWhateverWasTried) {
    set_today(1, 5, 5);
    open_board();
    EXPECT_EQ(dot(1), 2);
    EXPECT_EQ(dot(0), 0);  // 100 / 7 is Low
    EXPECT_NEAR(board->_total_tp, 100.0 / 7, 1e-12);
    ASSERT_FALSE(cells(0, kPct).empty());
    EXPECT_EQ(cells(0, kPct).back(), "14.29");
}

TEST_F(BoardTable, AMeanThatShouldBeABoundCountsAsThatBound) {
    // Exactly 40 and exactly 20 in fractions; in doubles a hair above 40 and below 20.
    struct Set {
        double pairs[7][2];
    };
    const Set sets[] = {
        {{{3, 10}, {1, 6}, {3, 9}, {8, 8}, {5, 6}, {0, 2}, {1, 6}}},
        {{{1, 6}, {9, 10}, {0, 2}, {0, 5}, {0, 8}, {1, 6}, {1, 6}}},
    };
    for (const Set& s : sets) {
        tw.g() = app::GlobalState{};
        for (int k = 1; k <= 7; ++k) set_today(k, s.pairs[k - 1][0], s.pairs[k - 1][1]);
        open_board();
        EXPECT_EQ(dot(0), 1);
        tw.clear();
    }
}

TEST_F(BoardTable, TabsSwapEveryNumberAndKeepSeparatePercentages) {
    set_today(1, 1, 2);
    tw.g().try1 = 10, tw.g().score1 = 9, tw.g().int_try = 10, tw.g().int_score = 9;
    open_board();
    EXPECT_EQ(cells(1, kTries), std::vector<std::string>{"2"});
    EXPECT_EQ(dot(1), 1);
    const double life_x = 480 + (960 - 158) / 4.0, tab_y = Y - 475;
    tw.release(life_x, tab_y);
    tw.frames(1);
    EXPECT_FALSE(tw.g()._today);
    EXPECT_EQ(cells(1, kTries), std::vector<std::string>{"10"});
    EXPECT_EQ(cells(1, kPct).front(), "90");
    EXPECT_EQ(dot(1), 2);
    EXPECT_DOUBLE_EQ(board->_tp[0], 50);
    EXPECT_DOUBLE_EQ(board->_p[0], 90);
    tw.release(480 - (960 - 158) / 4.0, tab_y);
    tw.frames(1);
    EXPECT_TRUE(tw.g()._today);
    EXPECT_EQ(cells(1, kTries), std::vector<std::string>{"2"});
}

TEST_F(BoardTable, BottomLineIsWelcomeUntilAHitToday) {
    set_today(2, 0, 3);
    open_board();
    EXPECT_TRUE(tw.has_text("WELCOME"));
    tw.g().int_td_score = 1;
    tw.frames(1);
    EXPECT_FALSE(tw.has_text("WELCOME"));
    EXPECT_TRUE(tw.has_text("05:03:2026"));
}

}  // namespace
