// The decimal texts against the C++ library's std::from_chars and
// std::to_chars on any input: the same answers, or the fuzzer stops.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/decimal_text.h"

namespace {

template <class T>
void CheckRead(std::string_view text) {
    // The library also reads "inf" and "nan", which are no numbers here.
    if (text.find_first_of("iInN") != std::string_view::npos) return;
    T expected = T(7);
    const auto library = std::from_chars(text.data(), text.data() + text.size(), expected);
    DecimalRead expectedResult = DecimalRead::ok;
    if (library.ec == std::errc::invalid_argument || library.ptr != text.data() + text.size()) {
        expectedResult = DecimalRead::invalid;
    } else if (library.ec == std::errc::result_out_of_range) {
        expectedResult = DecimalRead::outOfRange;
    }
    T actual = T(7);
    if (ReadDecimal(text, actual) != expectedResult) std::abort();
    // Unchanged on failure; the library may have read a number at the start.
    const T wanted = expectedResult == DecimalRead::ok ? expected : T(7);
    if (std::memcmp(&actual, &wanted, sizeof(T)) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckRead<double>(text);
    CheckRead<float>(text);

    if (size >= 8) {
        uint64_t bits;
        std::memcpy(&bits, data, 8);
        const double value = std::fabs(std::bit_cast<double>(bits));
        if (std::isfinite(value) && value != 0) {
            char sci[64];
            const auto end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
            const std::string_view expected(sci, static_cast<size_t>(end - sci));
            const ShortestDecimal shortest = ShortestDigits(value);
            std::string written(1, shortest.digits[0]);
            if (shortest.digits.size() > 1) written += "." + shortest.digits.substr(1);
            const int exponent = shortest.pointPosition - 1;
            written += exponent < 0 ? "e-" : "e+";
            if (std::abs(exponent) < 10) written += '0';
            written += std::to_string(std::abs(exponent));
            if (written != expected) std::abort();
        }
    }
    return 0;
}
