/*
 * Feeds RepeatGuard hand-picked millisecond times instead of a clock, to pin the edges of its span
 * and its bound.
 */
#include "base/repeatguard.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

TEST(RepeatGuard, AKeyPassesOnceWithinItsSpan)
{
    RepeatGuard guard(600000);
    EXPECT_TRUE(guard.pass("DL1ABC 20 CW", 0));
    EXPECT_FALSE(guard.pass("DL1ABC 20 CW", 1));
    EXPECT_TRUE(guard.pass("DL1ABC 40 CW", 1));  // another key
    // The refusal at 1 did not restart the span, which runs from 0 and ends exactly at 600000.
    EXPECT_FALSE(guard.pass("DL1ABC 20 CW", 599999));
    EXPECT_TRUE(guard.pass("DL1ABC 20 CW", 600000));
    EXPECT_FALSE(guard.pass("DL1ABC 20 CW", 600001));  // its span starts again
}

TEST(RepeatGuard, KeysWhoseSpanEndedAreForgotten)
{
    RepeatGuard guard(1000);
    for (int i = 0; i < 100; ++i)
        guard.pass("K" + std::to_string(i), i);
    EXPECT_EQ(guard.size(), 100u);
    // At 5000 even the last key, passed at 99, is past 99 + 1000, so only "late" stays.
    guard.pass("late", 5000);
    EXPECT_EQ(guard.size(), 1u);
}

TEST(RepeatGuard, PastItsBoundTheOldestKeyIsForgottenFirst)
{
    RepeatGuard guard(1000000, 3);
    guard.pass("a", 0);
    guard.pass("b", 1);
    guard.pass("c", 2);
    guard.pass("d", 3);
    EXPECT_EQ(guard.size(), 3u);
    // Passing d dropped a; this pass drops b in turn, leaving c, d and a.
    EXPECT_TRUE(guard.pass("a", 4));   // forgotten: passes again
    EXPECT_FALSE(guard.pass("d", 5));  // kept
    EXPECT_LE(guard.size(), 3u);
}

}  // namespace
}  // namespace korvane
