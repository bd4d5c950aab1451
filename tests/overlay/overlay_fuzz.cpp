// Random event sequences through the overlay's state machine, checking the
// promises the window relies on: a finished rectangle is ordered and more
// than a point (one row or one column is a rectangle), what Enter hands back
// is ordered, the pick labels are the last
// eight picks, the pointer stays on the screen, and the magnifier stands
// where its side says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "overlay/overlay.h"

namespace {

constexpr int32_t kW = 1280;
constexpr int32_t kH = 800;

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Reader {
    const uint8_t* data;
    size_t size;
    uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // Pointer positions a little beyond the screen too: other monitors.
    int32_t Coordinate(int32_t extent) {
        const int32_t raw = static_cast<int16_t>(Byte() | (Byte() << 8));
        return raw % (extent + 400) - 200;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const CaptureMode modes[] = {CaptureMode::Range, CaptureMode::Points, CaptureMode::Screenshot,
                                 CaptureMode::AutoScheme, CaptureMode::TextBox};
    const CaptureMode mode = modes[in.Byte() % 5];
    const WindowBounds origin{in.Coordinate(kW), in.Coordinate(kH), 300, 200};
    OverlayState st;
    OverlayOpen(st, mode, kW, kH, origin, {});

    while (in.size > 0) {
        const uint8_t kind = in.Byte() % 6;
        const ScreenPoint p{in.Coordinate(kW), in.Coordinate(kH)};
        const PointerSample sample{p, static_cast<uint32_t>(in.Byte()) * 0x010101u};
        OverlayActions a;
        switch (kind) {
            case 0:
            case 1:
                a = OverlayPointerMove(st, mode, sample);
                break;
            case 2:
                a = OverlayLeftDown(st, mode, p);
                break;
            case 3:
                a = OverlayLeftUp(st, mode, sample);
                break;
            case 4: {
                const uint32_t keys[] = {kKeyEnter, kKeyLeft, kKeyUp, kKeyRight, kKeyDown, kKeyPick, 0x1B};
                a = OverlayKeyDown(st, mode, keys[in.Byte() % 7], in.Byte() & 1, sample);
                break;
            }
            default:
                a = OverlayRightDown();
                break;
        }

        if (st.rangeDone && !st.buttonHeld) {
            Check(st.rangeStart.x <= st.rangeEnd.x && st.rangeStart.y <= st.rangeEnd.y);
            Check(st.rangeStart != st.rangeEnd);
            if (SelectionMode(mode) == CaptureMode::Range) {
                OverlayState fresh = st;
                ComputeHandles(fresh);
                Check(fresh.handles == st.handles);
            }
        }
        if (a.commitRange) {
            Check(a.commitRange->left <= a.commitRange->right && a.commitRange->top <= a.commitRange->bottom);
            Check(a.commitRange->left != a.commitRange->right || a.commitRange->top != a.commitRange->bottom);
        }
        if (a.handedBox) {
            Check(a.handedBox->left <= a.handedBox->right && a.handedBox->top <= a.handedBox->bottom);
            Check(a.handedBox->left != a.handedBox->right || a.handedBox->top != a.handedBox->bottom);
        }
        Check(!a.handBox || HandsBoxBack(mode));
        if (a.capture) Check(a.capture->left < a.capture->right && a.capture->top < a.capture->bottom);
        if (a.movePointer)
            Check(a.movePointer->x >= 0 && a.movePointer->x < kW && a.movePointer->y >= 0 &&
                  a.movePointer->y < kH);
        if (a.cursor) Check(*a.cursor >= 0 && *a.cursor <= 5);
        Check(st.recentPicks == RecentPicks(st.pickLog));
        if (mode != CaptureMode::Points) Check(st.pickLog.empty());
        if (mode != CaptureMode::Screenshot)
            Check(st.magnifierLeft == PlaceMagnifier(mode, st.panelSide, kW).magnifierLeft);
    }
    return 0;
}
