#include "platform/decimal_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Significant digits passed on to strtod at most. A double's halfway points
// need no more than 767 of them, so the digits beyond matter only as "zero
// or not", which one sticky '1' in their place keeps.
constexpr size_t kMaxSignificantDigits = 800;

// Unsigned integers of any length, just what the exact comparisons below
// need: little-endian 32-bit limbs.
class BigInt {
public:
    explicit BigInt(uint64_t value) {
        limbs_.push_back(static_cast<uint32_t>(value));
        limbs_.push_back(static_cast<uint32_t>(value >> 32));
        Trim();
    }
    static BigInt FromDigits(std::string_view digits) {
        BigInt result(0);
        for (char c : digits) result.MultiplyAdd(10, static_cast<uint32_t>(c - '0'));
        return result;
    }
    void MultiplyAdd(uint32_t factor, uint32_t add) {
        uint64_t carry = add;
        for (uint32_t& limb : limbs_) {
            const uint64_t product = uint64_t{limb} * factor + carry;
            limb = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<uint32_t>(carry));
        Trim();
    }
    void MultiplyByPowerOf5(long long n) {
        constexpr uint32_t kFive13 = 1220703125;  // 5^13
        for (; n >= 13; n -= 13) MultiplyAdd(kFive13, 0);
        for (; n > 0; --n) MultiplyAdd(5, 0);
    }
    void ShiftLeft(long long bits) {
        if (bits <= 0) return;
        limbs_.insert(limbs_.begin(), static_cast<size_t>(bits / 32), 0u);
        const int rest = static_cast<int>(bits % 32);
        if (rest != 0) {
            uint32_t carry = 0;
            for (uint32_t& limb : limbs_) {
                const uint32_t next = limb >> (32 - rest);
                limb = (limb << rest) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        Trim();
    }
    friend int Compare(const BigInt& a, const BigInt& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<uint32_t> limbs_;
};

// The sign of digits × 10^q − k × 2^s, exactly.
int CompareDecimalWithBinary(std::string_view digits, long long q, uint64_t k, long long s) {
    BigInt left = BigInt::FromDigits(digits);
    BigInt right(k);
    // digits × 5^q × 2^q against k × 2^s: the fives go to the side where
    // they are a whole number, then the twos.
    if (q >= 0) {
        left.MultiplyByPowerOf5(q);
    } else {
        right.MultiplyByPowerOf5(-q);
    }
    if (q > s) {
        left.ShiftLeft(q - s);
    } else {
        right.ShiftLeft(s - q);
    }
    return Compare(left, right);
}

// The bit layout of a binary floating-point type.
template <class T>
struct Layout;
template <>
struct Layout<double> {
    using Bits = uint64_t;
    static constexpr int kFractionBits = 52;
    static constexpr int kMinExponent = -1074;  // of the smallest subnormal
};
template <>
struct Layout<float> {
    using Bits = uint32_t;
    static constexpr int kFractionBits = 23;
    static constexpr int kMinExponent = -149;
};

// A positive value's bits as m × 2^e; the bits of infinity give the power of
// two just beyond the largest finite value, where rounding ends.
template <class T>
void Decompose(typename Layout<T>::Bits bits, uint64_t& m, long long& e) {
    using L = Layout<T>;
    const uint64_t biased = uint64_t{bits} >> L::kFractionBits;
    m = uint64_t{bits} & ((uint64_t{1} << L::kFractionBits) - 1);
    if (biased != 0) m |= uint64_t{1} << L::kFractionBits;
    e = static_cast<long long>(biased == 0 ? 1 : biased) - 1 + L::kMinExponent;
}

// The point half-way between the positive values with bits `lower` and
// lower + 1, as k × 2^s.
template <class T>
void Midpoint(typename Layout<T>::Bits lower, uint64_t& k, long long& s) {
    uint64_t m1 = 0, m2 = 0;
    long long e1 = 0, e2 = 0;
    Decompose<T>(lower, m1, e1);
    Decompose<T>(lower + 1, m2, e2);
    const long long e = e1 < e2 ? e1 : e2;
    k = (m1 << (e1 - e)) + (m2 << (e2 - e));
    s = e - 1;
}

// Where digits × 10^q lies against the values that round to the positive
// value with bits `bits` (0 and infinity included): -1 below them, 0 among
// them, 1 above. Ties go to the even value, infinity counting as even.
template <class T>
int PlaceAgainstRounding(std::string_view digits, long long q, typename Layout<T>::Bits bits) {
    using Bits = typename Layout<T>::Bits;
    const bool even = (bits & 1) == 0;
    const Bits infinity = std::bit_cast<Bits>(std::numeric_limits<T>::infinity());
    uint64_t k = 0;
    long long s = 0;
    if (bits != 0) {
        Midpoint<T>(bits - 1, k, s);
        const int low = CompareDecimalWithBinary(digits, q, k, s);
        if (low < 0 || (low == 0 && !even)) return -1;
    }
    if (bits != infinity) {
        Midpoint<T>(bits, k, s);
        const int high = CompareDecimalWithBinary(digits, q, k, s);
        if (high > 0 || (high == 0 && !even)) return 1;
    }
    return 0;
}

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
    const long long q = static_cast<long long>(pointPosition) - static_cast<long long>(digits.size());
    return PlaceAgainstRounding<double>(digits, q, std::bit_cast<uint64_t>(value)) == 0;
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
    // Far beyond either end of both types: no need to look closer.
    const long long magnitude = exponent + static_cast<long long>(digits.size());  // value < 10^magnitude
    if (magnitude > 310 || magnitude < -330) return DecimalRead::outOfRange;
    // The C library's reading is at most a step off (MinGW's strtod rounds
    // some numbers just below a power of two up to it); the exact
    // comparison with the rounding bounds moves it to the right value.
    using Bits = typename Layout<T>::Bits;
    Bits bits = std::bit_cast<Bits>(std::fabs(ParseWithC<T>(ScientificText(digits, exponent))));
    for (int place; (place = PlaceAgainstRounding<T>(digits, exponent, bits)) != 0;) bits += place;
    const T read = std::bit_cast<T>(bits);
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
