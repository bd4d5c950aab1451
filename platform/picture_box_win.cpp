/*
 * Implements a child window that keeps a copy of a bitmap file's or cursor file's bytes and paints
 * what they decode to. Each window owns one PictureData, created in WM_NCCREATE, reached through
 * GWLP_USERDATA by DataOf and deleted in WM_NCDESTROY. SetPictureBytes releases the previous
 * bitmap or icon, stores the new bytes, tries DecodeBitmap first and DecodeCursor only when no
 * bitmap resulted, then invalidates the window so Paint draws the result. Left-button presses and
 * releases go to the parent as WM_COMMAND notifications.
 */
#include "platform/picture_box_win.h"

#include <algorithm>
#include <cstring>

#include "platform/dpi_win.h"
#include "platform/scoped_win.h"

namespace {

// After SetPictureBytes, at most one of bitmap and icon is set, because the cursor decoder runs
// only when no bitmap came out. Width and height are reset to zero before each decode.
struct PictureData {
    std::vector<uint8_t> bytes;
    ScopedBitmap bitmap;   // decoded bitmap file, or empty
    HICON icon = nullptr;  // decoded cursor file, or empty
    int width = 0;
    int height = 0;

    // The icon is a raw HICON, so it is destroyed here; the bitmap's wrapper frees itself.
    ~PictureData() {
        if (icon) {
            DestroyIcon(icon);
        }
    }
};

// Null before WM_NCCREATE stores the pointer and after WM_NCDESTROY clears it; every caller checks
// for that.
PictureData* DataOf(HWND box) {
    return reinterpret_cast<PictureData*>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

// Decodes a BITMAPFILEHEADER-prefixed file into a DIB section.
void DecodeBitmap(PictureData& data) {
    const auto& b = data.bytes;
    // The bytes must hold both headers and begin with the 'BM' signature; otherwise the bitmap
    // stays empty and the cursor decoder gets its turn.
    if (b.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || b[0] != 'B' || b[1] != 'M') {
        return;
    }
    BITMAPFILEHEADER file;
    memcpy(&file, b.data(), sizeof(file));
    // The pixel offset must lie inside the bytes, or the subtraction for 'have' below would wrap
    // around.
    if (file.bfOffBits >= b.size()) {
        return;
    }
    const auto* info = reinterpret_cast<const BITMAPINFO*>(b.data() + sizeof(BITMAPFILEHEADER));
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // A negative height marks a top-down bitmap, so its magnitude is checked; the 16384 cap bounds
    // the DIB section's size.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biWidth > 16384 ||
        std::abs(header.biHeight) > 16384) {
        return;
    }
    ScopedGetDC screen(nullptr);
    void* bits = nullptr;
    // The section takes its format and colour table from the file's own BITMAPINFO; GDI allocates
    // the pixel memory and returns it in bits.
    HBITMAP bitmap = CreateDIBSection(screen, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        return;
    }
    // Rows are padded to 4 bytes: a 10-pixel row at 24 bits is (240 + 31) / 32 * 4 = 32 bytes, not
    // 30.
    size_t stride = ((static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    size_t need = stride * static_cast<size_t>(std::abs(header.biHeight));
    size_t have = b.size() - file.bfOffBits;
    // Copies no more than the file holds, so a truncated file leaves the rest of the section
    // unwritten instead of reading past the bytes.
    memcpy(bits, b.data() + file.bfOffBits, std::min(need, have));
    data.bitmap.Reset(bitmap);
    data.width = header.biWidth;
    data.height = std::abs(header.biHeight);
}

// A cursor or icon file: the first image of its directory.
void DecodeCursor(PictureData& data) {
    const auto& b = data.bytes;
    // A 6-byte directory header whose type is 1 (icon) or 2 (cursor), followed by at least one
    // 16-byte entry.
    if (b.size() < 6 + 16 || b[0] != 0 || b[1] != 0 || (b[2] != 1 && b[2] != 2)) {
        return;
    }
    bool isCursor = b[2] == 2;
    uint32_t size = 0, offset = 0;
    // The first entry's image size and offset sit 8 and 12 bytes into it. The check below compares
    // size with the bytes left after offset, so the sum cannot overflow.
    memcpy(&size, b.data() + 6 + 8, 4);
    memcpy(&offset, b.data() + 6 + 12, 4);
    if (offset >= b.size() || size > b.size() - offset) {
        return;
    }
    // A cursor resource starts with its hot spot, an icon one without.
    std::vector<uint8_t> resource;
    if (isCursor) {
        uint16_t hot[2];
        // In a cursor file, bytes 4 to 7 of the entry hold the hot spot's x and y, which the
        // resource passed below must begin with.
        memcpy(hot, b.data() + 6 + 4, 4);
        resource.resize(4);
        memcpy(resource.data(), hot, 4);
    }
    resource.insert(resource.end(), b.begin() + offset, b.begin() + offset + size);
    data.icon = CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()), !isCursor,
                                         0x00030000, 0, 0, LR_DEFAULTCOLOR);
    // A zero width or height byte in the directory means 256 pixels.
    data.width = b[6] ? b[6] : 256;
    data.height = b[7] ? b[7] : 256;
}

void Paint(HWND box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(box, &ps);
    RECT client;
    GetClientRect(box, &client);
    // The whole client area is filled here, because WM_ERASEBKGND leaves the background untouched.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    PictureData* data = DataOf(box);
    if (data && data->bitmap) {
        // The image is fitted inside the client area, keeping its aspect ratio and never enlarged.
        // A 400x200 bitmap in a 200x200 client gives scale 0.5 and a 200x100 image at (0, 50).
        int cw = client.right, ch = client.bottom;
        double scale = std::min(
            1.0, std::min(static_cast<double>(cw) / data->width, static_cast<double>(ch) / data->height));
        int w = std::max(1, static_cast<int>(data->width * scale));
        int h = std::max(1, static_cast<int>(data->height * scale));
        // Locals are destroyed in reverse order, so the previous object goes back into the memory
        // DC before that DC is deleted.
        ScopedMemDC memory(CreateCompatibleDC(dc));
        ScopedSelectObject select(memory.Get(), data->bitmap.Get());
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, (cw - w) / 2, (ch - h) / 2, w, h, memory.Get(), 0, 0, data->width, data->height,
                   SRCCOPY);
    } else if (data && data->icon) {
        // Icons (the picker's crosshair) are drawn at the window's scale;
        // pictures of the screen are pixels and stay as they are.
        const int w = ScaleForWindow(box, data->width);
        const int h = ScaleForWindow(box, data->height);
        DrawIconEx(dc, (client.right - w) / 2, (client.bottom - h) / 2, data->icon, w, h, 0, nullptr,
                   DI_NORMAL);
    }
    EndPaint(box, &ps);
}

