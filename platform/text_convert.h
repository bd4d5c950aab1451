// The program's conversions between the texts of its edit boxes and numbers.
// An edit box may hold anything the author typed, so none of these fails:
// a text that does not start with a number gives 0, as the author of a
// script would expect from the target dialects themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The text without the spaces, tabs, CR and LF at both ends.
std::string_view Trim(std::string_view text);

// Integer of a text: an optional sign and the decimal digits that follow it,
// read from the first character; whatever comes after the digits is ignored
// ("10.7" gives 10, "12px" gives 12). No digits at the start ("", "-", "a1",
// " 12") gives 0; callers that accept spaces trim first. Values beyond the
// 32-bit range stop at its ends.
std::int32_t TextToInt(std::string_view text);

// Number of a text: the longest decimal number at its start, an optional
// sign, digits with an optional decimal point (".5" and "5." count) and an
// optional exponent ("1e3"). Always with "." as the decimal point, whatever
// the system's locale says. Otherwise 0. Too large values stop at the
// largest finite double, too small ones become 0.
double TextToNumber(std::string_view text);

// As TextToNumber, but the nearest single-precision value of the text
// (the plug-in's similarity is read that way before it is passed on as a
// double, so "0.9" arrives as 0.89999997615814209).
float TextToFloat(std::string_view text);

// Characters of the number TextToNumber reads at the start of a text, its
// sign included; 0 when the text starts with no number. A text is one
// number, nothing else, when this is its whole length.
size_t NumberLength(std::string_view text);

// A floating-point value made an integer by truncation toward zero; values
// beyond the 32-bit range stop at its ends, NaN gives 0.
std::int32_t TruncateToInt32(double value);
