// Throws arbitrary template texts at the parser, the expansion and the line
// reader, and checks what the template window and the paste rely on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "templates/template_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first byte picks the kind and the switch; a NUL splits template and line.
    if (input.empty()) return 0;
    const CodeKind kind = (input[0] & 1) ? CodeKind::Picture : CodeKind::MultiPoint;
    const bool hasReturn = (input[0] & 2) != 0;
    const std::string_view rest = input.substr(1);
    const size_t split = rest.find('\0');
    const std::string text = NormaliseTemplateText(rest.substr(0, split));
    const std::string_view line =
        split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);

    if (NormaliseTemplateText(text) != text) std::abort();
    const ParsedTemplate parsed = ParseTemplate(text, kind);
    if (parsed.error) {
        if (!parsed.pieces.empty() || parsed.error->line < 1 || parsed.error->column < 1) std::abort();
        return 0;
    }
    ActiveCodeSettings active;
    active.hasReturn = hasReturn;
    active.returnName = "ret";
    active.objectName = "dm";
    active.returnX = "x";
    active.returnY = "y";
    CodeLineValues values;
    values.kind = kind;
    values.range = "1,2,3,4";
    values.x1 = "1";
    values.y1 = "2";
    values.x2 = "3";
    values.y2 = "4";
    values.firstColour = "FF0000";
    values.offsetColours = "1|-1|00FF00";
    values.picture = "p.bmp";
    values.delta = "101010";
    values.similarity = "0.9";
    values.direction = "0";
    const std::string written = ExpandTemplate(parsed.pieces, active, values);
    // A bare LF never reaches the clipboard.
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '\n' && (i == 0 || written[i - 1] != '\r')) std::abort();
    }
    if (const auto back = ReadBackLine(line, parsed.pieces, kind, hasReturn)) {
        if (!IsReadableTemplate(parsed.pieces, kind, hasReturn)) std::abort();
        if (std::count(back->range.begin(), back->range.end(), ',') != 3) std::abort();
    }
    (void)ReadBackLine(written, parsed.pieces, kind, hasReturn);
    return 0;
}
