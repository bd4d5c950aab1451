/*
 * Tests the zoom choice, layout, hit testing and scrolling of the two text views, which show the
 * original picture and its binary version at the same zoom, either side by side or stacked. The
 * expected numbers imply a gap of 8 between the views: at zoom 6 a 12-high image stacks to 72 + 8
 * + 72 = 152.
 */
#include "textdict/text_view.h"

#include <gtest/gtest.h>

namespace {

// The zoom is the largest in 1..16 at which the stacked pair fits the room; 16 caps small images
// and 1 is the floor even when nothing fits or the image is empty.
TEST(TextView, FitZoomTakesTheLargestThatFits) {
    const struct {
        int roomWidth, roomHeight, imageWidth, imageHeight, zoom;
    } cases[] = {
        {610, 294, 100, 12, 6},    // stacked: 600 wide, 152 high; 7 would be 700 wide
        {610, 294, 60, 11, 10},    // stacked: 600 wide, 228 high
        {610, 294, 5, 5, 16},      // at most 16
        {610, 294, 2000, 400, 1},  // too large even at 1: 1
        {610, 294, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitZoom(c.roomWidth, c.roomHeight, c.imageWidth, c.imageHeight), c.zoom) << c.imageWidth;
}

TEST(TextView, PlacesAndHits) {
    // 10 × 4 at zoom 5: side by side in a wide room.
    TextViewPlace wide = PlaceTextViews(200, 100, 10, 4, 5, 0, 0);
    // Two 50-wide views plus the gap need 108, which fits in 200, so they sit side by side.
    EXPECT_TRUE(wide.sideBySide);
    EXPECT_EQ(wide.binaryLeft, 50 + kViewGap);
    EXPECT_EQ(wide.binaryTop, 0);
    // Stacked in a narrow one.
    TextViewPlace narrow = PlaceTextViews(80, 100, 10, 4, 5, 0, 0);
    // 108 does not fit in 80, so the binary view moves below the 20-high original.
    EXPECT_FALSE(narrow.sideBySide);
    EXPECT_EQ(narrow.binaryLeft, 0);
    EXPECT_EQ(narrow.binaryTop, 20 + kViewGap);

    // With the wide layout, the original covers x 0..49 and y 0..19, the gap covers 50..57, and
    // the binary view starts at 58; pixels are 5 screen units wide, so x 63 is image column
    // (63-58)/5 = 1.
    const struct {
        int x, y;
        ViewPart part;
        int ix, iy;
    } cases[] = {
        {0, 0, ViewPart::Original, 0, 0}, {49, 19, ViewPart::Original, 9, 3}, {50, 0, ViewPart::None, 0, 0},
        {58, 0, ViewPart::Binary, 0, 0},  {63, 7, ViewPart::Binary, 1, 1},    {58, 20, ViewPart::None, 0, 0},
        {-1, 0, ViewPart::None, 0, 0},
    };
    for (const auto& c : cases) {
        const ViewHit hit = HitTextView(wide, 10, 4, c.x, c.y);
        EXPECT_EQ(hit.part, c.part) << c.x << "," << c.y;
        if (hit.part == ViewPart::None) continue;
        EXPECT_EQ(hit.x, c.ix) << c.x << "," << c.y;
        EXPECT_EQ(hit.y, c.iy) << c.x << "," << c.y;
    }
}

// At zoom 4 the 50×10 image is 200 wide and stacks to 40 + 8 + 40 = 88 high in a 100×100 room.
TEST(TextView, ScrollMovesBothAndStaysWithinThePictures) {
    int scrollX = 500, scrollY = -3;
    ClampScroll(100, 100, 50, 10, 4, scrollX, scrollY);  // stacked: 200 wide, 88 high
    // X scroll is limited to 200 - 100 = 100.
    EXPECT_EQ(scrollX, 100);
    // The pictures are shorter than the room, and negative scroll is refused, so y scroll becomes
    // 0.
    EXPECT_EQ(scrollY, 0);
    const TextViewPlace place = PlaceTextViews(100, 100, 50, 10, 4, scrollX, scrollY);
    EXPECT_EQ(place.originalLeft, -100);
    // Screen x 0 lies 100 units into the picture, which at zoom 4 is image column 25.
    EXPECT_EQ(HitTextView(place, 50, 10, 0, 0).x, 25);
}

}  // namespace
