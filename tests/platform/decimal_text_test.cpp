// The decimal texts against the C++ library's own std::to_chars and
// std::from_chars, which they stand in for: every answer must be the same.
#include "platform/decimal_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// What std::to_chars's shortest scientific form says, as digits and point.
ShortestDecimal LibraryShortest(double value) {
    // Scientific to_chars without a precision gives the shortest text that reads back to the same
    // double; 64 characters is ample for it.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string sci(text, result.ptr);
    ShortestDecimal expected;
    const size_t e = sci.find('e');
    // For example, 123.456 becomes "1.23456e+02": the digits before 'e' without the point,
    // "123456", with pointPosition 2 + 1 = 3.
    for (size_t i = 0; i < e; ++i) {
        if (sci[i] != '.') expected.digits += sci[i];
    }
    // std::stoi accepts the "+02" and "-07" exponent forms.
    expected.pointPosition = std::stoi(sci.substr(e + 1)) + 1;
    return expected;
}

void ExpectSameShortest(double value) {
    const ShortestDecimal expected = LibraryShortest(value);
    const ShortestDecimal actual = ShortestDigits(value);
    // On a mismatch, the value's raw bits are printed so the exact double can be rebuilt.
    EXPECT_EQ(actual.digits, expected.digits) << std::bit_cast<uint64_t>(value);
    EXPECT_EQ(actual.pointPosition, expected.pointPosition) << std::bit_cast<uint64_t>(value);
}

TEST(DecimalText, ShortestDigitsAsTheLibraryWritesThem) {
    // The values include boundaries: denorm_min and 2.5e-324, which rounds up to it; the largest
    // and smallest normal doubles; and 9007199254740993.0, that is 2^53 + 1, which the literal
    // itself rounds to 2^53.
    const double table[] = {1,
                            1.5,
                            0.1,
                            0.1 + 0.2,
                            123.456,
                            100,
                            1e21,
                            1e22,
                            1e23,
                            5e-324,
                            1e-7,
                            9.5,
                            0.95,
                            9.995,
                            1e15,
                            999999999999999.9,
                            2.5e-324,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            9007199254740993.0,
                            0.3};
    for (double v : table) ExpectSameShortest(v);
    // Every power of two: there the values that read back lie unevenly
    // around the number, and the nearest digits may not be the answer.
    for (int e = -1074; e <= 1023; ++e) ExpectSameShortest(std::ldexp(1.0, e));
    // Numbers just beside powers of ten and of two.
    for (int e = -300; e <= 300; e += 7) {
        const double p = std::pow(10.0, e);
        ExpectSameShortest(p);
        // nextafter toward 0 and toward HUGE_VAL gives the doubles one step below and one step
        // above p.
        ExpectSameShortest(std::nextafter(p, 0.0));
        ExpectSameShortest(std::nextafter(p, HUGE_VAL));
    }
    // The steps start in the subnormals at 2^-1060, with the neighbour just below each power of
    // two.
    for (int e = -1060; e <= 1023; e += 13) ExpectSameShortest(std::nextafter(std::ldexp(1.0, e), 0.0));
}

TEST(DecimalText, ShortestDigitsOfRandomDoubles) {
    // A fixed seed makes each run draw the same values.
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 4000; ++i) {
        // Masking clears only the sign bit, so infinities, NaNs and zero can be drawn and are
        // skipped next.
        double v = std::bit_cast<double>(random() & 0x7FFFFFFFFFFFFFFFull);  // every exponent, subnormals too
        if (!std::isfinite(v) || v == 0) continue;
        ExpectSameShortest(v);
        // Short decimals, the numbers people type.
        ExpectSameShortest(
            static_cast<double>(random() % 100000) / std::pow(10.0, static_cast<int>(random() % 8)) + 1e-9);
        // These values run from 0.001 to 1.0 in steps of 0.001.
        ExpectSameShortest(static_cast<double>(random() % 1000 + 1) / 1000.0);
    }
}

