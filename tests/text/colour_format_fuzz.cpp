// Any text as a colour format: parsing never crashes; a text that parses has
// one to ten colours, writes back to a text that parses to the same format,
// and a refused text always gets a message.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/colour_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ColourFormatResult result = ParseColourFormat(text);
    if (!result.format) {
        if (result.message.empty()) std::abort();
        return 0;
    }
    const ColourFormat& format = *result.format;
    if (format.colours.empty() || format.colours.size() > kMaxFormatColours) std::abort();
    const ColourFormatResult again = ParseColourFormat(FormatColourFormat(format));
    if (!again.format || !(*again.format == format)) std::abort();
    for (uint32_t pixel : {0x000000u, 0xFFFFFFu, 0x808080u, 0x123456u}) IsTextPixel(format, pixel);
    return 0;
}
