/*
 * Runs the match explorer window on Win32 for one target at a chosen similarity step: the frame's
 * matches, unique interval and search time, plus a test set of images with their results. Every
 * change to the step, the colours, the set or a mark goes through Request. Request raises a
 * generation counter and leaves one snapshot Job for a single worker thread. The worker computes
 * the results in order and posts RunUpdate objects back through a window message, and OnUpdate
 * drops any update whose generation is not the latest. Older figures stay on show, marked as being
 * computed, until newer ones arrive. The test set lives in a global, so it outlives any one
 * window, and files in it are decoded on the worker and kept only within a memory budget.
 */
#include "analysis/match_explorer_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "analysis/box_marker_win.h"
#include "analysis/explorer_layout.h"
#include "platform/com_win.h"
#include "platform/controls_win.h"
#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"
#include "platform/file_io.h"
#include "platform/picture_box_win.h"
#include "platform/resizable_window_win.h"
#include "platform/scoped_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"
#include "plugin/bitmap_file.h"
#include "plugin/colour_pattern.h"
#include "ui/main_seam_win.h"

// The test set shared by every explorer window; the worker never reads it, and each run works on
// the copy held in its Job.
std::vector<TestImage> explorerTestImages;

namespace {

// Used both to create the window and to find an open one, so only one explorer is found per
// thread.
constexpr wchar_t kExplorerClass[] = L"TesselMatchExplorer";
// Its lParam carries a RunUpdate that Post released; OnUpdate takes it back into a unique_ptr, so
// each posted update is freed once it is handled.
constexpr UINT kResultMessage = WM_APP + 1;
// Each run times SearchOnce this many times; once sorted, the median is element 10 of the 21.
constexpr int kTimingRuns = 21;

// The messages shown when a run ends, each followed by the file names or reasons collected during
// that run, one per line.
constexpr char kUnreadableFileMessage[] = "无法读取图片，没有加入截图集：";
constexpr char kUnreadableFileHint[] =
    "\r\n（文件不存在，或不是能读取的图片：能读取的是 PNG，和不压缩的 8、24、32 位 BMP。）";
constexpr char kNoImagesInFolderMessage[] = "这个文件夹里没有 BMP 或 PNG 图片：";
constexpr char kCurrentFrameName[] = "当前画面 ";
// Added to the window's first line while the target's stillThere check answers false.
constexpr char kTargetGoneNote[] = "（已删除或已改动）";
constexpr char kTargetGoneMessage[] = "分析的方案已删除或已改动，没有写入相似度。请重新打开匹配分析。";

// The choices of "添加截图".
constexpr const char* kAddChoices[] = {"当前画面", "图片文件…", "文件夹…"};

// Shown by SelectedImage when no row of the test set is selected, or the selection lies beyond the
// set.
constexpr char kSelectImageMessage[] = "请先在截图集中选中一张图，再标记。";
constexpr char kUnreadableMarkMessage[] = "这张图无法读取，不能在上面框出目标：";
// The choices of "目标在此" when the image shows a match.
constexpr char kAcceptMatchChoice[] = "采用显示的首个匹配";
// Choosing this drops the box taken from the shown match, so the author draws one with AskForBox
// instead.
constexpr char kDrawBoxChoice[] = "在图上框出目标…";
// A marked box reaches this far beyond the scheme's points, so that the
// learner can also take points on the target's edges.
constexpr int kMarkMargin = 2;

// What the worker posts to the window as a run goes on: the frame's own
// matches first, then its unique interval, then its time, then each test
// image's row, then the end.
struct RunUpdate {
    // The order in which Run posts them: Frame, Unique, Timing, one Image per test image, then
    // Done; Failed replaces all of these when the frame's own analysis runs out of memory.
    enum class Kind { Frame, Unique, Timing, Image, Done, Failed };
    Kind kind = Kind::Done;
    // The Request this update belongs to. Post drops a stale one before sending it, and OnUpdate
    // drops one that became stale while it was queued.
    uint64_t generation = 0;
    FrameAnalysis analysis;                     // Frame: the matches; Unique: the interval
    double medianMs = 0, minMs = 0, maxMs = 0;  // Timing
    uint64_t imageId = 0;                       // Image: which one
    TestImageResult row;
    // Handed to the window, which keeps it on the image only while the set's kept files stay
    // within kTestImageMemory.
    std::shared_ptr<const Picture> decoded;  // a file read now, for the set to keep
    std::string problem;                     // a file that could not be read: why
    // The 1-based position of this image in the job's list, so the label can show progress such as
    // 3/10.
    size_t imagesDone = 0;
    size_t imagesTotal = 0;
};

// A file read in full; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileHead(const std::string& utf8Path, DWORD length) {
    ScopedHandle file(CreateFileW(ToWide(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string head(length, '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), head.data(), length, &read, nullptr)) return std::nullopt;
    head.resize(read);
    return head;
}

// Decodes the first frame through WIC into 32-bit BGR pixels. Any failed WIC step returns no
// picture and an empty problem, which callers treat as an unreadable file; only an oversized image
// sets a problem.
ImageFile ReadPng(const std::string& utf8Path) {
    ImageFile file;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put())))) {
        return file;
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(ToWide(utf8Path).c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.Put()))) {
        return file;
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // With pixels in B, G, R, x byte order, each pixel read as a little-endian uint32_t puts red
    // in bits 16–23, the way Picture stores a colour.
    if (FAILED(decoder->GetFrame(0, frame.Put())) ||
        FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                     nullptr, 0, WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) {
        return file;
    }
    // Once more as the decoder reads it.
    file.problem = ImageSizeProblem(utf8Path, width, height);
    if (!file.problem.empty()) return file;
    // The buffer is allocated only after ImageSizeProblem accepted the size, so it stays within
    // kMaxImageBytes (256 MiB), and the byte count width × height × 4 fits the UINT that
    // CopyPixels takes. Rows are packed with a stride of exactly width × 4.
    Picture picture{static_cast<int>(width), static_cast<int>(height),
                    std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                     reinterpret_cast<BYTE*>(picture.pixels.data())))) {
        return file;
    }
    // Clears the fourth byte the converter leaves in each pixel, leaving 0x00RRGGBB so pixels
    // compare with colours that carry no alpha.
    for (uint32_t& p : picture.pixels) p &= 0xFFFFFF;
    file.picture = std::move(picture);
    return file;
}

