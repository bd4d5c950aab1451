// The program's icon: four colour tiles under a white viewfinder on a dark
// rounded square. It is drawn here, per size on whole pixels, so that every
// size Windows asks for (16 to 48 at 100 %, 24 to 72 at 150 %) is sharp
// rather than scaled from a larger one. resources/tessel.ico holds these
// bytes for the resource compiler; a native test keeps the two equal.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The sizes in the icon file, smallest first.
inline constexpr int kAppIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 72};

// One square image, rows top first, each pixel blue, green, red, alpha
// (straight, not premultiplied).
struct IconImage {
    int size = 0;
    std::vector<std::uint8_t> bgra;
};

IconImage DrawAppIcon(int size);

// A complete .ico file with one 32-bit image (and its AND mask) per size.
std::vector<std::uint8_t> AppIconFile();
