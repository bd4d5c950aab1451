/*
 * Loads Unifont hex glyphs into a map of bit images and draws UTF-8 text with them. Load parses
 * each "CODE:HEX" line into a cell. DrawText splits the text with CodePoints, looks each character
 * up with Cell and copies its set bits onto a Canvas, clipped to the canvas edges. Utf8Of goes the
 * other way, from one code point to its UTF-8 bytes.
 */
#include "tests/support/unifont.h"

#include <cstdio>

bool Unifont::Load(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned code = 0;
        char hex[80] = {};
        // Lines that do not start with a hex code, a colon and hex digits are skipped; at most 79
        // digits are read.
        if (std::sscanf(line, "%x:%79[0-9A-Fa-f]", &code, hex) != 2) continue;
        const std::string digits(hex);
        // 32 digits are 16 rows of 2 digits (8 columns) and 64 digits are 16 rows of 4 (16
        // columns); any other length is skipped.
        const int width = digits.size() == 32 ? 8 : digits.size() == 64 ? 16 : 0;
        if (width == 0) continue;
        BitImage cell = MakeBitImage(width, 16);
        for (int y = 0; y < 16; ++y) {
            const unsigned row =
                std::stoul(digits.substr(static_cast<size_t>(y * width / 4), width / 4), nullptr, 16);
            for (int x = 0; x < width; ++x) SetBit(cell, x, y, (row >> (width - 1 - x) & 1) != 0);
        }
        // emplace keeps the first cell when a code point repeats.
        cells_.emplace(static_cast<char32_t>(code), std::move(cell));
    }
    std::fclose(file);
    return !cells_.empty();
}

const BitImage* Unifont::Cell(char32_t c) const {
    auto it = cells_.find(c);
    return it == cells_.end() ? nullptr : &it->second;
}

std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the count of continuation bytes: 0xE4 gives 2 and keeps its low 4
        // bits, each continuation adds 6 bits, and bytes past the end of the text are not read.
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t value = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) value = value << 6 | (utf8[i + k] & 0x3F);
        out.push_back(value);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

int DrawText(Canvas& canvas, const Unifont& font, int x, int y, std::string_view utf8, uint32_t ink) {
    for (char32_t c : CodePoints(utf8)) {
        const BitImage* cell = font.Cell(c);
        if (cell == nullptr) continue;
        for (int cy = 0; cy < cell->height; ++cy) {
            for (int cx = 0; cx < cell->width; ++cx) {
                const int px = x + cx, py = y + cy;
                if (BitAt(*cell, cx, cy) && px >= 0 && py >= 0 && px < canvas.width && py < canvas.height) {
                    canvas.At(px, py) = ink;
                }
            }
        }
        // Only characters the font has move x, so a missing character takes no space.
        x += cell->width;
    }
    return x;
}
