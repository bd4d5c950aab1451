// Recognition on any small picture and glyphs: the engine reads and finds
// exactly what the plain reference does.
//
// Input layout: byte 0 the similarity (0.5 … 1), byte 1 the picture's width
// (8 … 71) and byte 2 its height (4 … 19), then glyphs, each a byte of
// width (1 … 8, or 65 … 72 when its top bit is set) and height (1 … 8)
// followed by its bits, and last the picture's bits; bits run out as zeros.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/recognise.h"
#include "text/recognise_reference.h"

namespace {

class Bits {
public:
    Bits(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Next() {
        const bool bit = at_ / 8 < size_ && (data_[at_ / 8] >> (at_ % 8) & 1) != 0;
        ++at_;
        return bit;
    }
    int Byte() {
        int value = 0;
        for (int k = 0; k < 8; ++k) value |= Next() << k;
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    Bits bits(data, size);
    const double similarity = 0.5 + bits.Byte() / 510.0;
    const int width = 8 + bits.Byte() % 64, height = 4 + bits.Byte() % 16;
    const int glyphCount = 1 + bits.Byte() % 4;
    const char* labels[] = {"a", "b", "ab", "c"};
    GlyphDict dict;
    for (int g = 0; g < glyphCount; ++g) {
        const int shape = bits.Byte();
        const int w = 1 + shape % 8 + (shape & 0x80 ? 64 : 0), h = 1 + (shape >> 3) % 8;
        Glyph glyph{labels[g], MakeBitImage(w, h)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetBit(glyph.bits, x, y, bits.Next());
        dict.glyphs.push_back(std::move(glyph));
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (uint32_t& p : pixels) p = bits.Next() ? 0xFFFFFF : 0x000000;
    const PixelView view{pixels.data(), width, height, width};
    const ColourFormat format = *ParseColourFormat("FFFFFF-000000,|").format;
    const SearchRect rect{1, 0, width - 1, height - 2};
    const PreparedDict prepared = PrepareDict(dict);
    if (Ocr(view, rect, format, prepared, similarity) !=
        reference::Ocr(view, rect, format, dict, similarity)) {
        std::abort();
    }
    if (OcrEx(view, rect, format, prepared, similarity) !=
        reference::OcrEx(view, rect, format, dict, similarity)) {
        std::abort();
    }
    for (const char* texts : {"ab|ba", "aab|c", "b"}) {
        if (FindStrEx(view, rect, texts, format, prepared, similarity) !=
            reference::FindStrEx(view, rect, texts, format, dict, similarity)) {
            std::abort();
        }
        const TextHit hit = FindStr(view, rect, texts, format, prepared, similarity);
        const reference::Found plain = reference::FindStr(view, rect, texts, format, dict, similarity);
        if (hit.index != plain.index || hit.x != plain.x || hit.y != plain.y) std::abort();
    }
    return 0;
}
