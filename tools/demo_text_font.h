// The practice target's text look: a crisp bitmap font (digits and a few
// Chinese characters, one bit a pixel, no smoothing) and where its lines
// stand, as data. The demo target paints from it, and the tests and the tour
// know from it where every glyph is. Client coordinates of the demo window;
// colours as 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/demo_scene.h"

namespace demo {

struct FontGlyph {
    std::string_view text;  // one character, UTF-8
    int width;
    int height;
    const char* rows[11];  // '#' is ink
};

// Digits 5 × 9: no two alike at similarity 0.9.
inline constexpr FontGlyph kFont[] = {
    {"0", 5, 9, {".###.", "#...#", "#...#", "#..##", "#.#.#", "##..#", "#...#", "#...#", ".###."}},
    {"1", 5, 9, {"..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {"2", 5, 9, {".###.", "#...#", "....#", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {"3", 5, 9, {".###.", "#...#", "....#", "....#", "..##.", "....#", "....#", "#...#", ".###."}},
    {"4", 5, 9, {"...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#."}},
    {"5", 5, 9, {"#####", "#....", "#....", "####.", "....#", "....#", "....#", "#...#", ".###."}},
    {"6", 5, 9, {"..##.", ".#...", "#....", "####.", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {"7", 5, 9, {"#####", "....#", "...#.", "...#.", "..#..", "..#..", ".#...", ".#...", ".#..."}},
    {"8", 5, 9, {".###.", "#...#", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {"9", 5, 9, {".###.", "#...#", "#...#", "#...#", ".####", "....#", "....#", "...#.", ".##.."}},
    {"上",
     11,
     11,
     {".....#.....", ".....#.....", ".....#.....", ".....#.....", ".....####..", ".....#.....", ".....#.....",
      ".....#.....", ".....#.....", ".....#.....", "###########"}},
    {"下",
     11,
     11,
     {"###########", ".....#.....", ".....#.....", ".....##....", ".....#.#...", ".....#..#..", ".....#.....",
      ".....#.....", ".....#.....", ".....#.....", ".....#....."}},
    // Three strokes with empty columns between: cut apart by columns, the
    // author joins them again.
    {"川",
     11,
     11,
     {".#...#...#.", ".#...#...#.", ".#...#...#.", ".#...#...#.", ".#...#...#.", ".#...#...#.", ".#...#...#.",
      ".#...#...#.", "#....#...#.", "#....#...#.", "#.........#"}},
    {"口",
     9,
     11,
     {".........", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
      "#########", "#.......#", "........."}},
};

inline constexpr int kGlyphSpacing = 2;  // empty columns between two glyphs
inline constexpr int kSpaceWidth = 6;    // a space advances this far

// A line of text: its top-left corner, the text and the empty columns
// between glyphs (0: neighbours touch where both have ink at their edges).
struct TextLine {
    int left;
    int top;
    std::string_view text;
    int spacing = kGlyphSpacing;
};

// The plain panel and the textured one.
inline constexpr int kPlainLeft = 24, kPlainTop = 60, kPlainWidth = 432, kPlainHeight = 96;
inline constexpr int kTexturedLeft = 24, kTexturedTop = 168, kTexturedWidth = 432, kTexturedHeight = 112;
inline constexpr uint32_t kPlainColour = Rgb(255, 255, 255);
inline constexpr uint32_t kTextureLight = Rgb(214, 222, 200);
inline constexpr uint32_t kTextureDark = Rgb(176, 190, 160);
inline constexpr uint32_t kInk = Rgb(20, 40, 160);

// The teaching line, another number on the plain panel, two words, and on
// the textured panel a number, a joined pair ("3" and "8" touching) and the
// words again.
inline constexpr TextLine kDigitsLine{36, 72, "0123456789"};
inline constexpr TextLine kNumberLine{36, 96, "802731"};
inline constexpr TextLine kWordsLine{36, 124, "上下 川口"};
inline constexpr TextLine kTexturedNumber{36, 184, "4096"};
inline constexpr TextLine kJoinedPair{36, 210, "38", 0};
inline constexpr TextLine kTexturedWords{36, 236, "川口"};
inline constexpr TextLine kTextLines[] = {kDigitsLine,     kNumberLine, kWordsLine,
                                          kTexturedNumber, kJoinedPair, kTexturedWords};

constexpr const FontGlyph* FindFontGlyph(std::string_view character) {
    for (const FontGlyph& glyph : kFont)
        if (glyph.text == character) return &glyph;
    return nullptr;
}

constexpr size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Calls ink(x, y) for every ink pixel of the line, in client coordinates.
template <typename Ink>
void ForEachInkPixel(const TextLine& line, Ink ink) {
    int x = line.left;
    for (size_t i = 0; i < line.text.size();) {
        const size_t length = Utf8Length(static_cast<unsigned char>(line.text[i]));
        const std::string_view character = line.text.substr(i, length);
        i += length;
        const FontGlyph* glyph = FindFontGlyph(character);
        if (glyph == nullptr) {
            x += kSpaceWidth;
            continue;
        }
        for (int row = 0; row < glyph->height; ++row)
            for (int column = 0; column < glyph->width; ++column)
                if (glyph->rows[row][column] == '#') ink(x + column, line.top + row);
        x += glyph->width + line.spacing;
    }
}

// The rectangle a line covers (right and bottom exclusive): its range.
struct LineBox {
    int left, top, right, bottom;
};
inline LineBox BoxOf(const TextLine& line) {
    LineBox box{line.left, line.top, line.left, line.top};
    bool any = false;
    ForEachInkPixel(line, [&](int x, int y) {
        if (!any) box = {x, y, x + 1, y + 1};
        any = true;
        if (x < box.left) box.left = x;
        if (y < box.top) box.top = y;
        if (x + 1 > box.right) box.right = x + 1;
        if (y + 1 > box.bottom) box.bottom = y + 1;
    });
    return box;
}

// Whether textured pixel (x, y) shows the dark colour: a fixed scatter.
constexpr bool TextureDarkAt(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    h ^= h >> 11;
    h *= 0x27d4eb2du;
    h ^= h >> 15;
    return (h & 3u) == 0;
}

}  // namespace demo
