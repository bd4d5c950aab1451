/*
 * Every function here goes through ExtentAt, so FitZoom, PlaceTextViews and ClampScroll agree on
 * the layout and its size, and HitTextView maps points back through the corners PlaceTextViews
 * gives.
 */
#include "textdict/text_view.h"

#include <algorithm>

namespace {

struct Extent {
    int width;
    int height;
    bool sideBySide;
};

// Both pictures at `zoom`: side by side when that fits across the room.
Extent ExtentAt(int roomWidth, int imageWidth, int imageHeight, int zoom) {
    const int w = imageWidth * zoom;
    const int h = imageHeight * zoom;
    // An image taller than wide stays side by side even when that overflows the room, and
    // scrolling reaches the rest.
    if (2 * w + kViewGap <= roomWidth || imageHeight > imageWidth) return {2 * w + kViewGap, h, true};
    return {w, 2 * h + kViewGap, false};
}

}  // namespace

int FitZoom(int roomWidth, int roomHeight, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return kMinZoom;
    int zoom = kMinZoom;
    // The layout may switch as zoom grows: with a room of 400×300 and an image of 40×10, the
    // pictures stand side by side up to zoom 4, are stacked from zoom 5, and zoom 10 is returned.
    for (int z = kMinZoom; z <= 16; ++z) {
        const Extent e = ExtentAt(roomWidth, imageWidth, imageHeight, z);
        if (e.width > roomWidth || e.height > roomHeight) break;
        zoom = z;
    }
    return zoom;
}

TextViewPlace PlaceTextViews(int roomWidth, int roomHeight, int imageWidth, int imageHeight, int zoom,
                             int scrollX, int scrollY) {
    (void)roomHeight;
    TextViewPlace place;
    place.zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const Extent e = ExtentAt(roomWidth, imageWidth, imageHeight, place.zoom);
    place.sideBySide = e.sideBySide;
    place.originalLeft = -scrollX;
    place.originalTop = -scrollY;
    if (place.sideBySide) {
        place.binaryLeft = place.originalLeft + imageWidth * place.zoom + kViewGap;
        place.binaryTop = place.originalTop;
    } else {
        place.binaryLeft = place.originalLeft;
        place.binaryTop = place.originalTop + imageHeight * place.zoom + kViewGap;
    }
    return place;
}

void ClampScroll(int roomWidth, int roomHeight, int imageWidth, int imageHeight, int zoom, int& scrollX,
                 int& scrollY) {
    const Extent e = ExtentAt(roomWidth, imageWidth, imageHeight, std::clamp(zoom, kMinZoom, kMaxZoom));
    // The scroll covers only the part of the layout beyond the room, and is 0 on an axis that
    // fits.
    scrollX = std::clamp(scrollX, 0, std::max(0, e.width - roomWidth));
    scrollY = std::clamp(scrollY, 0, std::max(0, e.height - roomHeight));
}

ViewHit HitTextView(const TextViewPlace& place, int imageWidth, int imageHeight, int x, int y) {
    auto inside = [&](int left, int top, ViewPart part) -> ViewHit {
        const int dx = x - left;
        const int dy = y - top;
        if (dx < 0 || dy < 0 || dx >= imageWidth * place.zoom || dy >= imageHeight * place.zoom) return {};
        // At zoom 4, an offset of 9 is image pixel 2; points in the gap give None.
        return {part, dx / place.zoom, dy / place.zoom};
    };
    const ViewHit original = inside(place.originalLeft, place.originalTop, ViewPart::Original);
    if (original.part != ViewPart::None) return original;
    return inside(place.binaryLeft, place.binaryTop, ViewPart::Binary);
}
