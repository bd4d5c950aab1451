#include "binding/binding_win.h"

#include <vector>

#include "binding/bind_mode_dialog_win.h"
#include "binding/binding.h"
#include "binding/binding_layout.h"
#include "platform/picture_box_win.h"
#include "platform/scoped_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"
#include "plugin/dm_plugin.h"
#include "resources/picker_icon.h"
#include "ui/main_seam_win.h"

namespace {

constexpr char kPickerTimer[] = "时钟_句柄";

constexpr UINT kPickerInterval = 200;  // ms between two looks under the pointer
constexpr DWORD kFlashTime = 100;      // ms the frame stays on the screen
constexpr int kFrameWidth = 3;
constexpr COLORREF kFrameColour = RGB(0, 255, 0);

void OnMainWindowCreated(HWND) {
    std::span<const std::uint8_t> icon = PickerIconBytes();
    SetPictureBytes(MainControl(kPickerBox), std::vector<std::uint8_t>(icon.begin(), icon.end()));
}

void OnModeLabelDoubleClick(HWND) { ShowBindModeDialog(MainHwnd()); }

// Tessel's own windows: the main window and every window it owns.
bool IsTesselWindow(HWND topLevel) {
    HWND main = MainHwnd();
    for (HWND w = topLevel; w != nullptr; w = GetWindow(w, GW_OWNER)) {
        if (w == main) {
            return true;
        }
    }
    return false;
}

// Outlines the window for one flash; the second drawing restores the screen.
void FlashFrame(const RECT& windowRect) {
    InvertPickerFrame(windowRect);
    Sleep(kFlashTime);
    InvertPickerFrame(windowRect);
}

constexpr EventBinding kEvents[] = {
    {"MainWindow", UiEvent::Created, OnMainWindowCreated},
    {kBindButton, UiEvent::Click, OnBindButton},
    {kPickerBox, UiEvent::MouseDown, OnPickerMouseDown},
    {kPickerBox, UiEvent::MouseUp, OnPickerMouseUp},
    {kPickerTimer, UiEvent::Timer, OnPickerTick},
    {kDisplayCaption, UiEvent::DoubleClick, OnModeLabelDoubleClick},
    {kMouseCaption, UiEvent::DoubleClick, OnModeLabelDoubleClick},
    {kKeypadCaption, UiEvent::DoubleClick, OnModeLabelDoubleClick},
};

}  // namespace

EventTable BindingEvents() { return kEvents; }

TargetWindowState WindowStateOf(std::int32_t handle) {
    if (handle == 0) return TargetWindowState::None;
    HWND window = static_cast<HWND>(LongToHandle(handle));
    if (!IsWindow(window)) return TargetWindowState::Closed;
    return IsIconic(GetAncestor(window, GA_ROOT)) ? TargetWindowState::Minimised : TargetWindowState::Shown;
}

TargetWindowState HandleBoxWindowState() { return WindowStateOf(BoxNumber(MainControlText(kHandleBox))); }

bool HandleBoxWindowReady(HWND owner) {
    const std::string message = TargetWindowMessage(HandleBoxWindowState());
    if (message.empty()) return true;
    ShowMessage(owner, message);
    return false;
}

TargetWindowState BoundWindowState() {
    return isBound != 0 ? WindowStateOf(boundHandle) : TargetWindowState::None;
}

WindowBounds HandleBoxWindowBounds() {
    WindowBounds origin;
    const std::int32_t handle = BoxNumber(MainControlText(kHandleBox));
    RECT outer{};
    if (handle != 0 && GetWindowRect(reinterpret_cast<HWND>(static_cast<intptr_t>(handle)), &outer)) {
        origin = {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
    }
    return origin;
}

void OnBindButton(HWND) {
    if (isBound != 0) {
        plugin.UnBindWindow();  // unbound afterwards, whatever it answers
        isBound = 0;
        boundHandle = 0;
        SetMainControlText(kBindButton, kBindCaption);
        return;
    }
    std::int32_t handle = BoxNumber(MainControlText(kHandleBox));
    HWND window = static_cast<HWND>(LongToHandle(handle));
    if (handle != 0 && IsWindow(window) && IsTesselWindow(GetAncestor(window, GA_ROOT))) {
        ShowMessage(MainHwnd(), kBindOwnWindowMessage);
        return;
    }
    std::string display = BoxText(MainControlText(kDisplayBox));
    std::string mouse = BoxText(MainControlText(kMouseBox));
    std::string keypad = BoxText(MainControlText(kKeypadBox));
    std::string publicText = BoxText(MainControlText(kPublicBox));
    std::int32_t mode = BoxNumber(MainControlText(kModeBox));
    // A picked window may have closed since; binding to a handle that names
    // no window would leave the plug-in bound to nothing.
    std::int32_t result = 0;
    if (IsWindow(window)) {
        result = plugin.BindWindowEx(handle, display, mouse, keypad, publicText, mode);
    }
    BindOutcome outcome = OutcomeOfBind(result);
    isBound = outcome.isBound;
    boundHandle = isBound != 0 ? handle : 0;
    if (outcome.caption) {
        SetMainControlText(kBindButton, *outcome.caption);
    }
    if (outcome.message) {
        ShowMessage(MainHwnd(), *outcome.message);
    }
}

void OnPickerMouseDown(HWND picker) {
    if (GetCapture() == picker) {
        return;  // already dragging
    }
    // Mouse events keep coming to the picker while the pointer is over other
    // windows, so the release ends the drag wherever it happens.
    SetCapture(picker);
    pickerPicture = GetPictureBytes(picker);
    SetPictureBytes(picker, {});
    SetMainTimer(kPickerTimer, kPickerInterval);
}

void OnPickerTick(HWND) {
    // Lets the release be handled between two ticks.
    PumpPendingMessages();
    POINT pointer{};
    HWND target = GetCursorPos(&pointer) ? PickableWindowAt(pointer) : nullptr;
    if (target != nullptr) {
        SetMainControlText(kHandleBox, HandleText(HandleToLong(target)));
        RECT rect{};
        GetWindowRect(target, &rect);
        FlashFrame(rect);
    }
    PumpPendingMessages();
}

void OnPickerMouseUp(HWND picker) {
    SetMainTimer(kPickerTimer, 0);
    // A release without a press on the picker (pressed elsewhere, or the
    // second click of a double click) has no icon to give back.
    if (!pickerPicture.empty()) {
        SetPictureBytes(picker, std::move(pickerPicture));
        pickerPicture.clear();
    }
    if (GetCapture() == picker) {
        ReleaseCapture();
    }
}

HWND PickableWindowAt(POINT screenPoint) {
    HWND under = WindowFromPoint(screenPoint);
    HWND topLevel = under ? GetAncestor(under, GA_ROOT) : nullptr;
    if (topLevel == nullptr || topLevel == GetDesktopWindow() || IsTesselWindow(topLevel)) {
        return nullptr;
    }
    return topLevel;
}

void InvertPickerFrame(const RECT& windowRect) {
    HWND desktop = GetDesktopWindow();
    ScopedGetDC dc(desktop, true);
    if (!dc) {
        return;
    }
    ScopedPen pen(CreatePen(PS_SOLID, kFrameWidth, kFrameColour));
    int previousMode = SetROP2(dc, R2_NOTXORPEN);
    {
        ScopedSelectObject selectPen(dc, pen.Get());
        // Only the outline: the interior is left alone.
        ScopedSelectObject selectBrush(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, windowRect.left - 1, windowRect.top - 1, windowRect.right + 1, windowRect.bottom + 1);
    }
    SetROP2(dc, previousMode);
}
