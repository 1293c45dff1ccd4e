/*
 * Checks a seeded random source for repeatability, for the bounds of its integer and float ranges
 * and for points within the unit disc, drawing many values from fixed seeds.
 */
#include "platform/random.hpp"

#include <gtest/gtest.h>
#include <set>

namespace sky {
namespace {

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random a(42);
    Random b(42);
    Random c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Once one value has differed, the short circuit stops drawing from c, while a and b go on
        // in step.
        differs = differs || x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, IntegerRangesExcludeTheUpperBoundAndReachEveryOtherValue) {
    struct Case {
        int lo, hi;
    };
    Random r(7);
    for (const Case c : {Case{0, 2}, Case{-3, 3}, Case{5, 6}, Case{0, 10}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        // The bounds held for each value above, so counting distinct ones is enough: -3 to 3 must
        // give the six values -3 to 2.
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(r.range(4, 4), 4) << "an empty range gives its lower bound";
}

TEST(RandomTest, FloatRangesAndTheUnitDiscStayInBounds) {
    Random r(9);
    for (int i = 0; i < 5000; ++i) {
        const float f = r.range(-0.5f, 0.25f);
        ASSERT_GE(f, -0.5f);
        ASSERT_LE(f, 0.25f);
        const Vec2 p = r.insideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    }
}

} // namespace
} // namespace sky
