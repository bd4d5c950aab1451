/*
 * Runs the window in which glyph dictionaries are built. A range of the screen comes either from
 * the overlay's frozen frame or from a capture through the plug-in. It is binarised under the
 * colour format and cut into pieces, which the author corrects and labels, and the plug-in then
 * fetches each piece as a dictionary line. The parsed format in format_ is the one source for the
 * colour list, the binarised image and the pieces: every edit rewrites the format box and goes
 * back through TakeFormatText, which binarises and cuts again. The window keeps its own GlyphDict
 * and copies it into the component's slot before each 识别 or 找字. After one 识别, every later change
 * runs it again. The window is found by its class, owns itself and deletes itself on its final
 * message.
 */
#include "textdict/text_dict_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/match_explorer_win.h"
#include "binding/binding_win.h"
#include "overlay/capture_overlay_win.h"
#include "platform/controls_win.h"
#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"
#include "platform/resizable_window_win.h"
#include "platform/scoped_win.h"
#include "platform/similarity_text.h"
#include "platform/text_win.h"
#include "platform/window_win.h"
#include "plugin/dm_plugin.h"
#include "search/search_engine.h"
#include "settings/settings.h"
#include "text/binarise.h"
#include "text/colour_format.h"
#include "text/fetch_word.h"
#include "text/glyph_dict.h"
#include "textdict/colour_list.h"
#include "textdict/dict_warnings.h"
#include "textdict/glyph_cutting.h"
#include "colour/text_code.h"
#include "library/library_win.h"
#include "textdict/text_dict_layout.h"
#include "textdict/text_results.h"
#include "textdict/text_view.h"
#include "ui/globals.h"

