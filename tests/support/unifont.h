// Text drawn by the tests from GNU Unifont, the bitmap font Debian ships in
// the unifont package (/usr/share/unifont/unifont.hex: one glyph a line,
// "CODE:HEX", 16 rows of 8 or 16 columns). Drawn without smoothing, pixel
// for pixel, so the text tests know every pixel of what they read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "text/bit_image.h"

inline constexpr char kUnifontPath[] = "/usr/share/unifont/unifont.hex";

class Unifont {
public:
    // Reads the font file; false when it is not there.
    bool Load(const std::string& path = kUnifontPath);
    // The cell of a character (8 or 16 × 16); null when the font has none.
    const BitImage* Cell(char32_t c) const;

private:
    std::map<char32_t, BitImage> cells_;
};

// The characters of a UTF-8 text.
std::vector<char32_t> CodePoints(std::string_view utf8);
std::string Utf8Of(char32_t c);

// A frame of 0x00RRGGBB pixels to draw on.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h, uint32_t background)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, background) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Draws the text's cells side by side from (x, y) in `ink` (set pixels only)
// and returns the x after the last cell. Characters the font lacks are skipped.
int DrawText(Canvas& canvas, const Unifont& font, int x, int y, std::string_view utf8, uint32_t ink);
