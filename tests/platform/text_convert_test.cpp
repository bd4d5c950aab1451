/*
 * Pins down the text-to-number helpers. Each reads only a prefix of its text, never skips leading
 * blanks, and stops at the range of its type instead of overflowing or giving infinity.
 */
#include "platform/text_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Only an optional sign and the digits right after it count, so "10.7" gives 10 and "1e3" gives 1.
// Values beyond the int32 range stick at its limits.
TEST(TextToInt, ReadsSignAndLeadingDigitsOnly) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+8", 8},
        {"10.7", 10},
        {"-10.7", -10},
        {"12px", 12},
        {"007", 7},
        {"-", 0},
        {"+", 0},
        {"abc", 0},
        {" 12", 0},
        {"--3", 0},
        {".5", 0},
        {"1e3", 1},
        {"0x1F", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-99999999999999999999", std::numeric_limits<std::int32_t>::min()},
        {"１２", 0},  // full-width digits are not digits
    };
    for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << '"' << c.text << '"';
}

// An exponent letter counts only with digits after it, so "2e+" reads as 2. Overflow, even from
// 0.0001e400, gives the largest finite double, and underflow gives 0.
TEST(TextToNumber, ReadsTheLongestDecimalNumberAtTheStart) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"", 0},
        {"0.9", 0.9},
        {"-2.5", -2.5},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"2e", 2},
        {"2e+", 2},
        {"2ex", 2},
        {"10.7px", 10.7},
        {"1.2.3", 1.2},
        {".", 0},
        {"-.", 0},
        {"e5", 0},
        {"abc", 0},
        {" 1", 0},
        {"inf", 0},
        {"nan", 0},
        {"0x10", 0},
        {"1e400", std::numeric_limits<double>::max()},
        {"-1e400", -std::numeric_limits<double>::max()},
        {"0.0001e400", std::numeric_limits<double>::max()},
        {"1e-400", 0},
        {"1000e-400", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToNumber(c.text), c.expected) << '"' << c.text << '"';
}

// The result equals 0.9f, which differs from the double 0.9. 1e39 is beyond float's range and
// saturates at float's largest finite value.
TEST(TextToFloat, GivesTheNearestSinglePrecisionValue) {
    EXPECT_EQ(static_cast<double>(TextToFloat("0.9")), static_cast<double>(0.9f));
    EXPECT_NE(static_cast<double>(TextToFloat("0.9")), 0.9);
    EXPECT_EQ(TextToFloat("1"), 1.0f);
    EXPECT_EQ(TextToFloat(""), 0.0f);
    EXPECT_EQ(TextToFloat("x"), 0.0f);
    EXPECT_EQ(TextToFloat("1e39"), std::numeric_limits<float>::max());
    EXPECT_EQ(TextToFloat("-1e39"), -std::numeric_limits<float>::max());
    EXPECT_EQ(TextToFloat("1e-50"), 0.0f);
}

// NaN gives 0, infinity gives the int32 maximum, and 2147483647.9 truncates to that same maximum.
TEST(TruncateToInt32, TruncatesTowardZeroAndStopsAtTheRange) {
    struct Case {
        double value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {10.7, 10},
        {-10.7, -10},
        {0.99, 0},
        {-0.99, 0},
        {1e12, 2147483647},
        {-1e12, std::numeric_limits<std::int32_t>::min()},
        {2147483647.9, 2147483647},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

TEST(Trim, DropsBlanksAtBothEndsOnly) {
    EXPECT_EQ(Trim("  12 \t\r\n"), "12");
    EXPECT_EQ(Trim("a b"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(TextToInt(Trim(" 12 ")), 12);
}

}  // namespace