namespace {

// The component's dictionary slot the window works in.
constexpr int kDictIndex = 0;

// These are the column captions of the colour grid (the first two) and of the dictionary grid (the
// other four).
constexpr char kColourHeader[] = "颜色";
constexpr char kToleranceHeader[] = "容差";
constexpr char kLabelHeader[] = "字符";
constexpr char kSizeHeader[] = "大小";
constexpr char kBitsHeader[] = "点数";
constexpr char kWarningHeader[] = "提示";

constexpr char kNoDictFile[] = "（未保存的新字库）";
// This mark is appended to the shown path while dictChanged_ is set.
constexpr char kChangedMark[] = " *";
// Name and pattern pairs are separated by '|'. AskDictFile turns each '|' into a NUL, so the
// trailing one becomes the extra NUL that ends the list.
constexpr char kDictFileFilter[] = "字库文件 (*.txt)|*.txt|所有文件 (*.*)|*.*|";
constexpr char kDefaultDictName[] = "字库.txt";
// The capture is written into the work folder and read straight back, and each capture overwrites
// the file.
constexpr char kCaptureFileName[] = "tessel_text.bmp";

constexpr char kNoPluginMessage[] =
    "大漠插件还没有创建，无法截取、加字或识别。请稍候再试，或检查“大漠配置”。";
constexpr char kNoRangeMessage[] =
    "还没有范围：请先点“框选文字”框出文字，或在“范围”中填入 左,上,右,下 后点“截取”。";
constexpr char kCaptureFailedMessage[] = "无法截取范围内的画面，请检查范围和绑定的窗口：";
constexpr char kNoColourMessage[] = "还没有文字颜色：请在放大的画面上点文字的像素，或在“颜色格式”中填写。";
constexpr char kFormatProblemPrefix[] = "颜色格式有误，";
constexpr char kFetchFailedMessage[] =
    "加入字库失败，插件没有为这些字块取到点阵（范围内的画面可能已经变了）：";
constexpr char kAddedText[] = "已加入字库：";
constexpr char kAskSaveMessage[] = "字库已修改，是否保存？";
constexpr char kDictReadPrefix[] = "字库文件中有无法识别的行，其余各行已读入：";
constexpr char kSavedText[] = "字库已保存到 ";
constexpr char kNotFoundText[] = "没有找到：";
constexpr char kFoundText[] = "找到：";
constexpr char kReadText[] = "识别：";
constexpr char kEmptyDictMessage[] = "字库是空的：请先把字块加入字库，或打开一个字库文件。";
constexpr char kNoFindTextMessage[] = "请在“找字”中输入要找的文字（多个用 | 分开）。";
constexpr char kNoGlyphSelected[] = "请先在字库列表中选中一个字。";
constexpr char kNoPieceSelected[] = "请先在右侧（或下方）黑白图上点一个字块。";
constexpr char kCutNotInside[] =
    "切开的位置要在字块内部：请在黑白图上点字块中要切开的那一列，再按“在此列切开”。";
constexpr char kNoNeighbour[] = "这是最后一个字块，右侧没有可合并的字块。";
constexpr char kFullColourList[] = "颜色已经有 10 个，或这个颜色已在列表中。";
constexpr char kNoDictFileForScheme[] =
    "请先保存字库文件：方案库只记下字库文件的路径，字库的内容留在文件中。";
constexpr char kSchemeSavedText[] = "已保存到方案库。";
constexpr char kNoDictFileForCode[] = "请先保存字库文件：代码中的 SetDict 要用它的路径。";
constexpr char kNoTextTemplateMessage[] =
    "所选的语言还没有文字的代码模板，请在主窗口的语言框中选“易语言”、“按键”或“乐玩”。";
// ShowZoom puts this text right after the zoom number, which is why it starts with the unit.
constexpr char kZoomHint[] = "倍\r\n滚轮缩放，Shift/Ctrl+滚轮移动";

// These are the outline colours Paint uses for pieces, the selected piece (drawn 2 px wide), the
// cut column's line, and glyphs found on the original picture.
constexpr COLORREF kPieceColour = RGB(0, 170, 60);
constexpr COLORREF kSelectedColour = RGB(230, 0, 0);
constexpr COLORREF kCutColour = RGB(0, 90, 255);
constexpr COLORREF kFoundColour = RGB(230, 0, 200);
constexpr COLORREF kRoomColour = RGB(200, 200, 200);

// Thumbnail of a glyph in the dictionary list, at 96 DPI.
constexpr int kThumbWidth = 36;
// FillDictGrid scales this size by the window's DPI before building the image list.
constexpr int kThumbHeight = 18;

// One glyph that 识别 or 找字 found, in the range's pixels.
struct FoundGlyph {
    // The label is a glyph's label for 识别 and the whole text for 找字. x and y are relative to the
    // range. Width and height come from the best-matching dictionary glyph, or from FoundTextBox
    // for a text, and the score comes from ScoreAt.
    std::string label;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double score = 0;
};

// Scores lie between 0 and 1, so the 16-character buffer is ample for "%.2f".
std::string TwoDecimals(double value) {
    char text[16];
    snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The width is given at 96 DPI and scaled to the grid's DPI.
void AddColumn(HWND grid, int index, std::string_view caption, int width) {
    std::wstring text = ToWide(caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = ScaleForWindow(grid, width);
    column.pszText = text.data();
    SendMessageW(grid, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

// Column 0 inserts a new row at `row`, while the other columns set text on an existing row, so
// each row's column 0 must be written first.
void SetCell(HWND grid, int row, int column, std::string_view text, int image = -1) {
    std::wstring wide = ToWide(text);
    LVITEMW item{};
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = wide.data();
    if (column == 0) {
        item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0u);
        item.iImage = image;
        SendMessageW(grid, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    } else {
        SendMessageW(grid, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    }
}

// The search starts at -1, so the first selected row comes back, or -1 when none is selected.
int SelectedRow(HWND grid) {
    return static_cast<int>(SendMessageW(grid, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Focus is set together with selection so that F2 and Delete, handled in OnNotify, act on this
// row.
void SelectRow(HWND grid, int row) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(grid, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    SendMessageW(grid, LVM_ENSUREVISIBLE, row, FALSE);
}

// A file box for a dictionary file; nothing when cancelled.
std::optional<std::string> AskDictFile(HWND owner, bool save, const std::string& offered) {
    std::wstring filter = ToWide(kDictFileFilter);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    // The offered name is copied in only for saving, cut short if needed so the buffer keeps a
    // terminating NUL.
    std::wstring file(MAX_PATH * 4, L'\0');
    const std::wstring start = ToWide(offered.empty() ? std::string(kDefaultDictName) : offered);
    if (save) std::copy(start.begin(), start.begin() + std::min(start.size(), file.size() - 1), file.begin());
    OPENFILENAMEW box{};
    box.lStructSize = sizeof box;
    box.hwndOwner = owner;
    box.lpstrFilter = filter.c_str();
    box.lpstrFile = file.data();
    box.nMaxFile = static_cast<DWORD>(file.size());
    box.lpstrDefExt = L"txt";
    // OFN_NOCHANGEDIR keeps the process's current directory as it was after the box closes.
    box.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL chosen = save ? GetSaveFileNameW(&box) : GetOpenFileNameW(&box);
    if (!chosen) return std::nullopt;
    // Taking c_str as the view stops at the first NUL and drops the buffer's padding.
    return ToUtf8(std::wstring_view(file.c_str()));
}

// The file name after the last separator.
std::string FileNameOf(const std::string& path) {
    // A path without a separator comes back whole. Save As uses this to offer only the file name.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class TextDictWindow : public WindowBase {
public:
    TextDictWindow() = default;

    // WS_CLIPCHILDREN keeps Paint's blit and the background erase from drawing over the child
    // controls.
    static constexpr DWORD kStyle = kResizableWindowStyle | WS_CLIPCHILDREN;

    // A scheme from the library: its dictionary file (asking first about
    // unsaved glyphs), its boxes, and its range taken through the plug-in.
    void TakeScheme(const TextScheme& scheme) {
        // A dictionary that is already loaded is not read again, so its unsaved glyphs stay.
        // Cancelling the save question drops the whole scheme, while a file that fails to load
        // still lets the boxes below be filled.
        if (!scheme.dictFile.empty() && scheme.dictFile != dictPath_) {
            if (!KeepOrSaveChanges()) return;
            LoadDictFile(scheme.dictFile, true);
        }
        SetWindowTextUtf8(Control(kTextSimilarityEdit), scheme.similarity);
        SetWindowTextUtf8(Control(kFindTextEdit), scheme.findText);
        // The format must be set before the range is captured, because the capture binarises under
        // format_.
        SetFormatText(scheme.colourFormat);
        SetWindowTextUtf8(Control(kTextRangeEdit), scheme.rangeText);
        CaptureTypedRange();
    }

    // A new box from the overlay: its pixels from the frozen screen.
    void TakeBox(const TextDictOpening& opening) {
        if (opening.scheme) {
            TakeScheme(*opening.scheme);
            return;
        }
        if (!opening.frozen || !opening.box) return;
        const RelativeRect& box = *opening.box;
        // The box is relative to the origin window, while the frozen frame is indexed from the
        // virtual screen's top-left. For example, with screen.left -1920, origin.left 100 and
        // box.left 10, the first column read is 2030.
        const RECT screen = VirtualScreenRect();
        const int left = box.left + opening.origin.left - screen.left;
        const int top = box.top + opening.origin.top - screen.top;
        // Box edges are inclusive, so a box from 10 to 19 is 10 pixels wide.
        const int width = box.right - box.left + 1;
        const int height = box.bottom - box.top + 1;
        Picture picture;
        picture.width = std::max(0, width);
        picture.height = std::max(0, height);
        picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const int sx = left + x;
                const int sy = top + y;
                // Pixels outside the frozen frame stay 0 (black).
                if (sx < 0 || sy < 0 || sx >= opening.frozen->width || sy >= opening.frozen->height) continue;
                picture.pixels[static_cast<size_t>(y) * picture.width + x] =
                    opening.frozen->pixels[static_cast<size_t>(sy) * opening.frozen->width + sx] & 0xFFFFFF;
            }
        }
        // rangeRect_ keeps the box's own coordinates rather than the virtual-screen ones, since
        // those are what the later plug-in calls take.
        rangeRect_ = SearchRect{box.left, box.top, box.right, box.bottom};
        // The flag tells the range box's EN_CHANGE handler that this text is being written by the
        // window rather than typed.
        settingRange_ = true;
        SetWindowTextUtf8(Control(kTextRangeEdit), RangeText(*rangeRect_));
        settingRange_ = false;
        ShowPicture(std::move(picture), true);
    }

    SIZE PictureRoom() const {
        const RECT room = Room();
        return {room.right - room.left, room.bottom - room.top};
    }

    // Gives the client point at the centre of range pixel (x, y) in either picture: at zoom 4, x =
    // 3 lies 12 + 2 pixels right of the picture's left edge.
    POINT PixelPoint(bool binarised, int x, int y) const {
        const RECT room = Room();
        const TextViewPlace place = Place();
        const int left = binarised ? place.binaryLeft : place.originalLeft;
        const int top = binarised ? place.binaryTop : place.originalTop;
        return {room.left + left + x * place.zoom + place.zoom / 2,
                room.top + top + y * place.zoom + place.zoom / 2};
    }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        // The resize helper moves the controls first. On WM_SIZE the pictures are fitted again
        // unless the wheel chose a zoom, in which case only the scroll is kept in range.
        if (HandleResizeMessage(Hwnd(), controls_, TextDictLayout(), msg, lp)) {
            if (msg == WM_SIZE) {
                // The pictures fit the room until the author zooms them.
                if (zoomChosen_) {
                    ClampScroll();
                } else {
                    FitPictures();
                }
                // FALSE skips erasing, because Paint covers the whole room.
                InvalidateRect(Hwnd(), nullptr, FALSE);
            }
            return 0;
        }
        switch (msg) {
            case WM_CREATE:
                OnCreate();
                return 0;
            case WM_COMMAND:
                OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
                return 0;
            case WM_NOTIFY:
                return OnNotify(*reinterpret_cast<NMHDR*>(lp));
            case WM_PAINT:
                Paint();
                return 0;
            case WM_ERASEBKGND: {
                // The picture room is painted whole by Paint; only the rest is erased.
                HDC dc = reinterpret_cast<HDC>(wp);
                RECT client;
                GetClientRect(Hwnd(), &client);
                const RECT room = Room();
                // Leaving the room out of the erase stops it flashing grey before Paint's blit.
                // Returning 1 reports the background as erased.
                ExcludeClipRect(dc, room.left, room.top, room.right, room.bottom);
                FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
                return 1;
            }
            case WM_LBUTTONDOWN:
                // The short casts keep coordinates left of or above the client area negative.
                OnLeftDown(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
                return 0;
            case WM_MOUSEWHEEL:
                OnWheel(GET_WHEEL_DELTA_WPARAM(wp), GET_KEYSTATE_WPARAM(wp));
                return 0;
            case WM_DPICHANGED:
                FitPictures();
                return 0;
            case WM_CLOSE:
                Close();
                return 0;
            default:
                return WindowBase::HandleMessage(msg, wp, lp);
        }
    }

    // The image list belongs only to this window. The delete ends the object that
    // OpenTextDictWindow released to the window.
    void OnFinalMessage() override {
        if (images_) ImageList_Destroy(images_);
        delete this;
    }

private:
    HWND Control(std::string_view name) const { return controls_.Find(name); }

    // ---- creation ---------------------------------------------------------

    void OnCreate() {
        font_.Reset(CreateUiFont());
        controls_.SetLayout(TextDictLayout());
        controls_.Build(Hwnd(), {TextDictControls()}, font_.Get());
        UseDialogKeys();
        HWND colours = Control(kColourGrid);
        SendMessageW(colours, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        AddColumn(colours, 0, kColourHeader, 84);
        AddColumn(colours, 1, kToleranceHeader, 84);
        HWND dict = Control(kDictGrid);
        // LVS_EDITLABELS lets rows be renamed in place. The edit ends in LVN_ENDLABELEDITW, where
        // TakeLabel decides whether the new label is kept.
        SetWindowLongPtrW(dict, GWL_STYLE, GetWindowLongPtrW(dict, GWL_STYLE) | LVS_EDITLABELS);
        SendMessageW(dict, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        AddColumn(dict, 0, kLabelHeader, 90);
        AddColumn(dict, 1, kSizeHeader, 52);
        AddColumn(dict, 2, kBitsHeader, 44);
        AddColumn(dict, 3, kWarningHeader, 120);

        // The dictionary and the format used last.
        const TextDictMemory memory = ReadTextDictMemory(folders.workFolder);
        SetFormatText(memory.colourFormat);
        if (!memory.dictFile.empty() && FileExists(memory.dictFile)) {
            LoadDictFile(memory.dictFile, false);
        }
        ShowDictFile();
        FillDictGrid(-1);
        ShowZoom();
    }

    // ---- the picture room ---------------------------------------------------

    // The room of the two pictures in client pixels: the design room grown
    // by what the client area has beyond its design size (or its smallest).
    RECT Room() const {
        // At 96 DPI the design room leaves 360 pixels on the right (980 - 10 - 610) and 290 below
        // (620 - 36 - 294). A client width of 1200 puts the room's right edge at 840. A width of
        // 700 counts as the minimum 820, giving 460.
        RECT client;
        GetClientRect(Hwnd(), &client);
        const int dpi = controls_.Dpi();
        const int right = std::max<int>(client.right, ScaleLength(kTextDictMinClientWidth, dpi)) -
                          ScaleLength(kTextDictClientWidth - kTextViewRoom.left - kTextViewRoom.width, dpi);
        const int bottom = std::max<int>(client.bottom, ScaleLength(kTextDictMinClientHeight, dpi)) -
                           ScaleLength(kTextDictClientHeight - kTextViewRoom.top - kTextViewRoom.height, dpi);
        return {ScaleLength(kTextViewRoom.left, dpi), ScaleLength(kTextViewRoom.top, dpi), right, bottom};
    }

    TextViewPlace Place() const {
        const RECT room = Room();
        return PlaceTextViews(room.right - room.left, room.bottom - room.top, range_.width, range_.height,
                              zoom_, scrollX_, scrollY_);
    }

    void FitPictures() {
        const RECT room = Room();
        zoom_ = FitZoom(room.right - room.left, room.bottom - room.top, range_.width, range_.height);
        // Fitting also returns the scroll to the top-left corner.
        scrollX_ = scrollY_ = 0;
        ShowZoom();
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }

    // The :: prefix calls the free function of the same name, not this member.
    void ClampScroll() {
        const RECT room = Room();
        ::ClampScroll(room.right - room.left, room.bottom - room.top, range_.width, range_.height, zoom_,
                      scrollX_, scrollY_);
    }

    void ShowZoom() {
        SetWindowTextUtf8(Control(kZoomLabel), "缩放 " + std::to_string(zoom_) + " " + kZoomHint);
    }

    void OnWheel(int delta, int keys) {
        // The cursor position is read and converted to client coordinates, since the wheel
        // message's coordinates are in screen pixels.
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(Hwnd(), &at);
        const RECT room = Room();
        // The wheel acts only over the room, and only when a picture exists.
        if (!PtInRect(&room, at) || range_.width == 0) return;
        // A delta of 240 is 2 steps. A fine delta such as 60 divides to 0 and becomes 1 step with
        // the delta's sign, so small turns still move.
        const int steps = delta / WHEEL_DELTA != 0 ? delta / WHEEL_DELTA : (delta > 0 ? 1 : -1);
        if (keys & MK_SHIFT) {
            // Each notch scrolls by 8 range pixels at the current zoom: 32 client pixels at zoom
            // 4.
            scrollX_ -= steps * zoom_ * 8;
        } else if (keys & MK_CONTROL) {
            scrollY_ -= steps * zoom_ * 8;
        } else {
            // zoomChosen_ stops later resizes from fitting the pictures again over the zoom chosen
            // here.
            zoom_ = std::clamp(zoom_ + steps, kMinZoom, kMaxZoom);
            zoomChosen_ = true;
            ShowZoom();
        }
        ClampScroll();
        InvalidateRect(Hwnd(), &room, FALSE);
    }

    void OnLeftDown(int x, int y) {
        const RECT room = Room();
        const POINT at{x, y};
        if (!PtInRect(&room, at)) return;
        // Taking focus makes later wheel messages come to this window rather than to an edit box.
        SetFocus(Hwnd());
        const ViewHit hit = HitTextView(Place(), range_.width, range_.height, x - room.left, y - room.top);
        // A click on the original picture adds that pixel's colour. A click on the binarised
        // picture selects the piece there, or none, and remembers the column for 在此列切开.
        if (hit.part == ViewPart::Original) {
            AddColourAt(hit.x, hit.y);
        } else if (hit.part == ViewPart::Binary) {
            selectedPiece_ = PieceAt(pieces_, hit.x, hit.y);
            cutColumn_ = hit.x;
            InvalidateRect(Hwnd(), &room, FALSE);
        }
    }

    void AddColourAt(int x, int y) {
        // Hit coordinates index range_ directly, and the top byte is dropped as the colour list
        // expects.
        const uint32_t rgb = range_.pixels[static_cast<size_t>(y) * range_.width + x] & 0xFFFFFF;
        ColourFormat format = format_ ? *format_ : ColourFormat{};
        if (!AddClickedColour(format, rgb)) {
            SetHint(kFullColourList);
            return;
        }
        // The change goes through the format text so that the box, the grid and the binarised
        // image all follow. The new colour's row is then selected.
        SetFormatText(FormatColourFormat(format));
        SelectRow(Control(kColourGrid), static_cast<int>(format.colours.size()) - 1);
    }

    // Draws both pictures, the pieces and what was found, through a
    // memory surface so nothing flickers.
    void Paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Hwnd(), &ps);
        const RECT room = Room();
        // A width and height of at least 1 keep CreateCompatibleBitmap valid when the room
        // collapses.
        const int width = std::max<int>(1, room.right - room.left);
        const int height = std::max<int>(1, room.bottom - room.top);
        ScopedMemDC memory(CreateCompatibleDC(dc));
        // The bitmap is made compatible with the window DC rather than the memory DC, which would
        // give a monochrome bitmap.
        ScopedBitmap bitmap(CreateCompatibleBitmap(dc, width, height));
        ScopedSelectObject useBitmap(memory.Get(), bitmap.Get());
        RECT all{0, 0, width, height};
        ScopedBrush roomBrush(CreateSolidBrush(kRoomColour));
        FillRect(memory.Get(), &all, roomBrush.Get());
        if (range_.width > 0) {
            const TextViewPlace place = Place();
            const int z = place.zoom;
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = range_.width;
            // A negative height makes the DIB top-down, matching pixels stored with row 0 first.
            info.bmiHeader.biHeight = -range_.height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            // COLORONCOLOR copies without blending, so each range pixel becomes a sharp z×z block.
            SetStretchBltMode(memory.Get(), COLORONCOLOR);
            StretchDIBits(memory.Get(), place.originalLeft, place.originalTop, range_.width * z,
                          range_.height * z, 0, 0, range_.width, range_.height, range_.pixels.data(), &info,
                          DIB_RGB_COLORS, SRCCOPY);
            std::vector<uint32_t> binary(range_.pixels.size(), 0xFFFFFF);
            // A binarised image of a different size is not drawn, and that picture stays all
            // white.
            if (binary_.width == range_.width && binary_.height == range_.height) {
                for (size_t i = 0; i < binary.size(); ++i) binary[i] = binary_.bits[i] ? 0x000000 : 0xFFFFFF;
            }
            StretchDIBits(memory.Get(), place.binaryLeft, place.binaryTop, range_.width * z,
                          range_.height * z, 0, 0, range_.width, range_.height, binary.data(), &info,
                          DIB_RGB_COLORS, SRCCOPY);
            // The null brush makes Rectangle draw outlines only.
            ScopedSelectObject noFill(memory.Get(), GetStockObject(NULL_BRUSH));
            auto frame = [&](int left, int top, const PieceRect& r, COLORREF colour, int pen) {
                ScopedGdiObj outline(CreatePen(PS_SOLID, pen, colour));
                ScopedSelectObject usePen(memory.Get(), outline.Get());
                // The outline lies one pixel outside the piece's scaled box, so it does not cover
                // the piece's edge pixels.
                Rectangle(memory.Get(), left + r.left * z - 1, top + r.top * z - 1, left + r.Right() * z + 1,
                          top + r.Bottom() * z + 1);
            };
            for (size_t i = 0; i < pieces_.size(); ++i) {
                const bool selected = static_cast<int>(i) == selectedPiece_;
                frame(place.binaryLeft, place.binaryTop, pieces_[i],
                      selected ? kSelectedColour : kPieceColour, selected ? 2 : 1);
            }
            if (selectedPiece_ >= 0 && selectedPiece_ < static_cast<int>(pieces_.size())) {
                const PieceRect& piece = pieces_[selectedPiece_];
                // The cut line uses the same strictly-inside test as CutAtColumn, so it shows only
                // where a cut would be accepted.
                if (cutColumn_ > piece.left && cutColumn_ < piece.Right()) {
                    ScopedGdiObj line(CreatePen(PS_SOLID, 1, kCutColour));
                    ScopedSelectObject usePen(memory.Get(), line.Get());
                    const int x = place.binaryLeft + cutColumn_ * z;
                    MoveToEx(memory.Get(), x, place.binaryTop + piece.top * z - 3, nullptr);
                    LineTo(memory.Get(), x, place.binaryTop + piece.Bottom() * z + 3);
                }
            }
            SetBkMode(memory.Get(), TRANSPARENT);
            ScopedSelectObject useFont(memory.Get(), controls_.Font());
            for (const FoundGlyph& found : found_) {
                const PieceRect r{found.x, found.y, found.width, found.height};
                frame(place.originalLeft, place.originalTop, r, kFoundColour, 1);
                // Labels and scores are written under the boxes only from zoom 8 up.
                if (z >= 8) {
                    SetTextColor(memory.Get(), kFoundColour);
                    const std::wstring text = ToWide(found.label + " " + TwoDecimals(found.score));
                    TextOutW(memory.Get(), place.originalLeft + r.left * z,
                             place.originalTop + r.Bottom() * z + 1, text.c_str(),
                             static_cast<int>(text.size()));
                }
            }
        }
        // The room is copied to the screen in a single blit.
        BitBlt(dc, room.left, room.top, width, height, memory.Get(), 0, 0, SRCCOPY);
        EndPaint(Hwnd(), &ps);
    }

    // ---- the range and its binarised form ----------------------------------

    void ShowPicture(Picture picture, bool fit) {
        range_ = std::move(picture);
        // Boxes found earlier belong to the old picture, so they are cleared.
        found_.clear();
        Binarise();
        if (fit) {
            zoomChosen_ = false;
            FitPictures();
        }
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }

    // The range typed in its box, captured through the plug-in as scripts see it.
    void CaptureTypedRange() {
        const std::string text = GetWindowTextUtf8(Control(kTextRangeEdit));
        const std::optional<SearchRect> rect = ReadRangeText(text);
        if (!rect) {
            ShowMessage(Hwnd(), RangeProblem(text));
            return;
        }
        if (!plugin.IsCreated()) {
            ShowMessage(Hwnd(), kNoPluginMessage);
            return;
        }
        const std::string path = folders.workFolder + kCaptureFileName;
        std::optional<Picture> frame;
        // Only a return of 1 counts as success; the file is read back only then.
        if (plugin.Capture(rect->left, rect->top, rect->right, rect->bottom, path) == 1)
            frame = ReadImageFile(path);
        if (!frame) {
            ShowMessage(Hwnd(), kCaptureFailedMessage + text);
            return;
        }
        range_ = Picture{};
        rangeRect_ = *rect;
        ShowPicture(std::move(*frame), true);
    }

    void Binarise() {
        // With no picture or no colours, a blank image of the range's size is used, which cuts
        // into no pieces.
        if (range_.width > 0 && format_ && !format_->colours.empty()) {
            // The search rectangle is inclusive, so a range 50 pixels wide is searched over
            // columns 0 to 49.
            binary_ =
                ::Binarise(ViewOf(range_), SearchRect{0, 0, range_.width - 1, range_.height - 1}, *format_);
        } else {
            binary_ = MakeBitImage(range_.width, range_.height);
        }
        // Recutting here keeps pieces_ matched to the current binary_.
        Recut();
    }

    CutGaps Gaps() const {
        auto read = [&](const char* name, int fallback) {
            const std::string text = GetWindowTextUtf8(Control(name));
            try {
                // stoi reads a leading number, so "3x" gives 3, and "0" is clamped to 1. Text
                // without a number falls back to the default.
                return std::clamp(std::stoi(text), 1, kMaxGap);
            } catch (...) {
                return fallback;
            }
        };
        return CutGaps{read(kColumnGapEdit, 1), read(kRowGapEdit, 2)};
    }

    void Recut() {
        // The selection and cut column are reset because they index the old list.
        pieces_ = CutPieces(binary_, Gaps());
        selectedPiece_ = -1;
        cutColumn_ = -1;
        PiecesChanged();
    }

    // After the pieces changed: the count against the labels, and the boxes.
    void PiecesChanged() {
        ShowLabelCount();
        InvalidateRect(Hwnd(), nullptr, FALSE);
        // A live update runs quietly and shows its problems in the result box.
        if (live_) Recognise(false);
    }

    void ShowLabelCount() {
        // A format problem takes the hint's place ahead of the counts.
        if (!formatProblem_.empty()) {
            SetHint(formatProblem_);
            return;
        }
        const size_t labels = PieceLabels(GetWindowTextUtf8(Control(kLabelsEdit))).size();
        std::string hint =
            "字块 " + std::to_string(pieces_.size()) + " 个，字符 " + std::to_string(labels) + " 个";
        // The mismatch note is added only when both counts are non-zero and differ.
        if (labels != pieces_.size() && labels > 0 && !pieces_.empty()) hint += "（数目不同）";
        hint += "。在黑白图上点字块可选中它；一块多字时，字符之间用空格分开各块。";
        SetHint(hint);
    }

    void SetHint(const std::string& text) { SetWindowTextUtf8(Control(kTextHintLabel), text); }

    // ---- the colour format ---------------------------------------------------

    void SetFormatText(const std::string& text) {
        SetWindowTextUtf8(Control(kColourFormatEdit), text);
        TakeFormatText();  // also when the text did not change
    }

    // The format box changed: parse it once, and everything follows.
    void TakeFormatText() {
        const std::string text = GetWindowTextUtf8(Control(kColourFormatEdit));
        // The early return stops the echo. SetWindowTextUtf8 fires EN_CHANGE, which parses the new
        // text; SetFormatText's own call then finds the text unchanged and returns here.
        if (text == formatText_ && format_) return;
        formatText_ = text;
        formatProblem_.clear();
        if (text.empty()) {
            // An empty box is an empty format and not a problem, so the binarised picture goes
            // blank.
            format_ = ColourFormat{};
        } else {
            ColourFormatResult parsed = ParseColourFormat(text);
            if (parsed.format) {
                format_ = std::move(parsed.format);
            } else {
                // A text that cannot be parsed leaves format_ as it was.
                formatProblem_ = kFormatProblemPrefix + parsed.message;
            }
        }
        if (!formatProblem_.empty()) {
            SetHint(formatProblem_);
            return;  // the pictures keep the last format that could be read
        }
        FillColourGrid();
        Binarise();
    }

    void FillColourGrid() {
        HWND grid = Control(kColourGrid);
        const int selected = SelectedRow(grid);
        // The flag keeps the list's LVN_ITEMCHANGED during the refill from rewriting the tolerance
        // box; it is shown once at the end.
        fillingColours_ = true;
        SendMessageW(grid, LVM_DELETEALLITEMS, 0, 0);
        // format_ is always set here, because this is reached only after TakeFormatText assigned
        // it.
        const std::vector<FormatColour>& colours = format_->colours;
        for (size_t i = 0; i < colours.size(); ++i) {
            SetCell(grid, static_cast<int>(i), 0, ColourCell(colours[i]));
            SetCell(grid, static_cast<int>(i), 1, ToleranceCell(colours[i]));
        }
        SendMessageW(Control(kBackgroundBox), BM_SETCHECK, format_->background ? BST_CHECKED : BST_UNCHECKED,
                     0);
        // The previous selection is restored by index when that row still exists.
        if (selected >= 0 && selected < static_cast<int>(colours.size())) SelectRow(grid, selected);
        fillingColours_ = false;
        ShowSelectedTolerance();
    }

    void ShowSelectedTolerance() {
        const int row = SelectedRow(Control(kColourGrid));
        // The flag makes the EN_CHANGE of this write return early in TakeTolerance instead of
        // being taken as typing.
        settingTolerance_ = true;
        SetWindowTextUtf8(Control(kToleranceEdit),
                          format_ && row >= 0 && row < static_cast<int>(format_->colours.size())
                              ? ToleranceCell(format_->colours[row])
                              : std::string());
        settingTolerance_ = false;
    }

    void TakeTolerance() {
        if (settingTolerance_ || !format_) return;
        const int row = SelectedRow(Control(kColourGrid));
        if (row < 0 || row >= static_cast<int>(format_->colours.size())) return;
        const std::string typed = GetWindowTextUtf8(Control(kToleranceEdit));
        // The change is made on a copy, so a refused tolerance leaves format_ and the box as they
        // were, with the reason shown in the hint.
        ColourFormat format = *format_;
        if (!SetTolerance(format.colours[row], typed)) {
            SetHint(ToleranceProblem(typed));
            return;
        }
        // Rewriting the format refills the grid and writes the tolerance box again; the flag keeps
        // that write from coming back here as typing.
        settingTolerance_ = true;
        SetFormatText(FormatColourFormat(format));
        settingTolerance_ = false;
    }

    void RemoveColour() {
        const int row = SelectedRow(Control(kColourGrid));
        if (!format_ || row < 0 || row >= static_cast<int>(format_->colours.size())) return;
        ColourFormat format = *format_;
        format.colours.erase(format.colours.begin() + row);
        // Removing the last colour writes empty text rather than a format without colours.
        SetFormatText(format.colours.empty() ? std::string() : FormatColourFormat(format));
    }

    void TakeBackgroundSwitch() {
        if (!format_) return;
        ColourFormat format = *format_;
        format.background = SendMessageW(Control(kBackgroundBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
        // With no colours, the switch is kept only in format_ and the box stays empty. AddColourAt
        // copies format_, so the switch is written out with the next colour.
        if (format.colours.empty()) {
            format_->background = format.background;
            return;
        }
        SetFormatText(FormatColourFormat(format));
    }

    // The format for a call: a message box names what is wrong.
    bool UsableFormat() {
        // The box is read again first, so a problem typed just now is caught.
        TakeFormatText();
        if (!formatProblem_.empty()) {
            ShowMessage(Hwnd(), formatProblem_);
            return false;
        }
        if (!format_ || format_->colours.empty()) {
            ShowMessage(Hwnd(), kNoColourMessage);
            return false;
        }
        return true;
    }

    // ---- pieces ------------------------------------------------------------

    void OnPieceButton(std::string_view name) {
        if (name == kRecutButton) {
            Recut();
            return;
        }
        if (selectedPiece_ < 0 || selectedPiece_ >= static_cast<int>(pieces_.size())) {
            ShowMessage(Hwnd(), kNoPieceSelected);
            return;
        }
        if (name == kJoinButton) {
            if (!JoinWithNext(pieces_, selectedPiece_)) {
                ShowMessage(Hwnd(), kNoNeighbour);
                return;
            }
        } else if (name == kCutButton) {
            if (!CutAtColumn(binary_, pieces_, selectedPiece_, cutColumn_)) {
                ShowMessage(Hwnd(), kCutNotInside);
                return;
            }
        } else if (name == kTrimButton) {
            TrimPiece(binary_, pieces_, selectedPiece_);
        } else if (name == kRemovePieceButton) {
            RemovePiece(pieces_, selectedPiece_);
            selectedPiece_ = -1;
        }
        // Join and cut re-sort the pieces, so the kept index can then name another piece; it is
        // dropped only when it runs past the end.
        if (selectedPiece_ >= static_cast<int>(pieces_.size())) selectedPiece_ = -1;
        cutColumn_ = -1;
        PiecesChanged();
    }

    // "加入字库": each piece with its label, through the component's
    // FetchWord (the plug-in makes its own lines), into the component's
    // dictionary and the list.
    void AddToDict() {
        if (range_.width == 0 || !rangeRect_) {
            ShowMessage(Hwnd(), kNoRangeMessage);
            return;
        }
        if (!UsableFormat()) return;
        const std::vector<std::string> labels = PieceLabels(GetWindowTextUtf8(Control(kLabelsEdit)));
        // The counts must match before each label is checked, because labels pair with pieces by
        // index.
        if (const std::string problem = LabelCountProblem(labels.size(), pieces_.size()); !problem.empty()) {
            ShowMessage(Hwnd(), problem);
            return;
        }
        for (const std::string& label : labels) {
            if (const std::string problem = LabelProblem(label); !problem.empty()) {
                ShowMessage(Hwnd(), problem);
                return;
            }
        }
        if (!plugin.IsCreated()) {
            ShowMessage(Hwnd(), kNoPluginMessage);
            return;
        }
        std::vector<Glyph> added;
        std::vector<std::string> lines;
        std::string missed;
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const PieceRect& piece = pieces_[i];
            // Piece coordinates are relative to the range, so the range's origin is added. The
            // corners passed are inclusive: a piece 8 wide at x1 = 10 spans 10 to 17.
            const int x1 = rangeRect_->left + piece.left;
            const int y1 = rangeRect_->top + piece.top;
            std::string line =
                plugin.FetchWord(x1, y1, x1 + piece.width - 1, y1 + piece.height - 1, formatText_, labels[i]);
            DictLineResult parsed = ParseDictLine(line);
            // A line the plug-in returns must also parse here. Pieces that fail are collected by
            // label for the message.
            if (line.empty() || !parsed.glyph) {
                missed += (missed.empty() ? "" : " ") + labels[i];
                continue;
            }
            added.push_back(std::move(*parsed.glyph));
            lines.push_back(std::move(line));
        }
        if (!missed.empty()) {
            ShowMessage(Hwnd(), kFetchFailedMessage + missed);
            // Some pieces failed: after the message, the ones that succeeded are still added.
            if (added.empty()) return;
        }
        // The component's slot takes the lines as the plug-in made them.
        for (const std::string& line : lines) plugin.AddDict(kDictIndex, line);
        std::string names;
        for (Glyph& glyph : added) {
            names += (names.empty() ? "" : " ") + glyph.label;
            dict_.glyphs.push_back(std::move(glyph));
        }
        // The last glyph added is selected.
        DictChanged(true, static_cast<int>(dict_.glyphs.size()) - 1);
        SetHint(kAddedText + names);
    }

    // ---- the dictionary --------------------------------------------------------

    void DictChanged(bool changed, int select) {
        // Passing false leaves the changed state as it is, which is how a freshly loaded file
        // stays unmarked.
        if (changed) dictChanged_ = true;
        ShowDictFile();
        FillDictGrid(select);
        if (live_) Recognise(false);
    }

    void ShowDictFile() {
        std::string shown = dictPath_.empty() ? std::string(kNoDictFile) : dictPath_;
        if (dictChanged_) shown += kChangedMark;
        SetWindowTextUtf8(Control(kDictFileLabel), shown);
    }

    double Similarity() const {
        // An unreadable similarity counts as 1.0, which is used only for the look-alike warnings
        // here.
        return ReadSimilarity(GetWindowTextUtf8(Control(kTextSimilarityEdit))).value_or(1.0);
    }

    void FillDictGrid(int select) {
        HWND grid = Control(kDictGrid);
        SendMessageW(grid, LVM_DELETEALLITEMS, 0, 0);
        const int dpi = controls_.Dpi();
        const int thumbWidth = ScaleLength(kThumbWidth, dpi);
        const int thumbHeight = ScaleLength(kThumbHeight, dpi);
        // The image list is built again on each fill to match the current DPI and glyph count.
        if (images_) ImageList_Destroy(images_);
        images_ =
            ImageList_Create(thumbWidth, thumbHeight, ILC_COLOR32, static_cast<int>(dict_.glyphs.size()), 8);
        SendMessageW(grid, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
        // The warnings are worked out again on every fill, comparing every pair of glyphs.
        const std::vector<GlyphWarning> warnings = FindGlyphWarnings(dict_.glyphs, Similarity());
        for (size_t i = 0; i < dict_.glyphs.size(); ++i) {
            const Glyph& glyph = dict_.glyphs[i];
            // Images are added in row order, so a row's image index is its thumbnail.
            const int image = AddThumbnail(glyph.bits, thumbWidth, thumbHeight);
            const int row = static_cast<int>(i);
            SetCell(grid, row, 0, glyph.label, image);
            SetCell(grid, row, 1, std::to_string(glyph.bits.width) + "×" + std::to_string(glyph.bits.height));
            SetCell(grid, row, 2, std::to_string(CountBits(glyph.bits)));
            SetCell(grid, row, 3, GlyphWarningText(warnings[i], dict_.glyphs));
        }
        if (select >= 0 && select < static_cast<int>(dict_.glyphs.size())) SelectRow(grid, select);
    }

    // The glyph black on white, as large as whole pixels allow, centred.
    int AddThumbnail(const BitImage& bits, int width, int height) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFF);
        // For a 36×18 thumbnail: a 6×8 glyph gets scale min(6, 2) = 2 and is drawn 12×16 at left
        // 12 and top 1. A 9×12 glyph gets scale 1. A glyph larger than the thumbnail stays at
        // scale 1 and is clipped by the loop bounds.
        const int scale =
            std::max(1, std::min(width / std::max(1, bits.width), height / std::max(1, bits.height)));
        const int left = std::max(0, (width - bits.width * scale) / 2);
        const int top = std::max(0, (height - bits.height * scale) / 2);
        for (int y = 0; y < bits.height * scale && top + y < height; ++y)
            for (int x = 0; x < bits.width * scale && left + x < width; ++x)
                if (BitAt(bits, x / scale, y / scale))
                    pixels[static_cast<size_t>(top + y) * width + left + x] = 0x000000;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The bitmap is made compatible with the screen. ImageList_Add copies it, and ScopedBitmap
        // then frees this one.
        ScopedGetDC screen(nullptr);
        ScopedBitmap bitmap(
            CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, pixels.data(), &info, DIB_RGB_COLORS));
        return ImageList_Add(images_, bitmap.Get(), nullptr);
    }

    void RenameGlyph() {
        HWND grid = Control(kDictGrid);
        const int row = SelectedRow(grid);
        if (row < 0) {
            ShowMessage(Hwnd(), kNoGlyphSelected);
            return;
        }
        // The list view needs focus before LVM_EDITLABELW can start an edit.
        SetFocus(grid);
        SendMessageW(grid, LVM_EDITLABELW, row, 0);
    }

    // The label edited in the list: taken when it can stand in a line.
    bool TakeLabel(int row, const wchar_t* text) {
        // Returning FALSE makes the list drop the edited text. An unchanged label returns FALSE,
        // so nothing is marked changed.
        if (text == nullptr || row < 0 || row >= static_cast<int>(dict_.glyphs.size())) return false;
        const std::string label = ToUtf8(text);
        if (label == dict_.glyphs[row].label) return false;
        if (const std::string problem = LabelProblem(label); !problem.empty()) {
            ShowMessage(Hwnd(), problem);
            return false;
        }
        dict_.glyphs[row].label = label;
        // The grid is refilled through a posted command with no source, so it waits until the list
        // view has finished its label edit.
        PostMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(kRefreshDictCommand, 0), 0);
        return true;
    }

    void DeleteGlyph() {
        const int row = SelectedRow(Control(kDictGrid));
        if (row < 0 || row >= static_cast<int>(dict_.glyphs.size())) {
            ShowMessage(Hwnd(), kNoGlyphSelected);
            return;
        }
        dict_.glyphs.erase(dict_.glyphs.begin() + row);
        // The selection moves to the row that took the deleted one's place, or to the previous row
        // when the last was deleted, or to -1 when none is left.
        DictChanged(true, std::min(row, static_cast<int>(dict_.glyphs.size()) - 1));
    }

    // Reads a dictionary file; a file that cannot be read changes nothing.
    bool LoadDictFile(const std::string& path, bool tell) {
        DictTextResult read = ReadDictFile(path);
        // Only a file with no glyphs and some messages is refused. Otherwise the glyphs that could
        // be read replace the dictionary, and up to 10 messages are shown.
        const bool nothing = read.dict.glyphs.empty() && !read.messages.empty();
        if (nothing) {
            ShowMessage(Hwnd(), read.messages.front());
            return false;
        }
        if (!read.messages.empty()) {
            std::string text = kDictReadPrefix + path + "\r\n";
            for (size_t i = 0; i < read.messages.size() && i < 10; ++i) text += read.messages[i] + "\r\n";
            ShowMessage(Hwnd(), text);
        }
        dict_ = std::move(read.dict);
        dictPath_ = path;
        dictChanged_ = false;
        // With tell false, the caller fills the grid and nothing is remembered yet.
        if (tell) {
            DictChanged(false, 0);
            Remember();
        }
        return true;
    }

    // Asks before unsaved glyphs would be lost; false: the author cancelled.
    bool KeepOrSaveChanges() {
        if (!dictChanged_) return true;
        const int answer = MessageBoxW(Hwnd(), ToWide(kAskSaveMessage).c_str(), ToWide("提示").c_str(),
                                       MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        // Answering Yes saves to the known path, or asks for one. Cancelling that file box counts
        // as cancelling here too.
        return answer == IDNO || SaveDict(false);
    }

    void OpenDict() {
        if (!KeepOrSaveChanges()) return;
        const std::optional<std::string> path = AskDictFile(Hwnd(), false, dictPath_);
        if (path) LoadDictFile(*path, true);
    }

    bool SaveDict(bool ask) {
        std::string path = dictPath_;
        if (ask || path.empty()) {
            // The file box offers only the current file's name.
            const std::optional<std::string> chosen = AskDictFile(Hwnd(), true, FileNameOf(dictPath_));
            if (!chosen) return false;
            path = *chosen;
        }
        if (const std::string problem = WriteDictFile(path, dict_); !problem.empty()) {
            ShowMessage(Hwnd(), problem);
            return false;
        }
        dictPath_ = path;
        dictChanged_ = false;
        ShowDictFile();
        SetHint(kSavedText + path);
        Remember();
        return true;
    }

    // The path and format text written here are what OnCreate reads back the next time.
    void Remember() { SaveTextDictMemory(folders.workFolder, {dictPath_, formatText_}); }

    // ---- recognition -----------------------------------------------------------

    // The component's dictionary slot holds the list's glyphs, whatever
    // else set it since (a script's SetDict through the same object, say).
    void SyncComponentDict() {
        // The slot is cleared and then refilled. Glyphs that format to an empty line are skipped.
        plugin.ClearDict(kDictIndex);
        for (const Glyph& glyph : dict_.glyphs) {
            const std::string line = FormatDictLine(glyph);
            if (!line.empty()) plugin.AddDict(kDictIndex, line);
        }
        plugin.UseDict(kDictIndex);
    }

    // Preconditions of 识别 and 找字; `tell`: a message box says what is
    // missing (a live update stays quiet and shows it in the result box).
    bool ReadyToRecognise(bool tell, double& similarity) {
        auto fail = [&](const std::string& message) {
            if (tell) {
                ShowMessage(Hwnd(), message);
            } else {
                SetWindowTextUtf8(Control(kTextResultEdit), message);
            }
            return false;
        };
        // Each check names the first thing that is missing, in this order, and the similarity is
        // written only when all of them pass.
        if (!rangeRect_) return fail(kNoRangeMessage);
        TakeFormatText();
        if (!formatProblem_.empty()) return fail(formatProblem_);
        if (!format_ || format_->colours.empty()) return fail(kNoColourMessage);
        const std::string similarityText = GetWindowTextUtf8(Control(kTextSimilarityEdit));
        const std::optional<double> read = ReadSimilarity(similarityText);
        if (!read) return fail(UnreadableSimilarityMessage(similarityText));
        if (dict_.glyphs.empty()) return fail(kEmptyDictMessage);
        if (!plugin.IsCreated()) return fail(kNoPluginMessage);
        similarity = *read;
        return true;
    }

    // The score of a glyph found at (x, y) of the range: the share of its
    // box that agrees with the binarised range there.
    double ScoreAt(const std::string& label, int x, int y, int& width, int& height) const {
        double best = 0;
        for (const Glyph& glyph : dict_.glyphs) {
            if (glyph.label != label) continue;
            const double score = Agreement(glyph.bits, binary_, x, y);
            // With >= a later glyph wins a tie. When no glyph has the label, the score stays 0 and
            // width and height are left untouched.
            if (score >= best) {
                best = score;
                width = glyph.bits.width;
                height = glyph.bits.height;
            }
        }
        return best;
    }

    void Recognise(bool tell) {
        double similarity = 1;
        if (!ReadyToRecognise(tell, similarity)) {
            found_.clear();
            InvalidateRect(Hwnd(), nullptr, FALSE);
            return;
        }
        // live_ is set only after the checks pass, so a failed 识别 does not start live updates.
        live_ = true;
        SyncComponentDict();
        const SearchRect& r = *rangeRect_;
        const std::string text = plugin.Ocr(r.left, r.top, r.right, r.bottom, formatText_, similarity);
        const std::string detail = plugin.OcrEx(r.left, r.top, r.right, r.bottom, formatText_, similarity);
        found_.clear();
        std::string lines = kReadText + text + "\r\n";
        for (const OcrExGlyph& glyph : ParseOcrEx(detail)) {
            FoundGlyph found;
            found.label = glyph.label;
            // The plug-in reports script coordinates, so the range's origin is subtracted to get
            // range pixels.
            found.x = glyph.x - r.left;
            found.y = glyph.y - r.top;
            found.score = ScoreAt(glyph.label, found.x, found.y, found.width, found.height);
            lines += glyph.label + " " + std::to_string(glyph.x) + "," + std::to_string(glyph.y) + " " +
                     TwoDecimals(found.score) + "   ";
            found_.push_back(std::move(found));
        }
        SetWindowTextUtf8(Control(kTextResultEdit), lines);
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }

    void FindWord() {
        double similarity = 1;
        if (!ReadyToRecognise(true, similarity)) return;
        const std::string wanted = GetWindowTextUtf8(Control(kFindTextEdit));
        if (wanted.empty()) {
            ShowMessage(Hwnd(), kNoFindTextMessage);
            return;
        }
        // Ending live updates keeps later changes from replacing this result with a 识别.
        live_ = false;
        SyncComponentDict();
        const SearchRect& r = *rangeRect_;
        int32_t x = -1, y = -1;
        const int index =
            plugin.FindStr(r.left, r.top, r.right, r.bottom, wanted, formatText_, similarity, x, y);
        found_.clear();
        if (index < 0) {
            SetWindowTextUtf8(Control(kTextResultEdit), kNotFoundText + wanted);
        } else {
            const std::vector<std::string> texts = SplitFindTexts(wanted);
            // An index past the split list falls back to the whole typed text.
            const std::string& text = index < static_cast<int>(texts.size()) ? texts[index] : wanted;
            FoundGlyph found;
            found.label = text;
            found.x = x - r.left;
            found.y = y - r.top;
            int width = 0, height = 0;
            // Only the text's first glyph is scored, while the box covers the whole text through
            // FoundTextBox.
            found.score = ScoreAt(FirstCharacter(text), found.x, found.y, width, height);
            const PieceRect box = FoundTextBox(dict_.glyphs, text, found.x, found.y);
            found.width = box.width;
            found.height = box.height;
            found_.push_back(found);
            SetWindowTextUtf8(Control(kTextResultEdit), kFoundText + text + " 序号 " + std::to_string(index) +
                                                            " 位置 " + std::to_string(x) + "," +
                                                            std::to_string(y));
        }
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }

    // ---- code ------------------------------------------------------------------------

    // What the code and the library both need before they take the window's
    // text scheme: a range, a usable colour format and a readable similarity,
    // each refused with its own message; the similarity's text when all hold.
    std::optional<std::string> CheckedSimilarity() {
        if (!rangeRect_) {
            ShowMessage(Hwnd(), kNoRangeMessage);
            return std::nullopt;
        }
        if (!UsableFormat()) return std::nullopt;
        std::string similarity = GetWindowTextUtf8(Control(kTextSimilarityEdit));
        if (!ReadSimilarity(similarity)) {
            ShowMessage(Hwnd(), UnreadableSimilarityMessage(similarity));
            return std::nullopt;
        }
        // The similarity is returned as typed, so the code and the scheme carry the author's text
        // unchanged.
        return similarity;
    }

    void CopyCode() {
        const std::optional<std::string> checked = CheckedSimilarity();
        if (!checked) return;
        const std::string& similarity = *checked;
        if (dictPath_.empty()) {
            ShowMessage(Hwnd(), kNoDictFileForCode);
            return;
        }
        const TextCodeValues values{RangeText(*rangeRect_), formatText_, similarity, dictPath_,
                                    GetWindowTextUtf8(Control(kFindTextEdit))};
        const std::string lines = TextCodeLines(activeCodeSettings, values);
        // An empty result means the chosen language has no text template.
        if (lines.empty()) {
            ShowMessage(Hwnd(), kNoTextTemplateMessage);
            return;
        }
        SetClipboardText(Hwnd(), lines);
        SetWindowTextUtf8(Control(kTextResultEdit), std::string(kCodeCopiedStatus) + "\r\n" + lines);
    }

    // "保存到方案库": the range, format, texts, similarity and dictionary
    // file under a name; the glyphs stay in the file, which must be saved.
    void SaveToLibrary() {
        const std::optional<std::string> checked = CheckedSimilarity();
        if (!checked) return;
        const std::string& similarity = *checked;
        // Unsaved glyphs are dealt with first. Answering No can still leave no file path, which is
        // refused below.
        if (dictChanged_ && !KeepOrSaveChanges()) return;
        if (dictPath_.empty()) {
            ShowMessage(Hwnd(), kNoDictFileForScheme);
            return;
        }
        TextScheme scheme;
        scheme.rangeText = RangeText(*rangeRect_);
        scheme.colourFormat = formatText_;
        scheme.findText = GetWindowTextUtf8(Control(kFindTextEdit));
        scheme.similarity = similarity;
        scheme.dictFile = dictPath_;
        if (SaveTextScheme(Hwnd(), scheme)) SetHint(kSchemeSavedText);
    }

    // Lines read back from the clipboard fill the boxes; the range is
    // captured again and the dictionary file opened.
    void PasteCode() {
        const TextCodeRead read = ReadTextCode(GetClipboardText(Hwnd()));
        if (!read.message.empty()) {
            ShowMessage(Hwnd(), read.message);
            return;
        }
        // The dictionary is switched first; a load that fails stops before any box changes.
        // Without a call, only the dictionary is taken.
        if (read.hasDict && read.values.dictFile != dictPath_) {
            if (!KeepOrSaveChanges()) return;
            if (!LoadDictFile(read.values.dictFile, true)) return;
        }
        if (!read.hasCall) return;
        SetWindowTextUtf8(Control(kTextSimilarityEdit), read.values.similarity);
        SetWindowTextUtf8(Control(kFindTextEdit), read.values.findText);
        SetFormatText(read.values.format);
        SetWindowTextUtf8(Control(kTextRangeEdit), read.values.range);
        CaptureTypedRange();
    }

    // ---- commands ------------------------------------------------------------------

    static constexpr int kRefreshDictCommand = 900;

    void OnCommand(int id, int code, HWND source) {
        // IDCANCEL arrives from the Esc key, which UseDialogKeys turns into a command, and closes
        // like the close box.
        if (id == IDCANCEL) {
            Close();
            return;
        }
        // A null source tells the posted refresh apart from any control that could have id 900.
        if (id == kRefreshDictCommand && source == nullptr) {
            DictChanged(true, SelectedRow(Control(kDictGrid)));
            return;
        }
        const ControlSet::Entry* entry = controls_.FindById(id);
        if (entry == nullptr) return;
        const std::string& name = entry->name;
        if (code == EN_CHANGE) {
            if (name == kColourFormatEdit) {
                TakeFormatText();
            } else if (name == kToleranceEdit) {
                TakeTolerance();
            } else if (name == kColumnGapEdit || name == kRowGapEdit) {
                Recut();
            } else if (name == kLabelsEdit) {
                ShowLabelCount();
            } else if (name == kTextSimilarityEdit) {
                // The similarity also decides the look-alike warnings, so the list is refreshed.
                FillDictGrid(SelectedRow(Control(kDictGrid)));
                if (live_) Recognise(false);
            } else if (name == kTextRangeEdit && !settingRange_) {
                // A typed range is used once it is captured ("截取").
            }
            return;
        }
        if (code != BN_CLICKED) return;
        if (name == kBoxTextButton) {
            BoxTextRange(Hwnd());
        } else if (name == kCaptureRangeButton) {
            CaptureTypedRange();
        } else if (name == kRemoveColourButton) {
            RemoveColour();
        } else if (name == kBackgroundBox) {
            TakeBackgroundSwitch();
        } else if (name == kJoinButton || name == kCutButton || name == kTrimButton ||
                   name == kRemovePieceButton || name == kRecutButton) {
            OnPieceButton(name);
        } else if (name == kAddToDictButton) {
            AddToDict();
        } else if (name == kRecogniseButton) {
            Recognise(true);
        } else if (name == kFindTextButton) {
            FindWord();
        } else if (name == kRenameGlyphButton) {
            RenameGlyph();
        } else if (name == kDeleteGlyphButton) {
            DeleteGlyph();
        } else if (name == kOpenDictButton) {
            OpenDict();
        } else if (name == kSaveDictButton) {
            SaveDict(false);
        } else if (name == kSaveDictAsButton) {
            SaveDict(true);
        } else if (name == kCopyTextCodeButton) {
            CopyCode();
        } else if (name == kPasteTextCodeButton) {
            PasteCode();
        } else if (name == kSaveTextSchemeButton) {
            SaveToLibrary();
        }
    }

    LRESULT OnNotify(NMHDR& header) {
        if (header.hwndFrom == Control(kColourGrid) && header.code == LVN_ITEMCHANGED && !fillingColours_) {
            ShowSelectedTolerance();
        } else if (header.hwndFrom == Control(kDictGrid)) {
            if (header.code == LVN_ENDLABELEDITW) {
                const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(header);
                // Returning TRUE keeps the edited text in the list.
                return TakeLabel(edit.item.iItem, edit.item.pszText) ? TRUE : FALSE;
            }
            if (header.code == LVN_KEYDOWN) {
                const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
                if (key.wVKey == VK_F2) RenameGlyph();
                if (key.wVKey == VK_DELETE) DeleteGlyph();
            }
        }
        return 0;
    }

    void Close() {
        // If the save question is cancelled, the window stays open.
        if (!KeepOrSaveChanges()) return;
        Remember();
        DestroyWindow(Hwnd());
    }

    ScopedFont font_;
    ControlSet controls_;
    HIMAGELIST images_ = nullptr;

    Picture range_;                        // the boxed range's pixels
    std::optional<SearchRect> rangeRect_;  // where it is, as scripts name it
    BitImage binary_;                      // range_ under format_
    std::optional<ColourFormat> format_;
    // This is the format text format_ was parsed from, the text handed to the plug-in and
    // remembered.
    std::string formatText_;
    std::string formatProblem_;  // the message for a format box that cannot be read
    std::vector<PieceRect> pieces_;
    // -1 means no piece is selected. It indexes pieces_ and is reset whenever the pieces are cut
    // again.
    int selectedPiece_ = -1;
    // This is the binarised column last clicked, or -1, used by 在此列切开 and the drawn cut line.
    int cutColumn_ = -1;

    GlyphDict dict_;
    std::string dictPath_;
    bool dictChanged_ = false;

    std::vector<FoundGlyph> found_;
    bool live_ = false;  // 识别 ran: it runs again after every change

    int zoom_ = 4;
    bool zoomChosen_ = false;  // the wheel set the zoom: a new size keeps it
    int scrollX_ = 0;
    int scrollY_ = 0;
    // These flags mark text or rows the window is writing itself, so their change notifications
    // are not taken as the author's edits.
    bool settingRange_ = false;
    bool settingTolerance_ = false;
    bool fillingColours_ = false;
};

}  // namespace

// There is one window per thread, found by its class.
HWND FindTextDictWindow() { return FindThreadWindow(kTextDictClass); }

namespace {

// The WindowBase pointer is read from GWLP_USERDATA only for the one window found by class, so any
// other handle gives null.
TextDictWindow* WindowOf(HWND hwnd) {
    if (hwnd == nullptr || hwnd != FindTextDictWindow()) return nullptr;
    return static_cast<TextDictWindow*>(
        reinterpret_cast<WindowBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
}

}  // namespace

SIZE TextDictPictureRoom(HWND window) {
    const TextDictWindow* self = WindowOf(window);
    return self ? self->PictureRoom() : SIZE{};
}

POINT TextDictPixelPoint(HWND window, bool binarised, int x, int y) {
    const TextDictWindow* self = WindowOf(window);
    return self ? self->PixelPoint(binarised, x, y) : POINT{};
}

HWND OpenTextDictWindow(HWND owner, const TextDictOpening& opening) {
    HWND hwnd = FindTextDictWindow();
    if (hwnd == nullptr) {
        auto window = std::make_unique<TextDictWindow>();
        if (!CreateResizableWindow(*window, kTextDictClass, kTextDictCaption, owner, TextDictLayout()))
            return nullptr;
        // After a successful create, the unique_ptr lets go and the window deletes itself in
        // OnFinalMessage.
        hwnd = window.release()->Hwnd();  // the window owns it now
    }
    if (TextDictWindow* window = WindowOf(hwnd)) window->TakeBox(opening);
    ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd);
    return hwnd;
}

void BoxTextRange(HWND owner) {
    // The overlay hides the owner while the author draws a box around text.
    OverlayRequest request{CaptureMode::TextBox, OverlayOwner::HideOwner, owner, HandleBoxWindowBounds(),
                           folders.pluginFolder};
    request.onBox = [owner](const PixelBuffer& frozen, std::optional<RelativeRect> box,
                            const WindowBounds& origin) {
        if (!box) return;  // nothing boxed: the owner is back as it was
        TextDictOpening opening;
        // The frozen frame is passed by address. TakeBox copies the boxed pixels at once, inside
        // this callback, while the frame exists.
        opening.frozen = &frozen;
        opening.box = box;
        opening.origin = origin;
        OpenTextDictWindow(owner, opening);
    };
    OpenCaptureOverlay(std::move(request));
}
