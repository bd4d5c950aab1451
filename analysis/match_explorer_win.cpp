#include "analysis/match_explorer_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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
#include "platform/scoped_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"
#include "plugin/bitmap_file.h"
#include "plugin/colour_spec.h"
#include "ui/main_seam_win.h"

std::vector<TestImage> explorerTestImages;

namespace {

constexpr wchar_t kExplorerClass[] = L"TesselMatchExplorer";
constexpr UINT kResultMessage = WM_APP + 1;
constexpr int kTimingRuns = 21;

constexpr char kUnreadableFileMessage[] = "无法读取图片：";
constexpr char kUnreadableFileHint[] = "\r\n（文件不存在，或不是能读取的 BMP、PNG 图片，没有加入截图集。）";
constexpr char kNoImagesInFolderMessage[] = "这个文件夹里没有 BMP 或 PNG 图片：";
constexpr char kCurrentFrameName[] = "当前画面 ";

// The choices of "添加截图".
constexpr const char* kAddChoices[] = {"当前画面", "图片文件…", "文件夹…"};

constexpr char kSelectImageMessage[] = "请先在截图集中选中一张图，再标记。";
constexpr char kUnreadableMarkMessage[] = "这张图无法读取，不能在上面框出目标：";
// The choices of "目标在此" when the image shows a match.
constexpr char kAcceptMatchChoice[] = "采用显示的首个匹配";
constexpr char kDrawBoxChoice[] = "在图上框出目标…";
// A marked box reaches this far beyond the scheme's points, so that the
// learner can also take points on the target's edges.
constexpr int kMarkMargin = 2;

// What one run on the worker thread found, for the window to show.
struct RunResult {
    uint64_t generation = 0;
    int step = 0;
    FrameAnalysis analysis;
    double medianMs = 0, minMs = 0, maxMs = 0;
    std::vector<TestImageResult> images;
};

std::optional<Picture> ReadPng(const std::wstring& path) {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Put())))) {
        return std::nullopt;
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.Put()))) {
        return std::nullopt;
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    if (FAILED(decoder->GetFrame(0, frame.Put())) || FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 20000 || height > 20000) {
        return std::nullopt;
    }
    Picture picture{static_cast<int>(width), static_cast<int>(height),
                    std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                     reinterpret_cast<BYTE*>(picture.pixels.data())))) {
        return std::nullopt;
    }
    for (uint32_t& p : picture.pixels) p &= 0xFFFFFF;
    return picture;
}

bool EndsWithNoCase(const std::string& text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

std::optional<Picture> ReadTestImage(const TestImage& image) {
    if (image.frame) return image.frame;
    return ReadImageFile(image.name);
}

class MatchExplorer : public WindowBase {
public:
    MatchExplorer(ExplorerTarget target, Picture frame, std::string similarityEdit, ExplorerActions actions)
        : target_(std::move(target)), frame_(std::move(frame)), similarityEdit_(std::move(similarityEdit)),
          actions_(actions) {}

    ~MatchExplorer() override { StopWorker(); }

    void Retarget(ExplorerTarget target, Picture frame, std::string similarityEdit, ExplorerActions actions) {
        target_ = std::move(target);
        frame_ = std::move(frame);
        similarityEdit_ = std::move(similarityEdit);
        actions_ = actions;
        ShowTarget();
    }

    ExplorerSubject Subject() const {
        ExplorerSubject subject{target_, frame_};
        subject.target.step = step_;
        return subject;
    }

    void SetSchemeColours(const std::string& firstColour, const std::string& offsetColours) {
        if (target_.isPicture) return;
        target_.firstColour = firstColour;
        target_.offsetColours = offsetColours;
        Request();
    }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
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
            if (header.hwndFrom == Control(kExplorerMatchGrid) && header.code == LVN_ITEMCHANGED) DrawImage();
            return 0;
        }
        case kResultMessage:
            OnResult(std::unique_ptr<RunResult>(reinterpret_cast<RunResult*>(lp)));
            return 0;
        case WM_DESTROY:
            StopWorker();
            return 0;
        default:
            return WindowBase::HandleMessage(msg, wp, lp);
        }
    }

    void OnFinalMessage() override { delete this; }

