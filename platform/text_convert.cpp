#include "platform/text_convert.h"

#include <cmath>
#include <limits>

#include "platform/decimal_text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The decimal number at the start of a text, split into its sign and the
// unsigned part that ReadDecimal reads (it takes no leading '+').
struct NumberPrefix {
    bool negative = false;
    std::string_view body;       // empty when the text starts with no number
    long long leadExponent = 0;  // decimal exponent of the first non-zero digit
};

long long SaturatingExponent(std::string_view digits, bool negative) {
    constexpr long long kCap = 1000000;  // far beyond any double's exponent
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > kCap) {
            value = kCap;
            break;
        }
    }
    return negative ? -value : value;
}

NumberPrefix ScanNumber(std::string_view text) {
    NumberPrefix prefix;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        prefix.negative = text[i] == '-';
        ++i;
    }
    const size_t start = i;
    const size_t intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const size_t intEnd = i;
    size_t fracStart = i, fracEnd = i;
    if (i < text.size() && text[i] == '.') {
        fracStart = ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        fracEnd = i;
    }
    if (intEnd == intStart && fracEnd == fracStart) return prefix;  // "", "-", ".", "e5"
    size_t end = i;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        const size_t expStart = j;
        while (j < text.size() && IsDigit(text[j])) ++j;
        if (j > expStart) {  // "2e" and "2e+" are the number 2 and some text
            exponent = SaturatingExponent(text.substr(expStart, j - expStart), expNegative);
            end = j;
        }
    }
    prefix.body = text.substr(start, end - start);

    // Only needed to tell an overflow from an underflow when the value does
    // not fit the target type.
    long long lead = 0;
    bool found = false;
    for (size_t k = intStart; k < intEnd && !found; ++k) {
        if (text[k] != '0') {
            lead = static_cast<long long>(intEnd - k) - 1;
            found = true;
        }
    }
    for (size_t k = fracStart; k < fracEnd && !found; ++k) {
        if (text[k] != '0') {
            lead = -static_cast<long long>(k - fracStart) - 1;
            found = true;
        }
    }
    prefix.leadExponent = lead + exponent;
    return prefix;
}

template <class T>
T ParseNumber(std::string_view text) {
    const NumberPrefix prefix = ScanNumber(text);
    if (prefix.body.empty()) return 0;
    T value = 0;
    const DecimalRead result = ReadDecimal(prefix.body, value);
    if (result == DecimalRead::outOfRange) {
        value = prefix.leadExponent >= 0 ? std::numeric_limits<T>::max() : T(0);
    } else if (result != DecimalRead::ok) {
        value = 0;
    }
    return prefix.negative ? -value : value;
}

}  // namespace

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::int32_t TextToInt(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that INT32_MIN itself fits.
    constexpr long long kMin = std::numeric_limits<std::int32_t>::min();
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 - (text[i] - '0');
        if (value < kMin) value = kMin;  // keeps reading the digits, stays at the end of the range
    }
    if (!negative) {
        value = -value;
        if (value > std::numeric_limits<std::int32_t>::max())
            value = std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

double TextToNumber(std::string_view text) { return ParseNumber<double>(text); }

float TextToFloat(std::string_view text) { return ParseNumber<float>(text); }

size_t NumberLength(std::string_view text) {
    const NumberPrefix prefix = ScanNumber(text);
    if (prefix.body.empty()) return 0;
    return static_cast<size_t>(prefix.body.data() + prefix.body.size() - text.data());
}

std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);  // the conversion itself truncates toward zero
}