// Folds only text's ASCII capitals, so `end` must be given in lower case. For example, "SHOT.PNG"
// ends with ".png", but not with ".PNG".
bool EndsWithNoCase(const std::string& text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

// Bytes of the decoded files the set keeps now.
uint64_t KeptFileBytes() {
    // Only files whose pixels are kept are counted, at 4 bytes a pixel; captured frames are not
    // counted against kTestImageMemory. A kept 1920 × 1080 file counts 8,294,400 bytes.
    uint64_t bytes = 0;
    for (const TestImage& image : explorerTestImages) {
        if (image.isFile && image.picture) bytes += static_cast<uint64_t>(image.picture->pixels.size()) * 4;
    }
    return bytes;
}

// Images added from outside the window (or before it) get their ids here.
void NameTestImages() {
    // Id 0 means not yet named. New ids continue past the highest one in use, so an id is never
    // shared within the set: ids {3, 0, 5, 0} become {3, 6, 5, 7}.
    uint64_t last = 0;
    for (const TestImage& image : explorerTestImages) last = std::max(last, image.id);
    for (TestImage& image : explorerTestImages) {
        if (image.id == 0) image.id = ++last;
    }
}

// The window deletes this object itself in OnFinalMessage. The worker thread started in OnCreate
// is joined by StopWorker, both on WM_DESTROY and in the destructor.
class MatchExplorer : public WindowBase {
public:
    // The frame is held as a shared const Picture, so that jobs and captured test images can point
    // at the same pixels.
    MatchExplorer(ExplorerTarget target, Picture frame, SimilarityApply applySimilarity,
                  ExplorerActions actions)
        : target_(std::move(target)),
          frame_(std::make_shared<const Picture>(std::move(frame))),
          applySimilarity_(std::move(applySimilarity)),
          actions_(actions) {}

    // Also stops the worker when the object goes without a WM_DESTROY. A second call finds the
    // thread no longer joinable and only sets stopping_ again.
    ~MatchExplorer() override { StopWorker(); }

    // Keeps the test set and its marks but replaces the target and the frame. ShowTarget's SetStep
    // then calls Request, whose new generation drops any results of the old target still on their
    // way.
    void Retarget(ExplorerTarget target, Picture frame, SimilarityApply applySimilarity,
                  ExplorerActions actions) {
        target_ = std::move(target);
        frame_ = std::make_shared<const Picture>(std::move(frame));
        applySimilarity_ = std::move(applySimilarity);
        actions_ = actions;
        // Nothing of the previous target stays on show under the new title.
        shownFrame_.reset();
        shownUnique_.reset();
        shownTiming_.reset();
        imageRows_.clear();
        SetRows(Control(kExplorerMatchGrid), {});
        SetPictureBytes(Control(kExplorerImage), {});
        ShowTarget();
    }

    // The page announced a change: the first line says whether the target
    // is still there.
    void Recheck() { ShowTitle(); }

    // Reports the step in force, which the slider or the edit may have moved away from the step
    // the target was opened with.
    ExplorerSubject Subject() const {
        ExplorerSubject subject{target_, *frame_};
        subject.target.step = step_;
        return subject;
    }

    // Ignored for a picture target. An empty stillThere keeps the earlier check, and Request
    // recounts with the new colours at the same step.
    void SetSchemeColours(const std::string& firstColour, const std::string& offsetColours,
                          std::function<bool()> stillThere) {
        if (target_.isPicture) return;
        target_.firstColour = firstColour;
        target_.offsetColours = offsetColours;
        if (stillThere) target_.stillThere = std::move(stillThere);
        ShowTitle();
        Request();
    }

protected:
    // The layout handles the resize messages first. On WM_SIZE the picture is drawn again, because
    // DrawImage fits it to the picture control's client area.
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (HandleResizeMessage(Hwnd(), controls_, ExplorerLayout(), msg, lp)) {
            if (msg == WM_SIZE) DrawImage();
            return 0;
        }
        switch (msg) {
            case WM_CREATE:
                OnCreate();
                return 0;
            case WM_COMMAND:
                OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
                return 0;
            case WM_HSCROLL:
                if (reinterpret_cast<HWND>(lp) == Control(kExplorerSlider)) OnSliderMoved();
                return 0;
            case WM_NOTIFY: {
                const auto& header = *reinterpret_cast<const NMHDR*>(lp);
                if (header.hwndFrom == Control(kExplorerMatchGrid) && header.code == LVN_ITEMCHANGED)
                    DrawImage();
                return 0;
            }
            case kResultMessage:
                // Takes ownership of the update that Post released, so it is freed here even when
                // OnUpdate drops it as stale.
                OnUpdate(std::unique_ptr<RunUpdate>(reinterpret_cast<RunUpdate*>(lp)));
                return 0;
            case WM_DESTROY:
                // After this, Current answers false, so the worker posts nothing more to this
                // window, and the join waits for the step it is in to end.
                StopWorker();
                return 0;
            default:
                return WindowBase::HandleMessage(msg, wp, lp);
        }
    }

    // The window owns this object (OpenMatchExplorer releases it), so the object deletes itself
    // after the window's last message.
    void OnFinalMessage() override { delete this; }

private:
    HWND Control(std::string_view name) const { return controls_.Find(name); }

    // Builds the controls, fills the zoom list and selects its first factor, and sets the slider
    // to the step range with a tick every 5 steps. It then starts the worker and shows the target,
    // whose SetStep makes the first Request.
    void OnCreate() {
        font_.Reset(CreateUiFont());
        controls_.SetLayout(ExplorerLayout());
        controls_.Build(Hwnd(), {ExplorerControls()}, font_.Get());
        for (const char* zoom : kExplorerZooms) {
            SendMessageW(Control(kExplorerZoom), CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(ToWide(zoom).c_str()));
        }
        SendMessageW(Control(kExplorerZoom), CB_SETCURSEL, 0, 0);
        SendMessageW(Control(kExplorerSlider), TBM_SETRANGE, TRUE,
                     MAKELPARAM(kLowestSimilarityStep, kHighestSimilarityStep));
        SendMessageW(Control(kExplorerSlider), TBM_SETTICFREQ, 5, 0);
        AddColumns(Control(kExplorerMatchGrid), kMatchColumns);
        AddColumns(Control(kExplorerImageGrid), kTestImageColumns);
        for (const char* grid : {kExplorerMatchGrid, kExplorerImageGrid}) {
            SendMessageW(Control(grid), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                         LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        }
        worker_ = std::thread([this] { WorkerLoop(); });
        ShowTarget();
    }

    template <size_t N>
    static void AddColumns(HWND grid, const ExplorerColumn (&columns)[N]) {
        // Widths at the window's scale, by their edges so that the columns
        // still end where the table's do.
        const int dpi = DpiOfWindow(grid);
        int designLeft = 0;
        for (size_t i = 0; i < N; ++i) {
            std::wstring header = ToWide(columns[i].header);
            LVCOLUMNW spec{};
            spec.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            spec.cx = ScaleLength(designLeft + columns[i].width, dpi) - ScaleLength(designLeft, dpi);
            designLeft += columns[i].width;
            spec.pszText = header.data();
            spec.iSubItem = static_cast<int>(i);
            SendMessageW(grid, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&spec));
        }
    }

    // Column 0 inserts a new row and the other columns write into the row already there, so each
    // row's column 0 must be written first.
    static void SetCell(HWND grid, int row, int column, const std::string& text, bool insert) {
        std::wstring wide = ToWide(text);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = column;
        item.pszText = wide.data();
        SendMessageW(grid, insert ? LVM_INSERTITEMW : LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }

    // Redraw is turned off while the rows are rebuilt so the list paints once. Rows are inserted
    // in order, so list row r is rows[r].
    static void SetRows(HWND grid, const std::vector<std::vector<std::string>>& rows) {
        SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
        SendMessageW(grid, LVM_DELETEALLITEMS, 0, 0);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                SetCell(grid, static_cast<int>(r), static_cast<int>(c), rows[r][c], c == 0);
            }
        }
        SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
    }

    // Whether the scheme or picture analysed is still what its page holds.
    bool TargetThere() const { return !target_.stillThere || target_.stillThere(); }

    void ShowTitle() {
        const std::string title =
            target_.title + (TargetThere() ? "" : kTargetGoneNote) + "　范围 " +
            std::to_string(target_.range.left) + "," + std::to_string(target_.range.top) + "," +
            std::to_string(target_.range.right) + "," + std::to_string(target_.range.bottom) +
            (target_.note.empty() ? "" : "　" + target_.note);
        if (GetWindowTextUtf8(Control(kExplorerTitleLabel)) != title) {
            SetWindowTextUtf8(Control(kExplorerTitleLabel), title);
        }
    }

    void ShowTarget() {
        ShowTitle();
        SetStep(target_.step, true, true);
    }

    // Shows a step in the slider and the edit (except the one it came from)
    // and starts a recount.
    void SetStep(int step, bool toSlider, bool toEdit) {
        step_ = step;
        // Stays true while the slider and the edit are written, so the EN_CHANGE this raises is
        // not read back as typing in OnCommand.
        settingStep_ = true;
        if (toSlider) SendMessageW(Control(kExplorerSlider), TBM_SETPOS, TRUE, step);
        if (toEdit) {
            SetWindowTextUtf8(Control(kExplorerSimilarityEdit), StepText(step));
            SetWindowTextUtf8(Control(kExplorerSimilarityHint), "");
        }
        settingStep_ = false;
        Request();
    }

    void OnSliderMoved() {
        const int step = static_cast<int>(SendMessageW(Control(kExplorerSlider), TBM_GETPOS, 0, 0));
        // The slider reports every movement, but only a new position recounts. The edit is
        // updated, and the slider is not written back.
        if (step != step_) SetStep(step, false, true);
    }

    void OnCommand(int id, int code, HWND source) {
        const ControlSet::Entry* entry = controls_.FindById(id);
        if (entry == nullptr) return;
        if (entry->name == kExplorerSimilarityEdit && code == EN_CHANGE && !settingStep_) {
            // Only a similarity moves the slider; anything else leaves it
            // and says so beside the box.
            const EditedStep edited = StepOfEdit(GetWindowTextUtf8(source));
            SetWindowTextUtf8(Control(kExplorerSimilarityHint), edited.hint);
            // The edit keeps the text as typed (toEdit false), so typing "0.9" is not rewritten to
            // "0.90" under the cursor; only the slider moves.
            if (edited.step && *edited.step != step_) SetStep(*edited.step, true, false);
        } else if (entry->name == kExplorerZoom && code == CBN_SELCHANGE) {
            DrawImage();
        } else if (code == BN_CLICKED && entry->name == kExplorerApplyButton) {
            // The edit's text is read again: a text that gives no step shows its message and
            // writes nothing. Otherwise StepText(step_), the step in force, is handed to
            // applySimilarity_.
            const EditedStep edited = StepOfEdit(GetWindowTextUtf8(Control(kExplorerSimilarityEdit)));
            if (!edited.step) {
                ShowMessage(Hwnd(), edited.message);
                return;
            }
            // Nothing is written once the page no longer holds the target; the title is refreshed
            // first so that it shows the gone note.
            if (!TargetThere()) {
                ShowTitle();
                ShowMessage(Hwnd(), kTargetGoneMessage);
                return;
            }
            if (applySimilarity_) applySimilarity_(StepText(step_));
        } else if (code == BN_CLICKED && entry->name == kExplorerAddButton) {
            OnAddImages();
        } else if (code == BN_CLICKED && entry->name == kExplorerClearButton) {
            // Empties the global set and the rows on show; Request then writes an empty list and
            // puts the hint back in the label.
            explorerTestImages.clear();
            imageRows_.clear();
            Request();
        } else if (code == BN_CLICKED && entry->name == kExplorerMarkHereButton) {
            OnMarkHere();
        } else if (code == BN_CLICKED && entry->name == kExplorerMarkAbsentButton) {
            Mark(ImageMark{MarkKind::TargetAbsent, {}});
        } else if (code == BN_CLICKED && entry->name == kExplorerUnmarkButton) {
            Mark(ImageMark{});
        } else if (code == BN_CLICKED && entry->name == kExplorerLearnButton) {
            if (actions_.learn) actions_.learn(Hwnd());
        } else if (code == BN_CLICKED && entry->name == kExplorerPointTableButton) {
            if (actions_.pointTable) actions_.pointTable(Hwnd());
        }
    }

    // The test image selected in the set's list, or nothing (after a message).
    std::optional<size_t> SelectedImage() {
        const int selected =
            static_cast<int>(SendMessageW(Control(kExplorerImageGrid), LVM_GETNEXTITEM, -1, LVNI_SELECTED));
        if (selected < 0 || selected >= static_cast<int>(explorerTestImages.size())) {
            ShowMessage(Hwnd(), kSelectImageMessage);
            return std::nullopt;
        }
        return static_cast<size_t>(selected);
    }

    // Replaces the selected image's mark. Request reruns the set, so the outcome column is checked
    // against the new mark.
    void Mark(const ImageMark& mark) {
        const std::optional<size_t> image = SelectedImage();
        if (!image) return;
        explorerTestImages[*image].mark = mark;
        Request();
    }

    // The target's box where the search's first match on the image is.
    std::optional<SearchRect> BoxOfShownMatch(size_t image) const {
        if (image >= explorerTestImages.size()) return std::nullopt;
        const auto shown = imageRows_.find(explorerTestImages[image].id);
        if (shown == imageRows_.end() || !shown->second.row.firstFound) return std::nullopt;
        const ScriptPoint at = *shown->second.row.firstFound;
        if (target_.isPicture) {
            return SearchRect{at.x, at.y, at.x + target_.picture.width - 1,
                              at.y + target_.picture.height - 1};
        }
        const auto scheme = ParseMultiColour(target_.firstColour, target_.offsetColours, 1.0);
        if (!scheme) return std::nullopt;
        return SchemeBoxAt(*scheme, at, kMarkMargin);
    }

    // "目标在此": the box around the match the list shows for the image, or
    // one the author draws on it.
    void OnMarkHere() {
        const std::optional<size_t> index = SelectedImage();
        if (!index) return;
        const uint64_t id = explorerTestImages[*index].id;
        std::optional<SearchRect> box = BoxOfShownMatch(*index);
        if (box) {
            HMENU menu = CreatePopupMenu();
            AppendMenuW(menu, MF_STRING, 1, ToWide(kAcceptMatchChoice).c_str());
            AppendMenuW(menu, MF_STRING, 2, ToWide(kDrawBoxChoice).c_str());
            RECT button;
            GetWindowRect(Control(kExplorerMarkHereButton), &button);
            const int choice = static_cast<int>(TrackPopupMenu(
                menu, TPM_RETURNCMD | TPM_NONOTIFY, button.left, button.bottom, 0, Hwnd(), nullptr));
            DestroyMenu(menu);
            // Choice 0 means the menu was dismissed, so nothing is marked.
            if (choice == 0) return;
            if (choice == 2) box.reset();
        }
        if (!box) {
            // A copy is taken because AskForBox is modal and the set may change while it is open.
            // An image without kept pixels is read again here, on the window's thread.
            const TestImage image = explorerTestImages[*index];
            std::shared_ptr<const Picture> picture = image.picture;
            if (!picture) {
                ImageFile file = LoadImageFile(image.name);
                if (!file.picture) {
                    ShowMessage(Hwnd(),
                                file.problem.empty() ? kUnreadableMarkMessage + image.name : file.problem);
                    return;
                }
                picture = std::make_shared<const Picture>(std::move(*file.picture));
            }
            const std::optional<SearchRect> drawn = AskForBox(Hwnd(), *picture, image.name);
            if (!drawn) return;
            // The drawn box is in the image's own pixels; adding the image's origin gives script
            // coordinates. For example, left 10 on an image placed at originX 200 becomes 210.
            box = SearchRect{drawn->left + image.place.originX, drawn->top + image.place.originY,
                             drawn->right + image.place.originX, drawn->bottom + image.place.originY};
        }
        // The set may have changed while the box was drawn.
        const auto at = std::find_if(explorerTestImages.begin(), explorerTestImages.end(),
                                     [&](const TestImage& image) { return image.id == id; });
        if (at != explorerTestImages.end()) at->mark = ImageMark{MarkKind::TargetHere, *box};
        Request();
    }

    void OnAddImages() {
        HMENU menu = CreatePopupMenu();
        for (size_t i = 0; i < std::size(kAddChoices); ++i) {
            AppendMenuW(menu, MF_STRING, i + 1, ToWide(kAddChoices[i]).c_str());
        }
        RECT button;
        GetWindowRect(Control(kExplorerAddButton), &button);
        const int choice = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, button.left,
                                                           button.bottom, 0, Hwnd(), nullptr));
        DestroyMenu(menu);
        // The current frame is shared, not copied, and placed at the range's corner. Its name
        // counts frames added in this window, so names repeat in a new window.
        if (choice == 1) {
            ++framesAdded_;
            TestImage image;
            image.name = kCurrentFrameName + std::to_string(framesAdded_);
            image.picture = frame_;
            image.place = FramePlace{target_.range.left, target_.range.top};
            explorerTestImages.push_back(std::move(image));
        } else if (choice == 2) {
            AddFiles(ChooseFiles());
        } else if (choice == 3) {
            AddFolder();
        }
        // Runs even when the menu was dismissed, which only recomputes the same set.
        Request();
    }

    // The buffer holds 32768 wide characters for a multiple selection. A cancel, or any failure of
    // the dialog, gives an empty list.
    std::vector<std::string> ChooseFiles() {
        std::vector<wchar_t> buffer(32768, L'\0');
        static constexpr wchar_t kFilter[] = L"图片 (*.bmp;*.png)\0*.bmp;*.png\0";
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = Hwnd();
        dialog.lpstrFilter = kFilter;
        dialog.lpstrFile = buffer.data();
        dialog.nMaxFile = static_cast<DWORD>(buffer.size());
        dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
        std::vector<std::string> files;
        if (!GetOpenFileNameW(&dialog)) return files;
        // One name: the full path. Several: the folder, then the names.
        std::wstring folder = buffer.data();
        const wchar_t* next = buffer.data() + folder.size() + 1;
        // An empty string right after the first one means a single file was chosen, and the first
        // string is its full path.
        if (*next == L'\0') {
            files.push_back(ToUtf8(folder));
            return files;
        }
        for (; *next != L'\0'; next += wcslen(next) + 1) files.push_back(ToUtf8(folder + L"\\" + next));
        return files;
    }

    void AddFolder() {
        BROWSEINFOW info{};
        info.hwndOwner = Hwnd();
        std::wstring title = ToWide("选择存放截图的文件夹");
        info.lpszTitle = title.c_str();
        info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        // The item list is freed whether or not it gives a path; a chosen folder with no
        // file-system path adds nothing.
        PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
        if (list == nullptr) return;
        wchar_t path[MAX_PATH] = {};
        const bool ok = SHGetPathFromIDListW(list, path);
        CoTaskMemFree(list);
        if (ok) AddFiles(ImagesInFolder(ToUtf8(path)));
    }

    // Only files directly in the folder are taken. A folder that cannot be listed counts as empty
    // and gets the same message.
    std::vector<std::string> ImagesInFolder(const std::string& folder) {
        std::vector<std::string> files;
        for (const FolderEntry& entry : ListFolder(folder).value_or(std::vector<FolderEntry>{})) {
            if (!entry.isDirectory &&
                (EndsWithNoCase(entry.name, ".bmp") || EndsWithNoCase(entry.name, ".png"))) {
                files.push_back(folder + "\\" + entry.name);
            }
        }
        if (files.empty()) ShowMessage(Hwnd(), kNoImagesInFolderMessage + folder);
        return files;
    }

    // Files join the set by their paths at once and are read by the worker;
    // one that cannot be read leaves the set again and is named in a
    // message when the run ends.
    void AddFiles(const std::vector<std::string>& files) {
        for (const std::string& file : files) explorerTestImages.push_back(AddedFile(file));
    }

    // ---- the worker ------------------------------------------------------

    struct Job {
        uint64_t generation = 0;
        int step = 0;
        ExplorerTarget target;
        std::shared_ptr<const Picture> frame;
        std::vector<TestImage> images;
    };

    // Asks for a run at the current step; a run still going on stops at its
    // next image and its results are dropped, and requests in between are
    // skipped. What is on show until the new results come is marked.
    void Request() {
        NameTestImages();
        {
            std::lock_guard lock(mutex_);
            // Raised under the mutex, so the worker's Current sees the new generation at its next
            // check and abandons the old run.
            ++generation_;
            pending_ = Job{generation_, step_, target_, frame_, explorerTestImages};
        }
        wake_.notify_one();
        // The progress counter starts again from zero for the new run; ShowFigures and
        // ShowImageRows then mark what is on show as stale.
        imagesDone_ = 0;
        ShowFigures();
        ShowImageRows();
        SetWindowTextUtf8(Control(kExplorerImagesLabel),
                          explorerTestImages.empty() ? kTestImagesHint : ProgressText());
    }

    void WorkerLoop() {
        // COM is initialised on this thread because ReadPng creates WIC objects on it.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                // Only the newest pending job is ever taken: a Request made while a run is going
                // on overwrites pending_, so the jobs in between never run.
                wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
                if (stopping_) break;
                job = std::move(*pending_);
                pending_.reset();
            }
            Run(job);
        }
        CoUninitialize();
    }

    // False once stopping_ is set or a newer Request raised the generation; the worker checks it
    // between steps so that it can give up early.
    bool Current(uint64_t generation) {
        std::lock_guard lock(mutex_);
        return !stopping_ && generation == generation_;
    }

    // Ownership passes to the message only when it is posted. A stale update, or one that fails to
    // post, is freed when the unique_ptr goes.
    void Post(std::unique_ptr<RunUpdate> update) {
        if (Current(update->generation) &&
            PostMessageW(Hwnd(), kResultMessage, 0, reinterpret_cast<LPARAM>(update.get()))) {
            update.release();
        }
    }

    static std::unique_ptr<RunUpdate> Update(RunUpdate::Kind kind, uint64_t generation) {
        auto update = std::make_unique<RunUpdate>();
        update->kind = kind;
        update->generation = generation;
        return update;
    }

    // The frame's own matches first, then its unique interval (which takes
    // longer where many positions nearly match), then its time, then the
    // test images one by one. Running out of memory ends the run with a
    // message; for one test image, it fails only that image.
    void Run(const Job& job) {
        try {
            // The frame was captured from the range, so its pixel (0, 0) lies at the range's
            // top-left corner.
            const FramePlace place{job.target.range.left, job.target.range.top};
            const PixelView view = ViewOf(*job.frame);
            auto frame = Update(RunUpdate::Kind::Frame, job.generation);
            frame->analysis = ListFrameMatches(job.target, view, place, job.step);
            Post(std::move(frame));
            // Checked again before the unique interval, the slowest step on a frame where many
            // positions nearly match.
            if (!Current(job.generation)) return;
            auto unique = Update(RunUpdate::Kind::Unique, job.generation);
            unique->analysis.unique = FrameUniqueInterval(job.target, view, place);
            Post(std::move(unique));
            std::vector<double> times;
            for (int i = 0; i < kTimingRuns && Current(job.generation); ++i) {
                const auto start = std::chrono::steady_clock::now();
                SearchOnce(job.target, view, place, job.step);
                times.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
            }
            // A timing interrupted by a newer Request is not posted, so the label keeps its older
            // figure.
            if (times.size() == kTimingRuns) {
                std::sort(times.begin(), times.end());
                auto timing = Update(RunUpdate::Kind::Timing, job.generation);
                timing->medianMs = times[times.size() / 2];
                timing->minMs = times.front();
                timing->maxMs = times.back();
                Post(std::move(timing));
            }
        } catch (const std::bad_alloc&) {
            Post(Update(RunUpdate::Kind::Failed, job.generation));
            return;
        }
        size_t done = 0;
        for (const TestImage& image : job.images) {
            if (!Current(job.generation)) return;
            auto row = Update(RunUpdate::Kind::Image, job.generation);
            row->imageId = image.id;
            row->imagesDone = ++done;
            row->imagesTotal = job.images.size();
            try {
                std::shared_ptr<const Picture> picture = image.picture;
                // An image without kept pixels is read again on every run; a captured frame always
                // carries its picture.
                if (!picture && image.isFile) {
                    ImageFile file = LoadImageFile(image.name);
                    row->problem = std::move(file.problem);
                    if (file.picture) {
                        picture = std::make_shared<const Picture>(std::move(*file.picture));
                        row->decoded = picture;
                    }
                }
                row->row =
                    RunTestImage(job.target, image.name, picture.get(), image.place, job.step, image.mark);
            } catch (const std::bad_alloc&) {
                // Any picture decoded before memory ran out is dropped so that the window keeps
                // nothing from it, and the row's count cell shows the memory message.
                row->decoded.reset();
                row->problem = OutOfMemoryText("分析图片 " + image.name + " ");
                row->row =
                    TestImageResult{image.name, "内存不足", "", "", MarkText(image.mark), "", std::nullopt};
            }
            Post(std::move(row));
        }
        Post(Update(RunUpdate::Kind::Done, job.generation));
    }

    // Setting stopping_ under the mutex lets the wait's predicate see it. The join then waits for
    // the step in progress, since Run checks Current only between steps.
    void StopWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (worker_.joinable()) worker_.join();
    }

    // ---- what the window shows -------------------------------------------

    struct ShownFrame {
        uint64_t generation = 0;
        FrameAnalysis analysis;
    };
    struct ShownUnique {
        uint64_t generation = 0;
        SimilarityInterval interval;
    };
    struct ShownTiming {
        uint64_t generation = 0;
        double medianMs = 0, minMs = 0, maxMs = 0;
    };
    struct ShownRow {
        uint64_t generation = 0;
        TestImageResult row;
    };

    void OnUpdate(std::unique_ptr<RunUpdate> update) {
        // generation_ is read here without the lock, since only this thread writes it.
        if (update->generation != generation_) return;
        switch (update->kind) {
            case RunUpdate::Kind::Frame: {
                shownFrame_ = ShownFrame{update->generation, std::move(update->analysis)};
                // The list uses the frame's own place, the range's corner, to turn frame positions
                // into script coordinates.
                SetRows(Control(kExplorerMatchGrid),
                        MatchListRows(shownFrame_->analysis.matches,
                                      FramePlace{target_.range.left, target_.range.top},
                                      shownFrame_->analysis.tooManyMatches));
                ShowFigures();
                DrawImage();
                break;
            }
            case RunUpdate::Kind::Unique:
                shownUnique_ = ShownUnique{update->generation, update->analysis.unique.unique};
                ShowFigures();
                break;
            case RunUpdate::Kind::Timing:
                shownTiming_ =
                    ShownTiming{update->generation, update->medianMs, update->minMs, update->maxMs};
                ShowFigures();
                break;
            case RunUpdate::Kind::Image:
                OnImageRow(*update);
                break;
            case RunUpdate::Kind::Done:
                SetWindowTextUtf8(Control(kExplorerImagesLabel), kTestImagesHint);
                // Everything collected during the run is shown in one message: unreadable names
                // first, then other reasons. Both lists are then cleared for the next run.
                if (!unreadable_.empty() || !problems_.empty()) {
                    std::string message;
                    if (!unreadable_.empty())
                        message = kUnreadableFileMessage + unreadable_ + kUnreadableFileHint;
                    if (!problems_.empty()) message += (message.empty() ? "" : "\r\n") + problems_;
                    unreadable_.clear();
                    problems_.clear();
                    ShowMessage(Hwnd(), message);
                }
                break;
            case RunUpdate::Kind::Failed:
                ShowMessage(Hwnd(), OutOfMemoryText("匹配分析"));
                break;
        }
    }

    // The image is looked up by id because the set may have changed since the job's snapshot; a
    // row for an image no longer in the set is ignored.
    void OnImageRow(RunUpdate& update) {
        imagesDone_ = update.imagesDone;
        imagesTotal_ = update.imagesTotal;
        SetWindowTextUtf8(Control(kExplorerImagesLabel), ProgressText());
        const auto at = std::find_if(explorerTestImages.begin(), explorerTestImages.end(),
                                     [&](const TestImage& image) { return image.id == update.imageId; });
        if (at == explorerTestImages.end()) return;
        // An unchecked image is a file just added, and no decoded picture means its first read
        // failed, so it leaves the set.
        if (!at->checked && !update.decoded) {
            // A file just added that cannot be read leaves the set again.
            std::string& list = update.problem.empty() ? unreadable_ : problems_;
            list += "\r\n" + (update.problem.empty() ? at->name : update.problem);
            explorerTestImages.erase(at);
            imageRows_.erase(update.imageId);
            ShowImageRows();
            return;
        }
        at->checked = true;
        // Pixels are kept only while the total stays within kTestImageMemory. For example, with
        // 250 MiB already kept, a 1920 × 1080 file (about 7.9 MiB) is not kept and is read again
        // on the next run.
        if (update.decoded && KeptFileBytes() + update.decoded->pixels.size() * 4 <= kTestImageMemory) {
            at->picture = std::move(update.decoded);
        }
        // A reason given alongside a result, such as running out of memory, is added to the count
        // cell after a colon.
        if (!update.problem.empty()) update.row.count = update.row.count + "：" + update.problem;
        imageRows_[update.imageId] = ShownRow{update.generation, std::move(update.row)};
        ShowImageRow(static_cast<int>(at - explorerTestImages.begin()));
    }

    // The count done is shown over the set's present size.
    std::string ProgressText() const {
        return "正在计算截图集 " + std::to_string(imagesDone_) + "/" +
               std::to_string(explorerTestImages.size()) + "…";
    }

    // The labels from the latest results, marked while newer ones are
    // computed; with none yet, that they are being computed.
    void ShowFigures() {
        // The count and the verdict come from the same frame result, so they go stale together;
        // the interval and the timing each carry their own generation.
        const bool frameStale = !shownFrame_ || shownFrame_->generation != generation_;
        if (shownFrame_) {
            const size_t count = shownFrame_->analysis.matches.size();
            SetWindowTextUtf8(
                Control(kExplorerCountLabel),
                Marked(MatchCountText(count, shownFrame_->analysis.tooManyMatches), frameStale));
            if (shownUnique_) {
                SetWindowTextUtf8(Control(kExplorerUniqueLabel),
                                  Marked(UniqueIntervalText(shownUnique_->interval),
                                         shownUnique_->generation != generation_));
            } else {
                SetWindowTextUtf8(Control(kExplorerUniqueLabel), std::string("唯一区间：") + kComputingText);
            }
            SetWindowTextUtf8(
                Control(kExplorerVerdictLabel),
                Marked("结论：" + VerdictText(count, shownFrame_->analysis.tooManyMatches), frameStale));
        } else {
            SetWindowTextUtf8(Control(kExplorerCountLabel), std::string("匹配数：") + kComputingText);
            SetWindowTextUtf8(Control(kExplorerUniqueLabel), std::string("唯一区间：") + kComputingText);
            SetWindowTextUtf8(Control(kExplorerVerdictLabel), std::string("结论：") + kComputingText);
        }
        if (shownTiming_) {
            SetWindowTextUtf8(
                Control(kExplorerTimingLabel),
                Marked(TimingText(shownTiming_->medianMs, shownTiming_->minMs, shownTiming_->maxMs),
                       shownTiming_->generation != generation_));
        } else {
            SetWindowTextUtf8(Control(kExplorerTimingLabel), std::string("耗时：") + kComputingText);
        }
    }

    // The mark shown is the image's own at once; whether the search does what
    // it says waits for the recount.
    std::vector<std::string> ImageRowTexts(const TestImage& image) const {
        const auto shown = imageRows_.find(image.id);
        // An image not yet run shows "reading" when it is a file without kept pixels, and
        // "computing" otherwise; its mark shows at once.
        if (shown == imageRows_.end()) {
            return {image.name,
                    image.isFile && !image.picture ? kReadingText : kComputingText,
                    "",
                    "",
                    MarkText(image.mark),
                    ""};
        }
        const TestImageResult& row = shown->second.row;
        const bool stale = shown->second.generation != generation_;
        return {row.image,
                Marked(row.count, stale),
                row.first,
                row.best,
                MarkText(image.mark),
                row.outcome.empty() ? row.outcome : Marked(row.outcome, stale)};
    }

    void ShowImageRows() {
        std::vector<std::vector<std::string>> rows;
        for (const TestImage& image : explorerTestImages) rows.push_back(ImageRowTexts(image));
        // The image the author chose stays chosen when the rows are written
        // again, unless it left the set.
        HWND grid = Control(kExplorerImageGrid);
        const int selected = static_cast<int>(SendMessageW(grid, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
        // The selected row is turned into an id through shownIds_, the ids as last written,
        // because the set may have grown or shrunk since then.
        const uint64_t selectedId =
            selected >= 0 && selected < static_cast<int>(shownIds_.size()) ? shownIds_[selected] : 0;
        SetRows(grid, rows);
        shownIds_.clear();
        for (const TestImage& image : explorerTestImages) shownIds_.push_back(image.id);
        const auto at = std::find(shownIds_.begin(), shownIds_.end(), selectedId);
        if (selectedId != 0 && at != shownIds_.end()) {
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(grid, LVM_SETITEMSTATE, at - shownIds_.begin(), reinterpret_cast<LPARAM>(&item));
        }
    }

    void ShowImageRow(int index) {
        HWND grid = Control(kExplorerImageGrid);
        // When the set gained images since the list was last written, the row does not exist yet,
        // so the whole list is written again.
        if (index >= static_cast<int>(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0))) {
            ShowImageRows();
            return;
        }
        const std::vector<std::string> texts = ImageRowTexts(explorerTestImages[index]);
        for (size_t c = 0; c < texts.size(); ++c) SetCell(grid, index, static_cast<int>(c), texts[c], false);
    }

    // Centres a zoomed picture on the selected match, on the first match when none is selected, or
    // on the frame's centre when there are no matches. The centre is also used when the selection
    // is a list row past the matches, such as the last row saying there are more.
    void DrawImage() {
        if (!shownFrame_ || frame_->width <= 0) return;
        // Clamping turns the -1 that CB_GETCURSEL gives with nothing selected into the first zoom.
        const int zoomIndex =
            std::clamp(static_cast<int>(SendMessageW(Control(kExplorerZoom), CB_GETCURSEL, 0, 0)), 0,
                       static_cast<int>(std::size(kExplorerZoomFactors)) - 1);
        const int zoom = kExplorerZoomFactors[zoomIndex];
        const auto& matches = shownFrame_->analysis.matches;
        int selected =
            static_cast<int>(SendMessageW(Control(kExplorerMatchGrid), LVM_GETNEXTITEM, -1, LVNI_SELECTED));
        int cx = frame_->width / 2, cy = frame_->height / 2;
        if (selected < 0 && !matches.empty()) selected = 0;
        if (selected >= 0 && selected < static_cast<int>(matches.size())) {
            cx = matches[selected].x;
            cy = matches[selected].y;
        }
        RECT box;
        GetClientRect(Control(kExplorerImage), &box);
        // Running out of memory while drawing only clears the picture; the labels and lists stay
        // as they are.
        try {
            const Picture drawn =
                DrawMatches(ViewOf(*frame_), matches, target_, zoom, cx, cy, box.right, box.bottom);
            SetPictureBytes(Control(kExplorerImage),
                            WriteBitmap24(ViewOf(drawn), {0, 0, drawn.width - 1, drawn.height - 1}));
        } catch (const std::bad_alloc&) {
            SetPictureBytes(Control(kExplorerImage), {});
        }
    }

    ExplorerTarget target_;
    std::shared_ptr<const Picture> frame_;
    SimilarityApply applySimilarity_;
    ExplorerActions actions_;
    // The step in force. ShowTarget sets it from the target before the first Request, and the
    // slider and the edit then move it.
    int step_ = 90;
    bool settingStep_ = false;
    int framesAdded_ = 0;
    ScopedFont font_;
    ControlSet controls_;
    std::optional<ShownFrame> shownFrame_;
    std::optional<ShownUnique> shownUnique_;
    std::optional<ShownTiming> shownTiming_;
    std::map<uint64_t, ShownRow> imageRows_;
    std::vector<uint64_t> shownIds_;  // the images of the set's rows as last written
    size_t imagesDone_ = 0;
    size_t imagesTotal_ = 0;
    // Files of this run that left the set, for the message at its end: those
    // that are no readable image, and the others' reasons.
    std::string unreadable_;
    std::string problems_;

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // At most one job waits; a newer Request replaces it.
    std::optional<Job> pending_;
    uint64_t generation_ = 0;  // written on the window's thread under the mutex
    bool stopping_ = false;
};

}  // namespace

