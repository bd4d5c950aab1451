#include "platform/decimal_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Significant digits passed on to strtod at most. A double's halfway points
// need no more than 767 of them, so the digits beyond matter only as "zero
// or not", which one sticky '1' in their place keeps.
constexpr size_t kMaxSignificantDigits = 800;

// "digits" × 10^exponent as the C library's number text. No decimal point,
// so the locale's choice of one does not matter.
std::string ScientificText(std::string_view digits, long long exponent) {
    char tail[32];
    std::snprintf(tail, sizeof tail, "e%lld", exponent);
    std::string text(digits);
    text += tail;
    return text;
}

template <class T>
T ParseWithC(const std::string& text);

template <>
double ParseWithC<double>(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

template <>
float ParseWithC<float>(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

bool ReadsBackAs(std::string_view digits, int pointPosition, double value) {
    const double read = ParseWithC<double>(
        ScientificText(digits, static_cast<long long>(pointPosition) - static_cast<long long>(digits.size())));
    return std::memcmp(&read, &value, sizeof read) == 0;
}

// The k-digit number next to `digits` (k digits, the first not 0) upwards
// or downwards, with its point position, trailing zeros dropped.
void StepToNeighbour(std::string& digits, int& pointPosition, bool up) {
    size_t i = digits.size();
    if (up) {
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {  // 99…9 → 100…0
            digits.insert(digits.begin(), '1');
            ++pointPosition;
        } else {
            ++digits[i - 1];
        }
    } else {
        while (i > 0 && digits[i - 1] == '0') digits[--i] = '9';
        if (i == 1 && digits[0] == '1') {  // 10…0 → 99…9, one place lower
            digits[0] = '9';
            --pointPosition;
        } else {
            --digits[i - 1];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

template <class T>
DecimalRead Read(std::string_view text, T& value) {
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    // The significant digits, leading zeros dropped, and how far the point
    // stands from their end.
    std::string digits;
    long long exponent = 0;
    bool anyDigit = false;
    bool sticky = false;  // a non-zero digit beyond kMaxSignificantDigits
    auto take = [&](char c, bool fraction) {
        anyDigit = true;
        if (digits.empty() && c == '0') {
            if (fraction) --exponent;
            return;
        }
        if (digits.size() < kMaxSignificantDigits) {
            digits += c;
            if (fraction) --exponent;
        } else {
            sticky = sticky || c != '0';
            if (!fraction) ++exponent;
        }
    };
    for (; i < text.size() && IsDigit(text[i]); ++i) take(text[i], false);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) take(text[i], true);
    }
    if (!anyDigit) return DecimalRead::invalid;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
        if (i == text.size() || !IsDigit(text[i])) return DecimalRead::invalid;
        long long written = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            if (written < 1'000'000'000) written = written * 10 + (text[i] - '0');  // far beyond any type
        }
        exponent += exponentNegative ? -written : written;
    }
    if (i != text.size()) return DecimalRead::invalid;

    if (digits.empty()) {
        value = negative ? -T(0) : T(0);
        return DecimalRead::ok;
    }
    if (sticky) {
        digits += '1';
        --exponent;
    }
    const T read = ParseWithC<T>(ScientificText(digits, exponent));
    if (read == 0 || std::isinf(read)) return DecimalRead::outOfRange;
    value = negative ? -read : read;
    return DecimalRead::ok;
}

}  // namespace

ShortestDecimal ShortestDigits(double value) {
    // The correctly rounded k-digit number for k = 1, 2, …: the first that
    // reads back is the answer. Where the interval that reads back lies
    // unevenly around the value (at powers of two), the k-digit number on
    // its wider side may read back when the nearer one does not; the
    // neighbours are tried for that. 17 digits always read back.
    ShortestDecimal result;
    for (int precision = 1; precision <= 17; ++precision) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", precision - 1, value);  // "d.ddde±x"
        std::string digits;
        const char* p = text;
        for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
            if (IsDigit(*p)) digits += *p;
        }
        const int pointPosition = (*p != '\0' ? std::atoi(p + 1) : 0) + 1;
        std::string nearest = digits;
        while (nearest.size() > 1 && nearest.back() == '0') nearest.pop_back();
        if (ReadsBackAs(nearest, pointPosition, value) || precision == 17) {
            result.digits = nearest;
            result.pointPosition = pointPosition;
            return result;
        }
        for (const bool up : {true, false}) {
            std::string other = digits;
            int otherPoint = pointPosition;
            StepToNeighbour(other, otherPoint, up);
            if (ReadsBackAs(other, otherPoint, value)) {
                result.digits = other;
                result.pointPosition = otherPoint;
                return result;
            }
        }
    }
    return result;
}

DecimalRead ReadDecimal(std::string_view text, double& value) { return Read(text, value); }

DecimalRead ReadDecimal(std::string_view text, float& value) { return Read(text, value); }
