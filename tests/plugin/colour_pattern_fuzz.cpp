// Any colour texts: parsing must never crash, and whatever parses must be
// found at the same position by the search engine and by the plain reference
// search, in every direction, on a small frame made from the same input.
//
// Input layout: byte 0 picks the similarity, byte 1 the direction, then the
// first colour text, a newline, and the offset text.
#include <cstdlib>
#include <string_view>

#include "plugin/colour_pattern.h"
#include "search/search_engine.h"
#include "search/search_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const double similarity = data[0] / 200.0 - 0.1;  // a little below 0 up to above 1
    const int direction = static_cast<int8_t>(data[1]) % 12;
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    ParseAllowance(text);
    size_t newline = text.find('\n');
    std::string_view first = text.substr(0, newline);
    std::string_view offsets =
        newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    auto scheme = ParseMultiColour(first, offsets, similarity);
    if (!scheme) return 0;
    if (scheme->first.alternatives.empty()) std::abort();
    for (const OffsetColour& o : scheme->offsets) {
        if (o.colour.alternatives.empty() || o.dx > kMaxColourOffset || o.dx < -kMaxColourOffset ||
            o.dy > kMaxColourOffset || o.dy < -kMaxColourOffset) {
            std::abort();
        }
    }

    // A 12 × 9 frame drawn from a few of the scheme's own colours, so that
    // matches happen.
    const int w = 12, h = 9;
    std::vector<uint32_t> pixels(w * h);
    uint32_t seed = static_cast<uint32_t>(size) * 2654435761u;
    std::vector<uint32_t> palette{0x000000, 0xFFFFFF};
    for (const ColourTerm& t : scheme->first.alternatives) palette.push_back(t.colour);
    for (const OffsetColour& o : scheme->offsets) palette.push_back(o.colour.alternatives[0].colour);
    for (uint32_t& p : pixels) {
        seed = seed * 1103515245u + 12345u;
        p = palette[(seed >> 16) % palette.size()];
    }
    const PixelView view{pixels.data(), w, h, w};
    const SearchRect rects[] = {{0, 0, w - 1, h - 1}, {2, 1, 9, 7}, {-3, -3, 4, 20}};
    for (const SearchRect& rect : rects) {
        FoundPoint engine = FindMultiColour(view, rect, *scheme, direction);
        FoundPoint ref = reference::FindMultiColour(view, rect, *scheme, direction);
        if (engine.found != ref.found || engine.x != ref.x || engine.y != ref.y) std::abort();
    }
    return 0;
}