void Notify(HWND box, WORD code) {
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), code),
                 reinterpret_cast<LPARAM>(box));
}

LRESULT CALLBACK PictureBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE:
            // Breaking out lets DefWindowProcW handle WM_NCCREATE as well, and its result lets
            // creation go on.
            SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new PictureData));
            break;
        case WM_NCDESTROY:
            // Clearing the pointer keeps DataOf from returning freed memory to any later call.
            delete DataOf(box);
            SetWindowLongPtrW(box, GWLP_USERDATA, 0);
            break;
        case WM_PAINT:
            Paint(box);
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased, so nothing is painted between the erase and
            // Paint's own fill.
            return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:  // a second press soon after the first is a press all the same
            Notify(box, kPictureMouseDown);
            return 0;
        case WM_LBUTTONUP:
            Notify(box, kPictureMouseUp);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(box, msg, wp, lp);
}

}  // namespace

void RegisterPictureBoxClass() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // A class of that name already registered in this module is kept, so calling this more than
    // once does no harm.
    if (GetClassInfoExW(instance, kPictureBoxClass, &wc)) {
        return;
    }
    // CS_DBLCLKS makes a quick second press arrive as WM_LBUTTONDBLCLK, which the procedure
    // reports as a press.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PictureBoxProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPictureBoxClass;
    RegisterClassExW(&wc);
}

void SetPictureBytes(HWND box, std::vector<uint8_t> bytes) {
    PictureData* data = DataOf(box);
    if (!data) {
        return;
    }
    // The previous image is released before the new bytes are decoded, so a failed decode leaves
    // the box empty and not showing the old picture.
    data->bitmap.Reset();
    if (data->icon) {
        DestroyIcon(data->icon);
        data->icon = nullptr;
    }
    data->width = data->height = 0;
    data->bytes = std::move(bytes);
    DecodeBitmap(*data);
    if (!data->bitmap) {
        DecodeCursor(*data);
    }
    InvalidateRect(box, nullptr, TRUE);
}

// Returns a copy of the stored bytes, or an empty vector when the window has no data.
std::vector<uint8_t> GetPictureBytes(HWND box) {
    PictureData* data = DataOf(box);
    return data ? data->bytes : std::vector<uint8_t>{};
}