// The size the header declares is checked before anything is allocated for decoding; a head that
// declares no known size goes straight on to decoding. A .png path goes to WIC, which checks the
// size again, and any other file is read whole and decoded as a bitmap. No picture with an empty
// problem means the file is unreadable, and running out of memory becomes a problem message.
ImageFile LoadImageFile(const std::string& utf8Path) {
    ImageFile file;
    try {
        // The size the file declares decides before anything is decoded.
        if (const std::optional<std::string> head = ReadFileHead(utf8Path, kImageHeadBytes)) {
            if (const std::optional<ImageSize> size = DeclaredImageSize(*head)) {
                file.problem = ImageSizeProblem(utf8Path, size->width, size->height);
                if (!file.problem.empty()) return file;
            }
        }
        if (EndsWithNoCase(utf8Path, ".png")) return ReadPng(utf8Path);
        const std::optional<std::string> bytes = ReadWholeFile(utf8Path);
        if (bytes) {
            file.picture = ReadBitmap(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
        }
    } catch (const std::bad_alloc&) {
        file.picture.reset();
        file.problem = OutOfMemoryText("读取图片 " + utf8Path + " ");
    }
    return file;
}

// Drops the reason, leaving only whether a picture was read.
std::optional<Picture> ReadImageFile(const std::string& utf8Path) { return LoadImageFile(utf8Path).picture; }

// The open explorer, found by its window class.
HWND FindMatchExplorer() { return FindThreadWindow(kExplorerClass); }

namespace {

// Reads the object back from the window's user data; nothing when no explorer is open.
MatchExplorer* OpenExplorer() {
    HWND open = FindMatchExplorer();
    return open ? reinterpret_cast<MatchExplorer*>(GetWindowLongPtrW(open, GWLP_USERDATA)) : nullptr;
}

}  // namespace

std::optional<ExplorerSubject> ExplorerCurrentSubject() {
    // Nothing when no explorer is open.
    if (MatchExplorer* explorer = OpenExplorer()) return explorer->Subject();
    return std::nullopt;
}

void SetExplorerSchemeColours(const std::string& firstColour, const std::string& offsetColours,
                              std::function<bool()> stillThere) {
    if (MatchExplorer* explorer = OpenExplorer()) {
        explorer->SetSchemeColours(firstColour, offsetColours, std::move(stillThere));
    }
}

void RecheckExplorerTarget() {
    if (MatchExplorer* explorer = OpenExplorer()) explorer->Recheck();
}

// Only one explorer is open at a time. Opening again retargets the open window, keeping its test
// set and marks, and brings that window forward.
HWND OpenMatchExplorer(HWND owner, ExplorerTarget target, Picture frame, SimilarityApply applySimilarity,
                       ExplorerActions actions) {
    if (HWND open = FindMatchExplorer()) {
        auto* explorer = reinterpret_cast<MatchExplorer*>(GetWindowLongPtrW(open, GWLP_USERDATA));
        explorer->Retarget(std::move(target), std::move(frame), std::move(applySimilarity), actions);
        ShowWindow(open, SW_RESTORE);
        SetForegroundWindow(open);
        return open;
    }
    auto explorer = std::make_unique<MatchExplorer>(std::move(target), std::move(frame),
                                                    std::move(applySimilarity), actions);
    // Beside the main window, wholly on its monitor's work area.
    if (!CreateResizableWindow(*explorer, kExplorerClass, kExplorerCaption, owner, ExplorerLayout())) {
        // When the window cannot be created, the unique_ptr still owns the object and frees it
        // here.
        return nullptr;
    }
    MatchExplorer* window = explorer.release();  // the window owns it now
    ShowWindow(window->Hwnd(), SW_SHOW);
    return window->Hwnd();
}