private:
    HWND Control(std::string_view name) const { return controls_.Find(name); }

    void OnCreate() {
        font_.Reset(CreateUiFont());
        controls_.Build(Hwnd(), {ExplorerControls()}, font_.Get());
        for (const char* zoom : kExplorerZooms) {
            SendMessageW(Control(kExplorerZoom), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(zoom).c_str()));
        }
        SendMessageW(Control(kExplorerZoom), CB_SETCURSEL, 0, 0);
        SendMessageW(Control(kExplorerSlider), TBM_SETRANGE, TRUE, MAKELPARAM(kLowestSimilarityStep, kHighestSimilarityStep));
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

    static void SetRows(HWND grid, const std::vector<std::vector<std::string>>& rows) {
        SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
        SendMessageW(grid, LVM_DELETEALLITEMS, 0, 0);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                std::wstring text = ToWide(rows[r][c]);
                LVITEMW item{};
                item.mask = LVIF_TEXT;
                item.iItem = static_cast<int>(r);
                item.iSubItem = static_cast<int>(c);
                item.pszText = text.data();
                SendMessageW(grid, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            }
        }
        SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
    }

    void ShowTarget() {
        SetWindowTextUtf8(Control(kExplorerTitleLabel),
                          target_.title + "　范围 " + std::to_string(target_.range.left) + "," +
                              std::to_string(target_.range.top) + "," + std::to_string(target_.range.right) + "," +
                              std::to_string(target_.range.bottom));
        SetStep(target_.step, true, true);
    }

    // Shows a step in the slider and the edit (except the one it came from)
    // and starts a recount.
    void SetStep(int step, bool toSlider, bool toEdit) {
        step_ = step;
        settingStep_ = true;
        if (toSlider) SendMessageW(Control(kExplorerSlider), TBM_SETPOS, TRUE, step);
        if (toEdit) SetWindowTextUtf8(Control(kExplorerSimilarityEdit), StepText(step));
        settingStep_ = false;
        Request();
    }

    void OnSliderMoved() {
        const int step = static_cast<int>(SendMessageW(Control(kExplorerSlider), TBM_GETPOS, 0, 0));
        if (step != step_) SetStep(step, false, true);
    }

    void OnCommand(int id, int code, HWND source) {
        const ControlSet::Entry* entry = controls_.FindById(id);
        if (entry == nullptr) return;
        if (entry->name == kExplorerSimilarityEdit && code == EN_CHANGE && !settingStep_) {
            const std::string text = GetWindowTextUtf8(source);
            // Only a finished number moves the slider; "0." while typing does not.
            if (!text.empty() && text.back() != '.') {
                const int step = StepOfText(text);
                if (step != step_) SetStep(step, true, false);
            }
        } else if (entry->name == kExplorerZoom && code == CBN_SELCHANGE) {
            DrawImage();
        } else if (code == BN_CLICKED && entry->name == kExplorerApplyButton) {
            SetMainControlText(similarityEdit_, StepText(step_));
        } else if (code == BN_CLICKED && entry->name == kExplorerAddButton) {
            OnAddImages();
        } else if (code == BN_CLICKED && entry->name == kExplorerClearButton) {
            explorerTestImages.clear();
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

    void Mark(const ImageMark& mark) {
        const std::optional<size_t> image = SelectedImage();
        if (!image) return;
        explorerTestImages[*image].mark = mark;
        Request();
    }

    // The target's box where the search's first match on the image is.
    std::optional<SearchRect> BoxOfShownMatch(size_t image) const {
        if (!shown_ || image >= shown_->images.size() || !shown_->images[image].firstFound) return std::nullopt;
        const ScriptPoint at = *shown_->images[image].firstFound;
        if (target_.isPicture) {
            return SearchRect{at.x, at.y, at.x + target_.picture.width - 1, at.y + target_.picture.height - 1};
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
        std::optional<SearchRect> box = BoxOfShownMatch(*index);
        if (box) {
            HMENU menu = CreatePopupMenu();
            AppendMenuW(menu, MF_STRING, 1, ToWide(kAcceptMatchChoice).c_str());
            AppendMenuW(menu, MF_STRING, 2, ToWide(kDrawBoxChoice).c_str());
            RECT button;
            GetWindowRect(Control(kExplorerMarkHereButton), &button);
            const int choice = static_cast<int>(
                TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, button.left, button.bottom, 0, Hwnd(), nullptr));
            DestroyMenu(menu);
            if (choice == 0) return;
            if (choice == 2) box.reset();
        }
        if (!box) {
            const TestImage image = explorerTestImages[*index];
            const std::optional<Picture> picture = ReadTestImage(image);
            if (!picture) {
                ShowMessage(Hwnd(), kUnreadableMarkMessage + image.name);
                return;
            }
            const std::optional<SearchRect> drawn = AskForBox(Hwnd(), *picture, image.name);
            if (!drawn) return;
            box = SearchRect{drawn->left + image.place.originX, drawn->top + image.place.originY,
                             drawn->right + image.place.originX, drawn->bottom + image.place.originY};
        }
        if (*index < explorerTestImages.size()) explorerTestImages[*index].mark = ImageMark{MarkKind::TargetHere, *box};
        Request();
    }

    void OnAddImages() {
        HMENU menu = CreatePopupMenu();
        for (size_t i = 0; i < std::size(kAddChoices); ++i) {
            AppendMenuW(menu, MF_STRING, i + 1, ToWide(kAddChoices[i]).c_str());
        }
        RECT button;
        GetWindowRect(Control(kExplorerAddButton), &button);
        const int choice = static_cast<int>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, button.left, button.bottom, 0, Hwnd(), nullptr));
        DestroyMenu(menu);
        if (choice == 1) {
            ++framesAdded_;
            explorerTestImages.push_back(
                {kCurrentFrameName + std::to_string(framesAdded_), frame_, FramePlace{frameX_(), frameY_()}});
        } else if (choice == 2) {
            AddFiles(ChooseFiles());
        } else if (choice == 3) {
            AddFolder();
        }
        Request();
    }

    int frameX_() const { return target_.range.left; }
    int frameY_() const { return target_.range.top; }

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
        PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
        if (list == nullptr) return;
        wchar_t path[MAX_PATH] = {};
        const bool ok = SHGetPathFromIDListW(list, path);
        CoTaskMemFree(list);
        if (ok) AddFiles(ImagesInFolder(ToUtf8(path)));
    }

    std::vector<std::string> ImagesInFolder(const std::string& folder) {
        std::vector<std::string> files;
        for (const FolderEntry& entry : ListFolder(folder).value_or(std::vector<FolderEntry>{})) {
            if (!entry.isDirectory && (EndsWithNoCase(entry.name, ".bmp") || EndsWithNoCase(entry.name, ".png"))) {
                files.push_back(folder + "\\" + entry.name);
            }
        }
        if (files.empty()) ShowMessage(Hwnd(), kNoImagesInFolderMessage + folder);
        return files;
    }

    // Files join the set by their paths; one that cannot be read is named in
    // a message and left out.
    void AddFiles(const std::vector<std::string>& files) {
        std::string unreadable;
        for (const std::string& file : files) {
            if (!ReadImageFile(file)) {
                unreadable += (unreadable.empty() ? "" : "\r\n") + file;
                continue;
            }
            explorerTestImages.push_back({file, std::nullopt, FramePlace{}});
        }
        if (!unreadable.empty()) ShowMessage(Hwnd(), kUnreadableFileMessage + unreadable + kUnreadableFileHint);
    }

    // ---- the worker ------------------------------------------------------

    // Asks for a run at the current step; a run still going on is finished
    // but its result is dropped, and requests in between are skipped.
    void Request() {
        {
            std::lock_guard lock(mutex_);
            ++generation_;
            pending_ = Job{generation_, step_, target_, frame_, explorerTestImages};
        }
        wake_.notify_one();
    }

    struct Job {
        uint64_t generation = 0;
        int step = 0;
        ExplorerTarget target;
        Picture frame;
        std::vector<TestImage> images;
    };

    void WorkerLoop() {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
                if (stopping_) break;
                job = std::move(*pending_);
                pending_.reset();
            }
            auto result = std::make_unique<RunResult>(Run(job));
            if (Current(job.generation) && PostMessageW(Hwnd(), kResultMessage, 0, reinterpret_cast<LPARAM>(result.get()))) {
                result.release();
            }
        }
        CoUninitialize();
    }

    bool Current(uint64_t generation) {
        std::lock_guard lock(mutex_);
        return !stopping_ && generation == generation_;
    }

    RunResult Run(const Job& job) {
        RunResult result;
        result.generation = job.generation;
        result.step = job.step;
        const FramePlace place{job.target.range.left, job.target.range.top};
        const PixelView view = ViewOf(job.frame);
        result.analysis = AnalyseFrame(job.target, view, place, job.step);
        std::vector<double> times;
        for (int i = 0; i < kTimingRuns && Current(job.generation); ++i) {
            const auto start = std::chrono::steady_clock::now();
            SearchOnce(job.target, view, place, job.step);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        if (!times.empty()) {
            std::sort(times.begin(), times.end());
            result.medianMs = times[times.size() / 2];
            result.minMs = times.front();
            result.maxMs = times.back();
        }
        for (const TestImage& image : job.images) {
            if (!Current(job.generation)) break;
            result.images.push_back(
                RunTestImage(job.target, image.name, ReadTestImage(image), image.place, job.step, image.mark));
        }
        return result;
    }

    void StopWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (worker_.joinable()) worker_.join();
    }

    void OnResult(std::unique_ptr<RunResult> result) {
        if (result->generation != generation_) return;
        shown_ = std::move(result);
        const auto& matches = shown_->analysis.matches;
        SetWindowTextUtf8(Control(kExplorerCountLabel), MatchCountText(matches.size()));
        SetWindowTextUtf8(Control(kExplorerUniqueLabel), UniqueIntervalText(shown_->analysis.unique.unique));
        SetWindowTextUtf8(Control(kExplorerVerdictLabel), "结论：" + VerdictText(matches.size()));
        SetWindowTextUtf8(Control(kExplorerTimingLabel), TimingText(shown_->medianMs, shown_->minMs, shown_->maxMs));
        const FramePlace place{target_.range.left, target_.range.top};
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < matches.size() && i < 1000; ++i) {
            rows.push_back({std::to_string(i + 1), MatchPositionText(matches[i], place), MatchScoreText(matches[i])});
        }
        SetRows(Control(kExplorerMatchGrid), rows);
        rows.clear();
        for (const TestImageResult& image : shown_->images) {
            rows.push_back({image.image, image.count, image.first, image.best, image.mark, image.outcome});
        }
        // The image the author chose stays chosen through a recount.
        HWND imageGrid = Control(kExplorerImageGrid);
        const int selected = static_cast<int>(SendMessageW(imageGrid, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
        SetRows(imageGrid, rows);
        if (selected >= 0 && selected < static_cast<int>(rows.size())) {
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(imageGrid, LVM_SETITEMSTATE, selected, reinterpret_cast<LPARAM>(&item));
        }
        DrawImage();
    }

    void DrawImage() {
        if (!shown_ || frame_.width <= 0) return;
        const int zoomIndex = std::clamp(static_cast<int>(SendMessageW(Control(kExplorerZoom), CB_GETCURSEL, 0, 0)), 0,
                                         static_cast<int>(std::size(kExplorerZoomFactors)) - 1);
        const int zoom = kExplorerZoomFactors[zoomIndex];
        const auto& matches = shown_->analysis.matches;
        int selected = static_cast<int>(SendMessageW(Control(kExplorerMatchGrid), LVM_GETNEXTITEM, -1, LVNI_SELECTED));
        int cx = frame_.width / 2, cy = frame_.height / 2;
        if (selected < 0 && !matches.empty()) selected = 0;
        if (selected >= 0 && selected < static_cast<int>(matches.size())) {
            cx = matches[selected].x;
            cy = matches[selected].y;
        }
        RECT box;
        GetClientRect(Control(kExplorerImage), &box);
        const Picture drawn = DrawMatches(ViewOf(frame_), matches, target_, zoom, cx, cy, box.right, box.bottom);
        SetPictureBytes(Control(kExplorerImage), WriteBitmap24(ViewOf(drawn), {0, 0, drawn.width - 1, drawn.height - 1}));
    }

    ExplorerTarget target_;
    Picture frame_;
    std::string similarityEdit_;
    ExplorerActions actions_;
    int step_ = 90;
    bool settingStep_ = false;
    int framesAdded_ = 0;
    ScopedFont font_;
    ControlSet controls_;
    std::unique_ptr<RunResult> shown_;

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    uint64_t generation_ = 0; // written on the window's thread under the mutex
    bool stopping_ = false;
};

} // namespace