template <class T>
void ExpectSameRead(const std::string& text) {
    // Both outputs start at 7 so that a failed read can be seen to leave its target untouched.
    T expected = T(7);
    const auto library = std::from_chars(text.data(), text.data() + text.size(), expected);
    DecimalRead expectedResult = DecimalRead::ok;
    // Text left after the number makes the whole text invalid; for example, from_chars reads the 1
    // of "1x" and stops at 'x'.
    if (library.ec == std::errc::invalid_argument || library.ptr != text.data() + text.size()) {
        expectedResult = DecimalRead::invalid;
    } else if (library.ec == std::errc::result_out_of_range) {
        expectedResult = DecimalRead::outOfRange;
    }
    T actual = T(7);
    EXPECT_EQ(ReadDecimal(text, actual), expectedResult) << text;
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    if (expectedResult == DecimalRead::ok) {
        EXPECT_EQ(std::bit_cast<Bits>(actual), std::bit_cast<Bits>(expected)) << text;
    } else {
        EXPECT_EQ(actual, T(7)) << text << ": changed on failure";
    }
}

void ExpectSameReadBoth(const std::string& text) {
    ExpectSameRead<double>(text);
    ExpectSameRead<float>(text);
}

TEST(DecimalText, ReadsAsTheLibraryReads) {
    // 1 + 2^-53: halfway between 1 and the next double, written out exactly.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    // Among the invalid cases, from_chars rejects "+1" and " 1" outright, and stops after the
    // leading digit of "0x10", "1e" and "1,5".
    const std::string cases[] = {
        "0",
        "-0",
        "0.0",
        "00012",
        "1",
        "-1",
        "5.",
        ".5",
        "-.5",
        "0.9",
        "1e3",
        "1E3",
        "1e+3",
        "1e-3",
        "123.456e-2",
        "0.30000000000000004",
        "1e400",
        "-1e400",
        "1e-400",
        "-1e-400",
        "2.5e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "4.9406564584124654e-324",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.797693134862315807e308",
        "3.4028235e38",
        "3.4028236e38",
        "1e39",
        "1e-46",
        "1.4e-45",
        "7e-46",
        "0e999999999999",
        "1e999999999999",
        "1e-999999999999",
        "0.000000000000000000001e21",
        halfway,
        halfway + std::string(900, '0'),
        halfway + std::string(900, '0') + "1",
        "0." + std::string(400, '0') + "1e400",
        std::string(400, '9') + "e-400",
        std::string(1000, '1'),
        // Not numbers, or not wholly.
        "",
        "-",
        ".",
        "-.",
        "e5",
        "1e",
        "1e+",
        "1e-",
        "+1",
        " 1",
        "1 ",
        "1x",
        "1.2.3",
        "--1",
        "0x10",
        "1,5",
    };
    for (const std::string& text : cases) ExpectSameReadBoth(text);
    // Beside every power of two, where a reading that is a step off shows.
    for (int e = -1074; e <= 1023; ++e) {
        // Exponents from -1074 to 1023 reach every power of two a double holds, from the smallest
        // subnormal up.
        const double p = std::ldexp(1.0, e);
        for (const double v : {std::nextafter(p, 0.0), p, std::nextafter(p, HUGE_VAL)}) {
            char text[64];
            // Precisions of 14, 15 and 16 give 15, 16 and 17 significant digits; the shorter texts
            // can fall between neighbouring doubles.
            for (int precision : {14, 15, 16}) {
                const auto end =
                    std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, precision).ptr;
                ExpectSameReadBoth(std::string(text, end));
            }
        }
    }
    // Only decimal digits are numbers here.
    for (const char* text : {"inf", "-infinity", "nan", "NAN(1)"}) {
        double value = 7;
        EXPECT_EQ(ReadDecimal(text, value), DecimalRead::invalid) << text;
        EXPECT_EQ(value, 7);
    }
}

TEST(DecimalText, ReadsRandomNumbersAsTheLibraryReads) {
    std::mt19937_64 random(1214);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(random() & 0x7FFFFFFFFFFFFFFFull);
        // Unlike the shortest-digit test, zero is kept here.
        if (!std::isfinite(v)) continue;
        char text[64];
        // The shortest text, and one with 17 and 25 digits (the latter
        // rounding mid-way between doubles more often).
        for (int precision : {-1, 16, 24}) {
            // Without a format, to_chars writes the shortest round-trip text in fixed or
            // scientific form, whichever is shorter; precisions 16 and 24 give 17 and 25
            // significant digits.
            const auto end = precision < 0 ? std::to_chars(text, text + sizeof text, v).ptr
                                           : std::to_chars(text, text + sizeof text, v,
                                                           std::chars_format::scientific, precision)
                                                 .ptr;
            ExpectSameReadBoth(std::string(text, end));
        }
    }
}

}  // namespace
