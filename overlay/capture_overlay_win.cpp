#include "overlay/capture_overlay_win.h"

#include <windowsx.h>

#include <memory>
#include <vector>

#include "overlay/overlay_layout.h"
#include "platform/dpi_win.h"
#include "platform/text_win.h"

namespace {

constexpr wchar_t kPanelClass[] = L"TesselOverlayPanel";
constexpr char kSeparatorLabel[] = "标签3";

// The overlay's timer 时钟: brings the overlay back on top of windows that
// pushed in front of it.
constexpr UINT_PTR kOnTopTimer = 1;
constexpr UINT kOnTopInterval = 100;

// The two panels (shape boxes, hidden until OpenOverlay shows the mode's
// one) and their labels, in panel coordinates.
constexpr ControlRow kRangePanel{
    kRangePanelFrame, ControlKind::Label, "", 0, 0, kRangePanelWidth, kRangePanelHeight, kHidden,
};
constexpr ControlRow kRangePanelLabels[] = {
    {"标签6", ControlKind::Label, "起点坐标：", 48, 3, 56, 24},
    {kStartCornerLabel, ControlKind::Label, kNoCornerText, 104, 3, 90, 24},
    {"标签4", ControlKind::Label, "终点坐标：", 48, 24, 56, 24},
    {kEndCornerLabel, ControlKind::Label, kNoCornerText, 104, 24, 90, 24},
    {kRangeHintLabel, ControlKind::Label, "", 6, 47, 198, 21},
};
constexpr ControlRow kColourPanel{
    kColourPanelFrame, ControlKind::Label, "", 0, 0, kColourPanelWidth, kColourPanelHeight, kHidden,
};
constexpr ControlRow kColourPanelLabels[] = {
    {kPickLabels[0], ControlKind::Label, "", 5, 2, 139, 24},
    {kPickLabels[1], ControlKind::Label, "", 5, 22, 139, 24},
    {kPickLabels[2], ControlKind::Label, "", 5, 42, 139, 24},
    {kPickLabels[3], ControlKind::Label, "", 5, 62, 139, 24},
    {kPickLabels[4], ControlKind::Label, "", 5, 82, 139, 24},
    {kPickLabels[5], ControlKind::Label, "", 5, 102, 139, 24},
    {kPickLabels[6], ControlKind::Label, "", 5, 122, 139, 24},
    {kPickLabels[7], ControlKind::Label, "", 5, 142, 139, 24},
    {kSeparatorLabel, ControlKind::Label, "", 5, 164, 140, 1},
    {"标签2", ControlKind::Label, "颜色值：", 26, 165, 43, 24},
    {kColourValueLabel, ControlKind::Label, "", 73, 165, 56, 24},
    {"标签1", ControlKind::Label, "相对位置：", 14, 184, 58, 24},
    {kPositionLabel, ControlKind::Label, "", 73, 184, 68, 24},
    {kColourHintLabel, ControlKind::Label, "", 5, 206, 142, 22},
};

// A panel lets the pointer through to the overlay (as its labels do), so that
// the overlay follows the pointer over it too. Its labels are black on white;
// the separator (kept in the panel's user data) is a grey line.
LRESULT CALLBACK PanelProc(HWND panel, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_CTLCOLORSTATIC: {
            auto label = reinterpret_cast<HWND>(lp);
            if (label == reinterpret_cast<HWND>(GetWindowLongPtrW(panel, GWLP_USERDATA))) {
                return reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH));
            }
            auto dc = reinterpret_cast<HDC>(wp);
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        }
        default:
            return DefWindowProcW(panel, msg, wp, lp);
    }
}

void RegisterPanelClass() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(instance, kPanelClass, &wc)) {
        return;
    }
    wc.lpfnWndProc = PanelProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kPanelClass;
    RegisterClassExW(&wc);
}

// The rectangle around every monitor, in screen coordinates.
PixelRect VirtualScreen() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<MonitorArea>*>(list)->push_back(
            {{r.left, r.top, r.right - r.left, r.bottom - r.top}, DpiOfMonitor(monitor)});
    }
    return TRUE;
}

// The monitors the overlay covers, with the rectangle it was given.
DesktopLayout ReadDesktop(const PixelRect& covered) {
    DesktopLayout desktop{covered, {}};
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&desktop.monitors));
    if (desktop.monitors.empty()) {
        desktop.monitors.push_back({covered, SystemDpi()});
    }
    return desktop;
}