std::optional<Picture> ReadImageFile(const std::string& utf8Path) {
    if (EndsWithNoCase(utf8Path, ".png")) return ReadPng(ToWide(utf8Path));
    const std::optional<std::string> bytes = ReadWholeFile(utf8Path);
    if (!bytes) return std::nullopt;
    return ReadBitmap(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

HWND FindMatchExplorer() { return FindThreadWindow(kExplorerClass); }

namespace {

MatchExplorer* OpenExplorer() {
    HWND open = FindMatchExplorer();
    return open ? reinterpret_cast<MatchExplorer*>(GetWindowLongPtrW(open, GWLP_USERDATA)) : nullptr;
}

} // namespace

std::optional<ExplorerSubject> ExplorerCurrentSubject() {
    if (MatchExplorer* explorer = OpenExplorer()) return explorer->Subject();
    return std::nullopt;
}

void SetExplorerSchemeColours(const std::string& firstColour, const std::string& offsetColours) {
    if (MatchExplorer* explorer = OpenExplorer()) explorer->SetSchemeColours(firstColour, offsetColours);
}

HWND OpenMatchExplorer(HWND owner, ExplorerTarget target, Picture frame, std::string similarityEdit,
                       ExplorerActions actions) {
    if (HWND open = FindMatchExplorer()) {
        auto* explorer = reinterpret_cast<MatchExplorer*>(GetWindowLongPtrW(open, GWLP_USERDATA));
        explorer->Retarget(std::move(target), std::move(frame), std::move(similarityEdit), actions);
        ShowWindow(open, SW_RESTORE);
        SetForegroundWindow(open);
        return open;
    }
    auto explorer =
        std::make_unique<MatchExplorer>(std::move(target), std::move(frame), std::move(similarityEdit), actions);
    // Beside the main window, to its right where the screen allows.
    RECT main{};
    GetWindowRect(owner, &main);
    POINT at{main.right + 4, main.top};
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    if (at.x + kExplorerWidth > screenWidth) at.x = std::max(0, screenWidth - kExplorerWidth);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (!explorer->CreateTopLevel(kExplorerClass, kExplorerCaption, style, 0, at.x, at.y, kExplorerWidth,
                                  kExplorerHeight, owner)) {
        return nullptr;
    }
    MatchExplorer* window = explorer.release(); // the window owns it now
    ShowWindow(window->Hwnd(), SW_SHOW);
    return window->Hwnd();
}
