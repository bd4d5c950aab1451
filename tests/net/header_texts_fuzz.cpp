// Feeds arbitrary bytes (response headers, cookie texts, delimiters) to the
// header and cookie routines: they must not crash, and what they return must
// keep the shape the request code relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/header_texts.h"
#include "net/http_text.h"

namespace {

// Aborting, rather than returning, is what makes the fuzzing engine report the input as a crash
// and keep it.
void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Cuts the input into parts at the byte 0x01, so one input carries a text
// and its delimiters.
std::vector<std::string> Parts(std::string_view data) {
    std::vector<std::string> parts;
    size_t from = 0;
    // Always yields exactly three strings: resize fills missing parts with empty ones, and bytes
    // after a third 0x01 are dropped, so "a\x01b" gives {"a", "b", ""}.
    while (parts.size() < 3) {
        size_t at = data.find('\x01', from);
        // When no 0x01 is left, at is npos, and a length of npos takes the rest of the input.
        parts.emplace_back(data.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) {
            break;
        }
        from = at + 1;
    }
    parts.resize(3);
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts = Parts(input);
    const std::string& text = parts[0];
    // The first byte read as signed gives starts from -128 to 127, so both the forward and the
    // backward searches get exercised.
    int start = size > 0 ? static_cast<int8_t>(data[0]) : 0;

    std::vector<std::string> units;
    int count = SplitCharacters(input, units);
    Check(count == static_cast<int>(units.size()));
    std::string joined;
    for (const std::string& unit : units) {
        Check(!unit.empty() && unit.size() <= 4);
        joined += unit;
    }
    // The units, each 1 to 4 bytes, must rejoin to the exact input, so no byte is lost, doubled or
    // reordered.
    Check(joined == input);

    std::string normalised = NormaliseHeaderNames(input);
    Check(normalised.size() <= input.size());
    Check(!normalised.starts_with("\r\n") && !normalised.ends_with("\r\n"));

    for (bool ignoreCase : {false, true}) {
        std::string before = TextBefore(text, parts[1], start, ignoreCase);
        Check(std::string_view(text).starts_with(before));
        std::string between = TextBetween(text, parts[1], parts[2], start, ignoreCase);
        Check(between.empty() || text.find(between) != std::string::npos);
    }

    std::string cookies = CollectResponseCookies(input);
    Check(!cookies.starts_with(' ') && !cookies.ends_with(' '));

    std::string oldCookies = parts[0];
    std::string newCookies = parts[1];
    std::string merged = MergeCookies(oldCookies, newCookies);
    // MergeCookies also writes its result into oldCookies, so the two must agree.
    Check(merged == oldCookies);
    Check(!merged.starts_with(' ') && !merged.ends_with(' '));

    // The result is discarded; this call only has to run without crashing.
    RemoveDuplicateItems(text, parts[1], kSplitAtSeparator);
    Check(RemoveDuplicateItems(input, "", kSplitIntoCharacters).size() <= input.size());

    for (const HeaderField& field : HeaderFieldsToSend(input)) {
        Check(!field.name.empty());
    }
    // Every three bytes or fewer give four characters, so 4 bytes give (4 + 2) / 3 * 4 = 8.
    Check(Base64Encode(input).size() == (size + 2) / 3 * 4);
    return 0;
}
