// CaptureOverlay: the borderless, always-on-top window that covers the
// virtual screen (every monitor) with a frozen copy of it, and on which the author
// selects a range, picks colour points or cuts out a screenshot. The
// selection logic is overlay.h's; this window turns messages into its calls,
// carries out the actions they return and hands results to MainWindow.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>
#include <vector>

#include "overlay/overlay.h"
#include "overlay/overlay_draw_win.h"
#include "platform/controls_win.h"
#include "platform/scoped_win.h"
#include "platform/window_win.h"

inline constexpr wchar_t kCaptureOverlayClass[] = L"TesselCaptureOverlay";

// How the overlay stands to MainWindow while it is open.
enum class OverlayOwner {
    // MainWindow is hidden and owns the overlay, which is modeless: the call
    // returns at once (选取范围, 开始抓点).
    HideMainWindow,
    // No owner; MainWindow stays visible but takes no input, and the call
    // returns when the overlay has closed (截图, 选范围).
    Modal,
};

// Sets captureMode and opens the overlay. Range and Points hide MainWindow
// (the colour page's buttons); Screenshot opens it modally without parent.
// Does nothing while an overlay is open.
void OpenCaptureOverlay(CaptureMode mode);
// The same with the owner chosen by the caller: 选范围 on the image search
// page opens Range modally, MainWindow staying visible.
void OpenCaptureOverlay(CaptureMode mode, OverlayOwner owner);

class CaptureOverlay : public WindowBase {
public:
    explicit CaptureOverlay(OverlayOwner owner) : owner_(owner) {}
    ~CaptureOverlay() override;

    // The open overlay of this thread, or null.
    static CaptureOverlay* Current();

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
    WindowBounds ReadCaptureOrigin() const;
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

    OverlayOwner owner_;
    bool selfOwned_ = false;
    PixelRect screen_;       // what the overlay covers, in screen coordinates
    ScreenPoint lastPointer_;  // of the last mouse message, for repainting the magnifier
    MemorySurface frozen_;   // screenCopy: the screen at opening, source of every erase
    MemorySurface scratch_;  // zoomScratch: the magnifier's 21 x 21 source block
    ScopedPen pen_;          // the outline pen
    ScopedFont font_;        // the panels' labels
    std::array<OwnedCursor, 7> cursors_{};
    HWND rangePanel_ = nullptr;   // 外形框_范围
    HWND colourPanel_ = nullptr;  // 外形框_取色
    ControlSet rangeLabels_;
    ControlSet colourLabels_;
};
