// Throws arbitrary edit-box texts at the text conversions, the list and tag
// parsers and the picture-name check, and checks the invariants the pages rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "colour/code_gen.h"
#include "colour/colour_table.h"
#include "platform/text_convert.h"
#include "imagesearch/image_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view wraps the raw fuzz bytes as they are, with no terminator and possibly with embedded
    // zero bytes or invalid UTF-8, so every function below sees arbitrary text.
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    (void)TextToInt(text);
    (void)TruncateToInt32(TextToNumber(text));
    (void)TextToFloat(text);
    (void)Trim(text);

    // Every piece that SplitNonEmpty returns must be non-empty and must not contain the separator.
    for (const std::string& part : SplitNonEmpty(text, ",")) {
        if (part.empty() || part.find(',') != std::string::npos) std::abort();
    }
    std::string colour(text);
    // The returned text must equal colour as colour stands after the call, and for six-character
    // input a second swap must give back the original text.
    const std::string swapped = BgrToRgb(colour);
    if (swapped != colour) std::abort();
    if (text.size() == 6) {
        std::string back = swapped;
        if (BgrToRgb(back) != text) std::abort();
    }

    if (const auto tag = ParseRowTag(text)) {
        // The re-parse of the formatted tag is dereferenced without a check, so RowTag output must
        // always parse again, and it must keep the handle.
        if (ParseRowTag(RowTag(tag->row, tag->handle))->handle != tag->handle) std::abort();
    }

    // A false return from CheckPictureName is what this check treats as acceptance.
    if (!CheckPictureName(text)) {
        // An accepted name must stay one file inside the folder.
        if (text.empty() || text.find_first_of("/\\:") != std::string_view::npos ||
            text.find("..") != std::string_view::npos) {
            std::abort();
        }
    }

    // One empty row is added so that AddPointToCurrentRow and OnGridCursorMoved have a current
    // row, and its range text is then set to the fuzz text.
    ColourSchemeTable table;
    table.rows.emplace_back();
    ColourPoint first;
    AddPointToCurrentRow(table, 1, first, {1, 2}, colour);
    (void)ComposeSchemeTest(text, table.rows[0].colourList, text, text);
    (void)GenerateSchemeCode(ActiveCodeSettings{"乐玩", true, "r", "o", "x", "y", true}, text, text, text,
                             text);
    std::int32_t current = 0;
    table.rows[0].rangeText = std::string(text);
    (void)OnGridCursorMoved(table, 1, current);
    return 0;
}
