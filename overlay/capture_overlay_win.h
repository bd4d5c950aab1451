// CaptureOverlay: the borderless, always-on-top window that covers the
// virtual screen (every monitor) with a frozen copy of it, and on which the author
// selects a range, picks colour points or cuts out a screenshot. The
// selection logic is overlay.h's; this window turns messages into its calls,
// carries out the actions they return and hands the results to whoever
// opened it, through the callbacks it was given. It knows none of its callers.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "overlay/overlay.h"
#include "overlay/overlay_draw_win.h"
#include "platform/controls_win.h"
#include "platform/scoped_win.h"
#include "platform/window_win.h"
#include "plugin/screen_source_win.h"

inline constexpr wchar_t kCaptureOverlayClass[] = L"TesselCaptureOverlay";

// How the overlay stands to the window that opens it while it is open.
enum class OverlayOwner {
    // That window is hidden and owns the overlay, which is modeless: the
    // call returns at once (选取范围, 开始抓点).
    HideOwner,
    // No owner; the window stays visible but takes no input, and the call
    // returns when the overlay has closed (截图, 选范围).
    Modal,
};

// What the overlay is opened for and what becomes of its results. Every
// position handed back is relative to `origin`'s top-left corner.
struct OverlayRequest {
    CaptureMode mode = CaptureMode::Range;
    OverlayOwner ownership = OverlayOwner::HideOwner;
    // Hidden (HideOwner) or disabled (Modal) while the overlay is open, shown
    // and brought to the front when it closes; may be null.
    HWND owner = nullptr;
    // The window the results are measured from; empty: the screen.
    WindowBounds origin;
    // Folder of the cursor files "0.cur" ... "5.cur" (trailing separator);
    // system cursors stand in for those it lacks.
    std::string cursorFolder;
    // Points: each point as it is picked, with its colour as BBGGRR.
    std::function<void(const PickedPoint& pick)> onPick;
    // Range: the rectangle Enter confirms.
    std::function<void(const RelativeRect& range)> onRange;
    // Screenshot: the rectangle Enter cuts out, called while the overlay
    // still covers the screen and once its band has reached the screen: the
    // callee captures the picture there.
    std::function<void(const RelativeRect& cut)> onCut;
    // AutoScheme, TextBox: after Enter, once the overlay has gone and the owner is
    // back: the frozen frame, the box over it (none without one) and origin.
    std::function<void(const PixelBuffer& frozen, std::optional<RelativeRect> box,
                       const WindowBounds& origin)>
        onBox;
};

// Opens the overlay for `request`. Does nothing while an overlay is open.
void OpenCaptureOverlay(OverlayRequest request);

class CaptureOverlay : public WindowBase {
public:
    explicit CaptureOverlay(OverlayRequest request) : request_(std::move(request)) {}
    ~CaptureOverlay() override;

    // The open overlay of this thread, or null.
    static CaptureOverlay* Current();

    CaptureMode Mode() const { return request_.mode; }

    // Creates the window, runs OpenOverlay and shows it. From then on the
    // window owns this object and deletes it when it is destroyed; false,
    // with the object still the caller's, when no window could be made.
    bool Open();

    // A panel (外形框_范围, 外形框_取色) or one of their labels.
    HWND Control(std::string_view name) const;
    // Cursor n (0 ... 5 loaded from "<n>.cur", 6 the class cursor found at
    // opening).
    HCURSOR Cursor(int n) const { return cursors_[n].handle; }
    // The GDI objects made for this opening (surfaces, pen, font), all
    // released when the window is destroyed.
    std::vector<HGDIOBJ> GdiObjects() const;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // It covers the virtual screen in physical pixels; its panels follow
    // the monitor under the pointer instead.
    bool FollowsMonitorScale() const override { return false; }
    void OnFinalMessage() override;

private:
    struct OwnedCursor {
        HCURSOR handle = nullptr;
        bool loaded = false;  // from a file, destroyed at closing; else a shared system cursor
    };

    void OpenOverlay();
    void CreatePanels();
    void LoadCursors();
    PointerSample SampleAt(ScreenPoint p) const;
    PointerSample SamplePointer() const;
    // The screen position of a mouse message's client position.
    ScreenPoint ToScreen(LPARAM lp) const;
    // Sizes both panels and their labels for a monitor of `dpi`.
    void ScalePanels(int dpi);

    void OnOverlayPointerMove(ScreenPoint p);
    void OnOverlayLeftDown(int x, int y);
    void OnOverlayLeftUp(ScreenPoint p);
    void OnOverlayRightDown();
    void OnOverlayKeyDown(UINT keyCode, bool isRepeat);
    void KeepOverlayOnTop();
    void OnOverlayClosed();
    void OnPaint();

    // Carries out an event's actions in their order. After a close `this`
    // is gone: callers return at once.
    void Carry(const OverlayActions& actions);
    void Draw(const OverlayActions& actions);
    // Band and magnifier of `actions` onto a DC in screen coordinates.
    void DrawOn(HDC surface, const OverlayActions& actions);
    void SetClassCursor(int32_t n);
    void SetLabel(std::string_view name, const std::string& text);
    void MovePanel(HWND panel, ScreenPoint at);
    void HandScreenshotBack(const RelativeRect& rect);

    OverlayRequest request_;
    bool selfOwned_ = false;
    PixelRect screen_;         // what the overlay covers, in screen coordinates
    ScreenPoint lastPointer_;  // of the last mouse message, for repainting the magnifier
    MemorySurface frozen_;     // screenCopy: the screen at opening, source of every erase
    MemorySurface scratch_;    // zoomScratch: the magnifier's 21 x 21 source block
    ScopedPen pen_;            // the outline pen
    ScopedFont font_;          // the panels' labels
    std::array<OwnedCursor, 7> cursors_{};
    HWND rangePanel_ = nullptr;   // 外形框_范围
    HWND colourPanel_ = nullptr;  // 外形框_取色
    ControlSet rangeLabels_;
    ControlSet colourLabels_;
};
