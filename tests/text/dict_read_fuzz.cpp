// Any bytes as a dictionary file: reading never crashes; every glyph read
// writes back to a line that reads as the same glyph, and a dictionary that
// can be written reads back whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/glyph_dict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const DictTextResult read = ReadDictText(bytes, "fuzz.txt");
    for (const Glyph& glyph : read.dict.glyphs) {
        if (glyph.label.empty() || glyph.bits.width < 1 || glyph.bits.height < 1 ||
            glyph.bits.width > kMaxGlyphSide || glyph.bits.height > kMaxGlyphSide) {
            std::abort();
        }
        const std::string line = FormatDictLine(glyph);
        if (!LabelProblem(glyph.label).empty()) continue;  // a control character read from the file
        const DictLineResult back = ParseDictLine(line);
        if (!back.glyph || back.glyph->label != glyph.label || !(back.glyph->bits == glyph.bits))
            std::abort();
    }
    const DictBytesResult written = WriteDictText(read.dict);
    // GBK bytes that happen to be valid UTF-8 are read as UTF-8, as the
    // files' rule says; only the others must come back as they were.
    const bool ascii = written.bytes && std::all_of(written.bytes->begin(), written.bytes->end(), [](char c) {
                           return static_cast<unsigned char>(c) < 0x80;
                       });
    if (written.bytes && (ascii || ReadDictText(*written.bytes).gbk)) {
        const DictTextResult again = ReadDictText(*written.bytes);
        if (again.dict.glyphs.size() != read.dict.glyphs.size() || !again.messages.empty()) std::abort();
        for (size_t i = 0; i < again.dict.glyphs.size(); ++i) {
            if (again.dict.glyphs[i].label != read.dict.glyphs[i].label ||
                !(again.dict.glyphs[i].bits == read.dict.glyphs[i].bits)) {
                std::abort();
            }
        }
    } else if (!written.bytes && written.message.empty()) {
        std::abort();
    }
    return 0;
}
