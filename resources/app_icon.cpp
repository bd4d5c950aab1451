#include "resources/app_icon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
    double r, g, b;
};

constexpr Colour kBackground{0x23, 0x2E, 0x45};
constexpr Colour kOutline{0x14, 0x1B, 0x2A};
constexpr Colour kWhite{0xFF, 0xFF, 0xFF};
constexpr Colour kTiles[4] = {
    {0xE8, 0x4E, 0x3A},  // top left: red
    {0xF4, 0xB4, 0x2F},  // top right: amber
    {0x3C, 0xAE, 0x5C},  // bottom left: green
    {0x38, 0x7E, 0xE2},  // bottom right: blue
};

// Rectangles in pixel units, right and bottom exclusive.
struct Box {
    double left, top, right, bottom;
};

// The layout for one size, on whole pixels so that straight edges never
// blur: margin, tile grid and viewfinder all snap to the pixel grid.
struct Layout {
    Box plate;
    double plateRadius;
    Box tiles[4];
    Box finderOuter;  // the viewfinder's white frame: outer edge
    Box finderInner;  // and inner edge
    int outline;      // dark rim outside the frame, 0 at the smallest sizes
};

Layout LayOut(int s) {
    Layout l{};
    const int margin = s / 32;
    l.plate = {double(margin), double(margin), double(s - margin), double(s - margin)};
    l.plateRadius = std::max(2.0, std::round(s * 0.16));
    const int pad = std::max(2, int(std::lround(s * 0.12)));
    const int inner = s - 2 * margin - 2 * pad;
    int gap = std::max(2, int(std::lround(s / 14.0)));
    if ((inner - gap) % 2 != 0) ++gap;  // two equal tiles either side of the gap
    const int tile = (inner - gap) / 2;
    const double a = margin + pad, b = a + tile + gap;
    l.tiles[0] = {a, a, a + tile, a + tile};
    l.tiles[1] = {b, a, b + tile, a + tile};
    l.tiles[2] = {a, b, a + tile, b + tile};
    l.tiles[3] = {b, b, b + tile, b + tile};
    // The frame is centred on the gap's crossing and reaches halfway into
    // each tile, so it reads as a viewfinder over the colours.
    const int line = std::max(1, int(std::lround(s / 16.0)));
    const double centreLow = a + tile, centreHigh = b;  // the gap
    const int reach = std::max(2, tile / 2);
    l.finderOuter = {centreLow - reach, centreLow - reach, centreHigh + reach, centreHigh + reach};
    l.finderInner = {l.finderOuter.left + line, l.finderOuter.top + line, l.finderOuter.right - line,
                     l.finderOuter.bottom - line};
    l.outline = s >= 32 ? std::max(1, s / 32) : 0;
    return l;
}

bool InBox(const Box& b, double x, double y) {
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

bool InRoundedBox(const Box& b, double radius, double x, double y) {
    if (!InBox(b, x, y)) return false;
    const double cx = std::clamp(x, b.left + radius, b.right - radius);
    const double cy = std::clamp(y, b.top + radius, b.bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

Box Grow(const Box& b, double by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

bool InFrame(const Box& outer, const Box& inner, double x, double y) {
    return InBox(outer, x, y) && !InBox(inner, x, y);
}

// The colour of one sample point, or no colour outside the plate.
bool Sample(const Layout& l, double x, double y, Colour& out) {
    if (!InRoundedBox(l.plate, l.plateRadius, x, y)) return false;
    out = kBackground;
    for (int i = 0; i < 4; ++i) {
        if (InBox(l.tiles[i], x, y)) out = kTiles[i];
    }
    if (l.outline > 0 && InFrame(Grow(l.finderOuter, l.outline), l.finderInner, x, y)) {
        out = kOutline;
    }
    if (InFrame(l.finderOuter, l.finderInner, x, y)) out = kWhite;
    return true;
}

}  // namespace

IconImage DrawAppIcon(int size) {
    // Eight by eight samples a pixel: straight edges lie on pixel borders
    // and stay hard; only the plate's round corners get soft edges.
    constexpr int kSamples = 8;
    const Layout layout = LayOut(size);
    IconImage image{size, std::vector<std::uint8_t>(size_t(size) * size * 4)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    Colour c;
                    if (Sample(layout, x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples, c)) {
                        r += c.r;
                        g += c.g;
                        b += c.b;
                        ++covered;
                    }
                }
            }
            std::uint8_t* p = &image.bgra[(size_t(y) * size + x) * 4];
            if (covered == 0) continue;  // transparent black
            p[0] = std::uint8_t(std::lround(b / covered));
            p[1] = std::uint8_t(std::lround(g / covered));
            p[2] = std::uint8_t(std::lround(r / covered));
            p[3] = std::uint8_t(std::lround(255.0 * covered / (kSamples * kSamples)));
        }
    }
    return image;
}

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

size_t MaskRowBytes(int size) { return size_t((size + 31) / 32) * 4; }

size_t ImageBytes(int size) { return 40 + size_t(size) * size * 4 + MaskRowBytes(size) * size; }

// A BITMAPINFOHEADER, the colour rows bottom up, then the AND mask (set
// where the image is fully transparent) for programs that ignore alpha.
void PutImage(std::vector<std::uint8_t>& out, const IconImage& image) {
    const int s = image.size;
    Put32(out, 40);
    Put32(out, s);
    Put32(out, 2 * s);  // colour and mask stacked
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);  // uncompressed
    Put32(out, unsigned(ImageBytes(s) - 40));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (int y = s - 1; y >= 0; --y) {
        const auto row = image.bgra.begin() + ptrdiff_t(y) * s * 4;
        out.insert(out.end(), row, row + ptrdiff_t(s) * 4);
    }
    for (int y = s - 1; y >= 0; --y) {
        std::vector<std::uint8_t> mask(MaskRowBytes(s), 0);
        for (int x = 0; x < s; ++x) {
            if (image.bgra[(size_t(y) * s + x) * 4 + 3] == 0) mask[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
        out.insert(out.end(), mask.begin(), mask.end());
    }
}

}  // namespace

std::vector<std::uint8_t> AppIconFile() {
    constexpr unsigned kCount = std::size(kAppIconSizes);
    std::vector<std::uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icon
    Put16(out, kCount);
    size_t offset = 6 + 16 * kCount;
    for (int s : kAppIconSizes) {
        out.push_back(std::uint8_t(s));
        out.push_back(std::uint8_t(s));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, unsigned(ImageBytes(s)));
        Put32(out, unsigned(offset));
        offset += ImageBytes(s);
    }
    for (int s : kAppIconSizes) PutImage(out, DrawAppIcon(s));
    return out;
}
