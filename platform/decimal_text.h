// Decimal texts of floating-point numbers, exact both ways, on the C
// library's correctly rounded printf and strtod. They take the place of the
// floating-point std::to_chars and std::from_chars, whose tables would
// otherwise make up a fifth of the executable; the results are the same.
// Independent of the locale: no decimal point ever reaches the C library.
#pragma once

#include <string>
#include <string_view>

// The shortest digits that read back as the same double: value =
// 0.d1d2…dk × 10^pointPosition, with k as small as possible and, among the
// k-digit numbers that read back, the one nearest the value; no trailing
// zeros. For finite values above 0 only (what std::to_chars writes in its
// shortest form).
struct ShortestDecimal {
    std::string digits;
    int pointPosition = 0;
};
ShortestDecimal ShortestDigits(double value);

enum class DecimalRead { ok, outOfRange, invalid };

// Reads the whole text as std::from_chars in chars_format::general does:
// an optional "-", digits with an optional decimal point (at least one
// digit), an optional exponent ("e" or "E", an optional sign, digits).
// The nearest value of the type, rounded once. outOfRange, with `value`
// unchanged, when a number other than 0 becomes 0 or infinite in the type;
// invalid, also with `value` unchanged, for any other text.
DecimalRead ReadDecimal(std::string_view text, double& value);
DecimalRead ReadDecimal(std::string_view text, float& value);