HWND CreatePanel(HWND overlay, const ControlRow& spec) {
    return CreateWindowExW(0, kPanelClass, ToWide(spec.name).c_str(), WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER,
                           spec.left, spec.top, spec.width, spec.height, overlay, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Which system cursor stands in for "<n>.cur" when the file cannot be loaded.
const wchar_t* SystemCursorFor(int n) {
    const wchar_t* const shapes[] = {IDC_ARROW,    IDC_SIZENS,   IDC_SIZEWE,
                                     IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEALL};
    return shapes[n];
}

// On a composited desktop what was drawn or hidden reaches the screen with
// the next composition; waits for it.
void WaitForComposition() {
    ScopedModule dwm(LoadLibraryW(L"dwmapi.dll"));
    if (!dwm) {
        return;
    }
    using DwmFlushFunction = HRESULT(WINAPI*)();
    auto flush =
        reinterpret_cast<DwmFlushFunction>(reinterpret_cast<void*>(GetProcAddress(dwm.Get(), "DwmFlush")));
    if (flush) {
        flush();
    }
}

BOOL CALLBACK PaintThreadWindow(HWND hwnd, LPARAM) {
    if (IsWindowVisible(hwnd)) {
        UpdateWindow(hwnd);
    }
    return TRUE;
}

// The frozen copy must show what MainWindow covered, not MainWindow: the
// program's own windows paint what it uncovered now, the others' pictures
// are composed by the system.
void LetUncoveredWindowsShow() {
    EnumThreadWindows(GetCurrentThreadId(), PaintThreadWindow, 0);
    WaitForComposition();
}

}  // namespace

// ---- Opening ----------------------------------------------------------------

void OpenCaptureOverlay(OverlayRequest request) {
    // One overlay at a time: the state it works on exists once.
    if (CaptureOverlay::Current() != nullptr) {
        return;
    }
    captureMode = request.mode;
    HWND main = request.owner;
    const OverlayOwner owner = request.ownership;
    if (owner == OverlayOwner::HideOwner && main) {
        ShowWindow(main, SW_HIDE);
        LetUncoveredWindowsShow();
    }
    auto overlay = std::make_unique<CaptureOverlay>(std::move(request));
    if (!overlay->Open()) {
        if (main) {
            ShowWindow(main, SW_SHOW);
        }
        return;
    }
    // From here the window owns itself and goes when it is destroyed.
    HWND window = overlay.release()->Hwnd();
    if (owner == OverlayOwner::Modal) {
        RunModalLoop(main, window);
    }
}

CaptureOverlay* CaptureOverlay::Current() {
    HWND window = FindThreadWindow(kCaptureOverlayClass);
    if (window == nullptr) {
        return nullptr;
    }
    auto* base = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return static_cast<CaptureOverlay*>(base);
}

CaptureOverlay::~CaptureOverlay() {
    for (OwnedCursor& cursor : cursors_) {
        if (cursor.loaded) {
            DestroyCursor(cursor.handle);
        }
        cursor = OwnedCursor{};
    }
}

bool CaptureOverlay::Open() {
    HWND parent = request_.ownership == OverlayOwner::HideOwner ? request_.owner : nullptr;
    const PixelRect screen = VirtualScreen();
    // Child windows are clipped out of the drawing, so the panels stay whole.
    if (!CreateTopLevel(kCaptureOverlayClass, "", WS_POPUP | WS_CLIPCHILDREN,
                        WS_EX_TOPMOST | WS_EX_TOOLWINDOW, screen.left, screen.top, screen.width,
                        screen.height, parent, nullptr, true)) {
        return false;
    }
    selfOwned_ = true;
    OpenOverlay();
    ShowWindow(Hwnd(), SW_SHOW);
    UpdateWindow(Hwnd());
    SetForegroundWindow(Hwnd());
    SetFocus(Hwnd());
    return true;
}

void CaptureOverlay::OnFinalMessage() {
    if (selfOwned_) {
        delete this;
    }
}

void CaptureOverlay::OpenOverlay() {
    HWND hwnd = Hwnd();
    // Over every monitor: the virtual screen, whose origin is negative when
    // a monitor stands left of or above the primary.
    const PixelRect virtualScreen = VirtualScreen();
    SetWindowPos(hwnd, nullptr, virtualScreen.left, virtualScreen.top, virtualScreen.width,
                 virtualScreen.height, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(hwnd, &client);
    screen_ = {virtualScreen.left, virtualScreen.top, client.right - client.left, client.bottom - client.top};
    // One frozen copy serves as the window's background and as the source of
    // every erase and of the magnifier: what is erased is what was shown.
    FreezeScreen(frozen_, screen_);
    scratch_.Create(frozen_.Dc(), kMagnifierSource, kMagnifierSource);
    pen_.Reset(CreateOutlinePen());
    CreatePanels();
    LoadCursors();

    const OverlayActions actions =
        OverlayOpen(overlayState, captureMode, ReadDesktop(screen_), request_.origin, SamplePointer());
    // The panels are sized for the monitor they open on.
    ScalePanels(overlayState.magnifierMonitor.dpi);
    Carry(actions);
    SetTimer(hwnd, kOnTopTimer, kOnTopInterval, nullptr);
}

void CaptureOverlay::CreatePanels() {
    RegisterPanelClass();
    font_.Reset(CreateUiFont());
    rangePanel_ = CreatePanel(Hwnd(), kRangePanel);
    colourPanel_ = CreatePanel(Hwnd(), kColourPanel);
    rangeLabels_.Build(rangePanel_, {kRangePanelLabels}, font_.Get());
    colourLabels_.Build(colourPanel_, {kColourPanelLabels}, font_.Get());
    // Captions such as "颜色值：" are a few pixels wider than their labels;
    // clipped they stay on one line instead of breaking before the colon.
    // Each label is 24 high on a pitch of 20, its text at the top: a later
    // label lies above the empty foot of the one before, not under it, or
    // the earlier one would cut off the top of its text (more so the
    // larger the scale).
    for (const ControlSet* labels : {&rangeLabels_, &colourLabels_}) {
        for (const ControlSet::Entry& entry : labels->Entries()) {
            LONG_PTR style = GetWindowLongPtrW(entry.hwnd, GWL_STYLE);
            SetWindowLongPtrW(entry.hwnd, GWL_STYLE, (style & ~SS_TYPEMASK) | SS_LEFTNOWORDWRAP);
            SetWindowPos(entry.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    SetWindowLongPtrW(colourPanel_, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(colourLabels_.Find(kSeparatorLabel)));
    const std::string hint(OverlayHint(request_.mode));
    SetWindowTextUtf8(rangeLabels_.Find(kRangeHintLabel), hint);
    SetWindowTextUtf8(colourLabels_.Find(kColourHintLabel), hint);
}

void CaptureOverlay::LoadCursors() {
    for (int n = 0; n < 6; ++n) {
        const std::string file = request_.cursorFolder + std::to_string(n) + ".cur";
        OwnedCursor& cursor = cursors_[n];
        cursor.handle = LoadCursorFromFileW(ToWide(file).c_str());
        cursor.loaded = cursor.handle != nullptr;
        if (!cursor.loaded) {
            cursor.handle = LoadCursorW(nullptr, SystemCursorFor(n));
        }
    }
    cursors_[6].handle = reinterpret_cast<HCURSOR>(GetClassLongPtrW(Hwnd(), GCLP_HCURSOR));
}

PointerSample CaptureOverlay::SampleAt(ScreenPoint p) const {
    return PointerSample{p, static_cast<uint32_t>(FrozenPixel(frozen_, p))};
}

PointerSample CaptureOverlay::SamplePointer() const {
    POINT at{};
    GetCursorPos(&at);
    return SampleAt({at.x, at.y});
}

ScreenPoint CaptureOverlay::ToScreen(LPARAM lp) const {
    return {GET_X_LPARAM(lp) + screen_.left, GET_Y_LPARAM(lp) + screen_.top};
}

void CaptureOverlay::ScalePanels(int dpi) {
    const MagnifierMetrics metrics = MetricsForDpi(dpi);
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(rangePanel_, nullptr, 0, 0, metrics.rangePanelWidth, metrics.rangePanelHeight, flags);
    SetWindowPos(colourPanel_, nullptr, 0, 0, metrics.colourPanelWidth, metrics.colourPanelHeight, flags);
    rangeLabels_.Rescale(dpi);
    colourLabels_.Rescale(dpi);
}

HWND CaptureOverlay::Control(std::string_view name) const {
    if (name == kRangePanel.name) {
        return rangePanel_;
    }
    if (name == kColourPanel.name) {
        return colourPanel_;
    }
    const ControlSet::Entry* label = rangeLabels_.FindEntry(name);
    return label ? label->hwnd : colourLabels_.Find(name);
}

std::vector<HGDIOBJ> CaptureOverlay::GdiObjects() const {
    return {frozen_.Dc(), frozen_.Bitmap(), scratch_.Dc(), scratch_.Bitmap(), pen_.Get(), font_.Get()};
}

// ---- Events -----------------------------------------------------------------

LRESULT CaptureOverlay::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // Client positions become screen positions: the client area starts
        // at the virtual screen's origin.
        case WM_MOUSEMOVE:
            OnOverlayPointerMove(ToScreen(lp));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {  // the class takes double-clicks: the second press is a press too
            SetCapture(Hwnd());
            const ScreenPoint at = ToScreen(lp);
            OnOverlayLeftDown(at.x, at.y);
            return 0;
        }
        case WM_LBUTTONUP:
            if (GetCapture() == Hwnd()) {
                ReleaseCapture();
            }
            OnOverlayLeftUp(ToScreen(lp));
            return 0;
        case WM_RBUTTONDOWN:
            OnOverlayRightDown();
            return 0;
        case WM_KEYDOWN:
            OnOverlayKeyDown(static_cast<UINT>(wp), (lp & (1 << 30)) != 0);
            return 0;
        case WM_GETDLGCODE:
            // Enter and the arrows are the overlay's own, inside a modal loop too.
            return DLGC_WANTALLKEYS;
        case WM_TIMER:
            if (wp == kOnTopTimer) {
                KeepOverlayOnTop();
            }
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_DESTROY:
            OnOverlayClosed();
            return 0;
        default:
            return WindowBase::HandleMessage(msg, wp, lp);
    }
}

// Uncovered parts show the frozen picture and, over it, whatever was drawn
// there: the band with its marks and the magnifier, as they stand.
void CaptureOverlay::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Hwnd(), &paint);
    UseScreenCoordinates(dc, screen_);
    const RECT& r = paint.rcPaint;
    RestoreFromFrozen(dc, frozen_,
                      {r.left + screen_.left, r.top + screen_.top, r.right - r.left, r.bottom - r.top});
    // The magnifier as it was last drawn: for the pointer of the last mouse
    // message (asking the system for the pointer here could hand back a
    // position the overlay never saw).
    DrawOn(dc, OverlayRepaint(overlayState, captureMode, lastPointer_));
    EndPaint(Hwnd(), &paint);
}

void CaptureOverlay::OnOverlayPointerMove(ScreenPoint p) {
    lastPointer_ = p;
    Carry(OverlayPointerMove(overlayState, captureMode, SampleAt(p)));
}

void CaptureOverlay::OnOverlayLeftDown(int x, int y) {
    lastPointer_ = {x, y};
    Carry(OverlayLeftDown(overlayState, captureMode, {x, y}));
}

void CaptureOverlay::OnOverlayLeftUp(ScreenPoint p) {
    lastPointer_ = p;
    Carry(OverlayLeftUp(overlayState, captureMode, SampleAt(p)));
}

void CaptureOverlay::OnOverlayRightDown() { Carry(OverlayRightDown()); }

void CaptureOverlay::OnOverlayKeyDown(UINT keyCode, bool isRepeat) {
    // A key picks where the pointer was when the key went down: the position
    // that came with the key message, in the same order as the pointer moves
    // before it. Reading the pointer afresh can lag behind those moves (Wine
    // asks the X server, which may not have seen the last one yet).
    // A key sent from another thread carries no position of its own.
    PointerSample pointer;
    if (InSendMessage()) {
        pointer = SamplePointer();
    } else {
        const DWORD at = GetMessagePos();
        pointer = SampleAt({GET_X_LPARAM(at), GET_Y_LPARAM(at)});
    }
    Carry(OverlayKeyDown(overlayState, captureMode, keyCode, isRepeat, pointer));
}

void CaptureOverlay::KeepOverlayOnTop() {
    if (GetForegroundWindow() != Hwnd()) {
        SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void CaptureOverlay::OnOverlayClosed() {
    KillTimer(Hwnd(), kOnTopTimer);
    // The class outlives this opening; the cursors loaded for it do not.
    SetClassLongPtrW(Hwnd(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursors_[6].handle));
    SetCursor(cursors_[6].handle);
    if (HWND owner = request_.owner) {
        ShowWindow(owner, SW_SHOW);
        SetForegroundWindow(owner);
    }
}

// ---- Carrying out the actions -----------------------------------------------

void CaptureOverlay::Carry(const OverlayActions& actions) {
    if (actions.showPanel != OverlayPanel::None) {
        HWND shown = actions.showPanel == OverlayPanel::Range ? rangePanel_ : colourPanel_;
        MovePanel(shown, actions.panelAt);
        ShowWindow(shown, SW_SHOWNA);
    }
    if (actions.pick && request_.onPick) {
        request_.onPick(*actions.pick);
    }
    Draw(actions);
    if (actions.startCornerText) {
        SetLabel(kStartCornerLabel, *actions.startCornerText);
    }
    if (actions.endCornerText) {
        SetLabel(kEndCornerLabel, *actions.endCornerText);
    }
    if (actions.pickLabels) {
        for (size_t i = 0; i < overlayState.recentPicks.size(); ++i) {
            SetLabel(kPickLabels[i], overlayState.recentPicks[i]);
        }
    }
    if (actions.cursor) {
        SetClassCursor(*actions.cursor);
    }
    if (actions.movePointer) {
        SetCursorPos(actions.movePointer->x, actions.movePointer->y);  // screen coordinates already
    }
    if (actions.commitRange && request_.onRange) {
        request_.onRange(*actions.commitRange);
    }
    if (actions.capture) {
        HandScreenshotBack(*actions.capture);
    }
    // The box is chosen on the picture the author saw, after the overlay is
    // gone and its owner is back.
    PixelBuffer frozenPixels;
    const WindowBounds origin = overlayState.captureOrigin;
    std::function<void(const PixelBuffer&, std::optional<RelativeRect>, const WindowBounds&)> onBox;
    if (actions.handBox && request_.onBox) {
        ReadSurfacePixels(frozen_.Dc(), frozen_.Width(), frozen_.Height(), frozenPixels);
        onBox = request_.onBox;
    }
    if (actions.close) {
        DestroyWindow(Hwnd());  // deletes this
    }
    if (onBox) {
        onBox(frozenPixels, actions.handedBox, origin);
    }
}

void CaptureOverlay::Draw(const OverlayActions& actions) {
    if (actions.band == BandDrawing::None && !actions.magnifier) {
        return;
    }
    // The client area is the whole window; its DC, unlike the window DC,
    // leaves the panels out.
    ScopedGetDC surface(Hwnd());
    UseScreenCoordinates(surface, screen_);
    if (actions.band != BandDrawing::None) {
        RestoreFromFrozen(surface, frozen_, frozen_.Bounds());
    }
    if (const auto& magnifier = actions.magnifier) {
        if (magnifier->erase) {
            RestoreFromFrozen(surface, frozen_, *magnifier->erase);
        }
        if (magnifier->panelDpi) {
            ScalePanels(*magnifier->panelDpi);
        }
        if (magnifier->panelAt) {
            MovePanel(captureMode == CaptureMode::Points ? colourPanel_ : rangePanel_, *magnifier->panelAt);
        }
    }
    DrawOn(surface, actions);
    if (actions.magnifier && captureMode == CaptureMode::Points) {
        SetLabel(kColourValueLabel, actions.magnifier->colourText);
        SetLabel(kPositionLabel, actions.magnifier->positionText);
    }
}

void CaptureOverlay::DrawOn(HDC surface, const OverlayActions& actions) {
    if (actions.band == BandDrawing::Band || actions.band == BandDrawing::BandWithHandles) {
        const std::vector<Segment> strokes =
            BandStrokes(overlayState, actions.band == BandDrawing::BandWithHandles);
        DrawStrokes(surface, pen_.Get(), strokes);
    }
    if (const auto& magnifier = actions.magnifier) {
        DrawMagnifier(surface, frozen_, scratch_, pen_.Get(), magnifier->pointer,
                      {magnifier->magnifierLeft, magnifier->magnifierTop}, magnifier->cell);
    }
}

void CaptureOverlay::SetClassCursor(int32_t n) {
    if (n < 0 || n > 5) {
        return;
    }
    HCURSOR cursor = cursors_[n].handle;
    SetClassLongPtrW(Hwnd(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    // The class cursor shows from the next pointer move; over the overlay
    // the new shape shows at once.
    POINT at{};
    GetCursorPos(&at);
    HWND under = WindowFromPoint(at);
    if (IsWindowVisible(Hwnd()) && (under == Hwnd() || IsChild(Hwnd(), under))) {
        SetCursor(cursor);
    }
}

void CaptureOverlay::SetLabel(std::string_view name, const std::string& text) {
    HWND label = Control(name);
    // Unchanged captions are not set again: each setting repaints the label.
    if (label && GetWindowTextUtf8(label) != text) {
        SetWindowTextUtf8(label, text);
    }
}

void CaptureOverlay::MovePanel(HWND panel, ScreenPoint at) {
    SetWindowPos(panel, nullptr, at.x - screen_.left, at.y - screen_.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CaptureOverlay::HandScreenshotBack(const RelativeRect& rect) {
    if (!request_.onCut) {
        return;
    }
    // The picture is taken from the screen: the last rubber band drawn over
    // the frozen picture must have reached it.
    GdiFlush();
    WaitForComposition();
    request_.onCut(rect);
}
