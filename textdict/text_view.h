// Where the window "字库" draws the enlarged range and its binarised form in
// its picture room, and which image pixel a click hits. Both pictures use
// one zoom (whole screen pixels per image pixel); they stand side by side
// when both fit across the room, else one above the other. A scroll offset
// moves both when they are larger than the room.
#pragma once

inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 32;
inline constexpr int kViewGap = 8;  // between the two pictures, in screen pixels

struct TextViewPlace {
    int zoom = 1;
    bool sideBySide = false;
    // Top-left corners in the room's coordinates (scroll applied).
    int originalLeft = 0, originalTop = 0;
    int binaryLeft = 0, binaryTop = 0;
};

// The largest zoom at which both pictures fit the room (at least kMinZoom,
// at most 16 for a small range).
int FitZoom(int roomWidth, int roomHeight, int imageWidth, int imageHeight);

// The places at `zoom` (clamped), moved left and up by the scroll offset.
TextViewPlace PlaceTextViews(int roomWidth, int roomHeight, int imageWidth, int imageHeight, int zoom,
                             int scrollX, int scrollY);

// The scroll offset kept within what the pictures need beyond the room.
void ClampScroll(int roomWidth, int roomHeight, int imageWidth, int imageHeight, int zoom, int& scrollX,
                 int& scrollY);

enum class ViewPart { None, Original, Binary };
struct ViewHit {
    ViewPart part = ViewPart::None;
    int x = 0;  // image pixel
    int y = 0;
};

// What a point of the room (x, y) lies on.
ViewHit HitTextView(const TextViewPlace& place, int imageWidth, int imageHeight, int x, int y);
