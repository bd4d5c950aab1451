/*
 * Shows one Picture in a resizable owned window, scaled to fit the room left after fixed margins,
 * and lets the user drag a rectangle over it in image pixels. AskForBox creates the window,
 * removes its minimise box, runs a modal loop against the owner and returns whatever the window
 * stored as its result. Painting and mouse mapping both go through FitOf, which derives the offset
 * and scale from the current client size, so the drawn box and the hit-testing agree after any
 * resize. The mouse handlers keep an anchor point and a normalised box. The OK path copies that
 * box into the result only when it spans more than one pixel.
 */
#include "analysis/box_marker_win.h"

#include <algorithm>
#include <vector>

#include "platform/control_table.h"
#include "platform/controls_win.h"
#include "platform/dpi_win.h"
#include "platform/resizable_window_win.h"
#include "platform/scoped_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"

namespace {

constexpr wchar_t kBoxMarkerClass[] = L"TesselBoxMarker";
// Below the image's room and right of it, what the window keeps for itself;
// the client area the table is written for holds the room at its design size.
constexpr int kBelowImage = 42;
constexpr int kRightOfImage = 10;
// Design client size: 10 + 800 + 10 = 820 wide and 10 + 540 + 42 = 592 high. The control rows
// below are placed within it, with the image ending at 550 and the hint and buttons in the 42-unit
// strip beneath.
constexpr int kClientWidth = kBoxMarkerImageLeft + kBoxMarkerImageWidth + kRightOfImage;
constexpr int kClientHeight = kBoxMarkerImageTop + kBoxMarkerImageHeight + kBelowImage;
// Smallest: the hint still reads in full beside the buttons.
constexpr int kMinClientWidth = 680;
constexpr int kMinClientHeight = 360;
// Magenta pen for the dragged box.
constexpr COLORREF kBoxColour = RGB(255, 0, 255);
// Shown, and the window kept open, when OK comes with no box or with a single-pixel one.
constexpr char kNoBoxMessage[] = "请先在图上拖出一个框住目标的方框。";

// Positions and sizes are in design units of the 820 × 592 client area. Both buttons sit at the
// right end of the bottom strip.
constexpr ControlRow kControls[] = {
    {kBoxMarkerHint, ControlKind::Label, "在图上按住左键拖出方框，框住目标，再按确定（回车）", 10, 562, 440,
     16},
    {kBoxMarkerOkButton, ControlKind::Button, "确定", 640, 556, 80, 26},
    {kBoxMarkerCancelButton, ControlKind::Button, "取消", 728, 556, 80, 26},
};

// The image takes the room the window gives; the hint and the buttons keep to
// the bottom, the buttons to the right.
constexpr ControlFollow kFollow[] = {
    {kBoxMarkerHint, 0, 1, 1, 0},
    {kBoxMarkerOkButton, 1, 0, 1, 0},
    {kBoxMarkerCancelButton, 1, 0, 1, 0},
};

// The same layout value is used to build the controls, to handle resize messages and to create the
// window, so all three agree on the design and minimum sizes.
constexpr ResizableLayout kLayout{kClientWidth, kClientHeight, kMinClientWidth, kMinClientHeight, kFollow};

// Keeps a reference to the shown Picture, so the Picture must outlive the window. In AskForBox
// both live for the length of the call.
class BoxMarker : public WindowBase {
public:
    explicit BoxMarker(const Picture& image) : image_(image) {}
    // Empty unless the OK path accepted a box. AskForBox returns it after the modal loop.
    std::optional<SearchRect> result;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        // Resize messages are handled before anything else. On WM_SIZE the whole client area is
        // invalidated and erased, because the fit's scale and offset change and the old image
        // would otherwise stay beside the new one.
        if (HandleResizeMessage(Hwnd(), controls_, kLayout, msg, lp)) {
            if (msg == WM_SIZE) InvalidateRect(Hwnd(), nullptr, TRUE);
            return 0;
        }
        switch (msg) {
            case WM_CREATE:
                font_.Reset(CreateUiFont());
                controls_.SetLayout(kLayout);
                controls_.Build(Hwnd(), {ControlTable(kControls)}, font_.Get());
                UseDialogKeys();
                return 0;
            case WM_PAINT:
                Paint();
                return 0;
            case WM_LBUTTONDOWN: {
                // Casting through short keeps negative coordinates, which arrive while the mouse
                // is captured and the pointer is left of or above the client area.
                const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
                // No clamping here, so a press in the margins or near the buttons does not start a
                // box.
                if (auto p = ImagePoint(at, false)) {
                    anchor_ = *p;
                    // A fresh one-pixel box at the press point replaces any earlier box.
                    box_ = SearchRect{static_cast<int>(p->x), static_cast<int>(p->y), static_cast<int>(p->x),
                                      static_cast<int>(p->y)};
                    dragging_ = true;
                    // With capture, moves and the release still arrive when the pointer leaves the
                    // window mid-drag.
                    SetCapture(Hwnd());
                    InvalidateRect(Hwnd(), nullptr, FALSE);
                }
                return 0;
            }
            case WM_MOUSEMOVE:
            case WM_LBUTTONUP:
                if (dragging_) {
                    const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
                    // With clamping, ImagePoint always returns a point, so the dereference holds.
                    const POINT p = *ImagePoint(at, true);
                    const int ax = static_cast<int>(anchor_.x), ay = static_cast<int>(anchor_.y);
                    const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
                    // Normalised with min and max, so dragging up or left from the anchor also
                    // works. Anchor (50,40) and pointer (20,60) give the box (20,40,50,60).
                    box_ = SearchRect{std::min(ax, px), std::min(ay, py), std::max(ax, px), std::max(ay, py)};
                    if (msg == WM_LBUTTONUP) {
                        dragging_ = false;
                        ReleaseCapture();
                    }
                    // No erase: the image is repainted over itself, which avoids flicker while
                    // dragging.
                    InvalidateRect(Hwnd(), nullptr, FALSE);
                }
                return 0;
            case WM_COMMAND: {
                // Both the dialog identifiers IDOK and IDCANCEL and the named buttons are accepted
                // for the two actions.
                const ControlSet::Entry* entry = controls_.FindById(LOWORD(wp));
                if (LOWORD(wp) == IDOK || (entry && entry->name == kBoxMarkerOkButton)) {
                    // A box of one pixel is a click, not a box.
                    if (!box_ || (box_->left == box_->right && box_->top == box_->bottom)) {
                        ShowMessage(Hwnd(), kNoBoxMessage);
                        return 0;
                    }
                    result = box_;
                    // Destroying the window is the only way the shown code closes the dialog, on
                    // OK and on cancel alike.
                    DestroyWindow(Hwnd());
                } else if (LOWORD(wp) == IDCANCEL || (entry && entry->name == kBoxMarkerCancelButton)) {
                    DestroyWindow(Hwnd());
                }
                return 0;
            }
            default:
                return WindowBase::HandleMessage(msg, wp, lp);
        }
    }

private:
    // Where the image starts in client pixels, and how many screen pixels one image pixel takes.
    struct Fit {
        int left, top;
        double scale;  // screen pixels per image pixel
    };
    // The scale is the smallest of three values: width fit, height fit, and 2 × dpi / 96. If the
    // margins come out at 20 and 52 pixels in an 820 × 592 client, the room is 800 × 540. A 400 ×
    // 300 image then gets min(2.0, 1.8, 2.0) = 1.8. The max(1, …) guards keep the divisions finite
    // for a tiny window or an empty image.
    Fit FitOf() const {
        const int dpi = DpiOfWindow(Hwnd());
        RECT client{};
        GetClientRect(Hwnd(), &client);
        const int roomX = ScaleForWindow(Hwnd(), kBoxMarkerImageLeft) + ScaleForWindow(Hwnd(), kRightOfImage);
        const int roomY = ScaleForWindow(Hwnd(), kBoxMarkerImageTop) + ScaleForWindow(Hwnd(), kBelowImage);
        const double width = std::max(1, static_cast<int>(client.right) - roomX);
        const double height = std::max(1, static_cast<int>(client.bottom) - roomY);
        const double scale = std::min(
            {width / std::max(1, image_.width), height / std::max(1, image_.height), 2.0 * dpi / 96.0});
        return {ScaleForWindow(Hwnd(), kBoxMarkerImageLeft), ScaleForWindow(Hwnd(), kBoxMarkerImageTop),
                scale};
    }
    // The image pixel under a client point; clamped into the image when
    // `clamp`, nothing outside it otherwise.
    std::optional<POINT> ImagePoint(POINT at, bool clamp) const {
        const Fit fit = FitOf();
        // Truncation toward zero maps points slightly left of or above the image to 0, so the
        // explicit checks on the next line are what detect them as outside.
        int x = static_cast<int>((at.x - fit.left) / fit.scale);
        int y = static_cast<int>((at.y - fit.top) / fit.scale);
        if (at.x < fit.left || at.y < fit.top || x >= image_.width || y >= image_.height) {
            if (!clamp) return std::nullopt;
            // A point left of or above the image clamps to 0, and one beyond it clamps to the last
            // column or row.
            x = std::clamp(at.x < fit.left ? 0 : x, 0, image_.width - 1);
            y = std::clamp(at.y < fit.top ? 0 : y, 0, image_.height - 1);
        }
        return POINT{x, y};
    }
    void Paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Hwnd(), &ps);
        const Fit fit = FitOf();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = image_.width;
        // A negative height makes the bitmap top-down, so the first row of pixels is the image's
        // top row.
        info.bmiHeader.biHeight = -image_.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const int shownWidth = static_cast<int>(image_.width * fit.scale);
        const int shownHeight = static_cast<int>(image_.height * fit.scale);
        // COLORONCOLOR drops or repeats pixels without blending, so the image stays crisp at any
        // scale.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, fit.left, fit.top, shownWidth, shownHeight, 0, 0, image_.width, image_.height,
                      image_.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        if (box_) {
            ScopedGdiObj pen(CreatePen(PS_SOLID, 2, kBoxColour));
            ScopedSelectObject usePen(dc, pen.Get());
            ScopedSelectObject noFill(dc, GetStockObject(NULL_BRUSH));
            // The outline covers whole image pixels from left to right + 1, pushed out by one
            // screen pixel so it frames the chosen pixels. At scale 2 with fit.left 10, box
            // columns 10..19 give x from 29 to 51.
            Rectangle(dc, fit.left + static_cast<int>(box_->left * fit.scale) - 1,
                      fit.top + static_cast<int>(box_->top * fit.scale) - 1,
                      fit.left + static_cast<int>((box_->right + 1) * fit.scale) + 1,
                      fit.top + static_cast<int>((box_->bottom + 1) * fit.scale) + 1);
        }
        EndPaint(Hwnd(), &ps);
    }

    const Picture& image_;
    ScopedFont font_;
    ControlSet controls_;
    std::optional<SearchRect> box_;
    // The press point in image pixels. It stays fixed for the whole drag while the pointer end
    // moves.
    POINT anchor_{};
    bool dragging_ = false;
};

}  // namespace

// Returns nothing if the window cannot be created, exactly as when the user cancels.
std::optional<SearchRect> AskForBox(HWND owner, const Picture& image, const std::string& name) {
    BoxMarker marker(image);
    // Beside its owner, wholly on the work area of the owner's monitor.
    if (!CreateResizableWindow(marker, kBoxMarkerClass, std::string(kBoxMarkerCaption) + " - " + name, owner,
                               kLayout)) {
        return std::nullopt;
    }
    // It waits for an answer with its owner disabled: nothing to minimise to.
    SetWindowLongPtrW(marker.Hwnd(), GWL_STYLE,
                      GetWindowLongPtrW(marker.Hwnd(), GWL_STYLE) & ~WS_MINIMIZEBOX);
    SetWindowPos(marker.Hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ShowWindow(marker.Hwnd(), SW_SHOW);
    RunModalLoop(owner, marker.Hwnd());
    // Set only by the OK path, so closing or cancelling yields nothing.
    return marker.result;
}
