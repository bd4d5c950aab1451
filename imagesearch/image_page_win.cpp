#include "imagesearch/image_page_win.h"

#include <commctrl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "binding/binding_win.h"
#include "colour/code_gen.h"
#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"
#include "colour/colour_table.h"
#include "imagesearch/image_layout.h"
#include "imagesearch/image_search.h"
#include "overlay/capture_overlay_win.h"
#include "platform/file_io.h"
#include "platform/picture_box_win.h"
#include "platform/text_win.h"
#include "plugin/bitmap_file.h"
#include "plugin/dm_plugin.h"
#include "ui/globals.h"
#include "ui/main_seam_win.h"
#include "ui/page_names.h"

namespace {

// The range edits belong to the top row (the colour page edits them too);
// this page only reads them.
constexpr std::array<const char*, 4> kRangeEdits = {kRangeLeftEdit, kRangeTopEdit, kRangeRightEdit,
                                                    kRangeBottomEdit};

constexpr int kImagePageIndex = 1;

// A write to the desktop that did not happen must not pass for a save.
constexpr char kNotSavedMessage[] = "图片未保存,无法写入文件:";

// The edits the summary copies unchanged, with their value labels.
struct CopiedEdit {
    const char* edit;
    const char* label;
};
constexpr CopiedEdit kCopiedEdits[] = {
    {kPictureDeltaEdit, kSummaryDeltaLabel},
    {kPictureSimilarityEdit, kSummarySimilarityLabel},
    {kPictureDirectionEdit, kSummaryDirectionLabel},
};

bool HasPicture() { return !GetPictureBytes(MainControl(kPictureBox)).empty(); }

ImageSearchSummary ReadSummary() {
    return {MainControlText(kSummaryRangeLabel), MainControlText(kSummaryPictureLabel),
            MainControlText(kSummaryDeltaLabel), MainControlText(kSummarySimilarityLabel),
            MainControlText(kSummaryDirectionLabel)};
}

void CopyEditToLabel(std::string_view edit) {
    for (const CopiedEdit& copied : kCopiedEdits) {
        if (edit == copied.edit) {
            SetMainControlText(copied.label, MainControlText(copied.edit));
        }
    }
}

// ---- Handlers -----------------------------------------------------------------

// The plug-in cuts `rect` out of the screen into the screenshot file, which
// 图片框_图片 then shows.
void TakeScreenshot(const RelativeRect& rect) {
    // A failed Capture leaves an older screenshot (or none) in the file,
    // which must not pass for the new one.
    if (plugin.Capture(rect.left, rect.top, rect.right, rect.bottom, kScreenshotFile) == 0) {
        return;
    }
    std::optional<std::string> bytes = ReadWholeFile(folders.workFolder + kScreenshotFile);
    if (!bytes) {
        return;
    }
    SetPictureBytes(MainControl(kPictureBox), std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

OverlayRequest ModalOverlay(CaptureMode mode) {
    return {mode, OverlayOwner::Modal, MainHwnd(), HandleBoxWindowBounds(), folders.pluginFolder};
}

// A closed or minimised window in the handle box opens nothing: the cut and
// the range are relative to it.
void OnScreenshot(HWND) {
    if (!HandleBoxWindowReady(MainHwnd())) return;
    // Modal and without parent: MainWindow stays on screen, and the picture
    // is in 图片框_图片 before this returns.
    OverlayRequest request = ModalOverlay(CaptureMode::Screenshot);
    request.onCut = TakeScreenshot;
    OpenCaptureOverlay(std::move(request));
}

void OnChooseRange(HWND) {
    if (!HandleBoxWindowReady(MainHwnd())) return;
    // The range goes through SetCurrentRowRange into the range edits, whose
    // changes refresh 标签_找图范围.
    OverlayRequest request = ModalOverlay(CaptureMode::Range);
    request.onRange = [](const RelativeRect& range) { SetCurrentRowRange(range); };
    OpenCaptureOverlay(std::move(request));
}

void OnSave(HWND) { SavePicture(); }

void OnSearch(HWND) { RunImageSearch(); }

void OnGenerateCode(HWND) { GenerateImageSearchCode(); }

void OnRangeEditChanged(HWND) {
    SetMainControlText(kSummaryRangeLabel,
                       JoinRangeEdits(MainControlText(kRangeEdits[0]), MainControlText(kRangeEdits[1]),
                                      MainControlText(kRangeEdits[2]), MainControlText(kRangeEdits[3])));
}

void OnNameChanged(HWND source) {
    SetMainControlText(kSummaryPictureLabel, PictureLabelText(GetWindowTextUtf8(source)));
}

void OnDeltaChanged(HWND) { CopyEditToLabel(kPictureDeltaEdit); }

void OnSimilarityChanged(HWND) { CopyEditToLabel(kPictureSimilarityEdit); }

void OnDirectionChanged(HWND) { CopyEditToLabel(kPictureDirectionEdit); }

// The picture row follows its own edit; the range and the three parameters
// are refreshed when the page comes into view, so that a line generated
// there always carries the four numbers of the range.
void OnPageChanged(HWND tab) {
    if (SendMessageW(tab, TCM_GETCURSEL, 0, 0) != kImagePageIndex) {
        return;
    }
    OnRangeEditChanged(tab);
    for (const CopiedEdit& copied : kCopiedEdits) {
        CopyEditToLabel(copied.edit);
    }
}

void OnDialectSelected(HWND source) {
    SelectDialect(static_cast<int>(SendMessageW(source, CB_GETCURSEL, 0, 0)));
}

constexpr EventBinding kEvents[] = {
    // The range edits start with a range that the label shows from the start.
    {"MainWindow", UiEvent::Created, OnRangeEditChanged},
    {kScreenshotButton, UiEvent::Click, OnScreenshot},
    {kPictureRangeButton, UiEvent::Click, OnChooseRange},
    {kSavePictureButton, UiEvent::Click, OnSave},
    {kSearchButton, UiEvent::Click, OnSearch},
    {kCodeButton, UiEvent::Click, OnGenerateCode},
    {kRangeEdits[0], UiEvent::Changed, OnRangeEditChanged},
    {kRangeEdits[1], UiEvent::Changed, OnRangeEditChanged},
    {kRangeEdits[2], UiEvent::Changed, OnRangeEditChanged},
    {kRangeEdits[3], UiEvent::Changed, OnRangeEditChanged},
    {kPictureNameEdit, UiEvent::Changed, OnNameChanged},
    {kPictureDeltaEdit, UiEvent::Changed, OnDeltaChanged},
    {kPictureSimilarityEdit, UiEvent::Changed, OnSimilarityChanged},
    {kPictureDirectionEdit, UiEvent::Changed, OnDirectionChanged},
    {kMainTab, UiEvent::PageChanged, OnPageChanged},
    {kPictureDialectBox, UiEvent::Selected, OnDialectSelected},
};

}  // namespace

EventTable ImageSearchEvents() { return kEvents; }

void SavePicture() {
    const std::string name = MainControlText(kPictureNameEdit);
    const std::vector<uint8_t> bytes = GetPictureBytes(MainControl(kPictureBox));
    // The name is checked before it becomes a path: one typed with a
    // separator or ".." would otherwise write outside the desktop.
    const SavePicturePlan plan = PlanSavePicture(name, !bytes.empty(), folders.desktopFolder);
    if (!plan.refusal.empty()) {
        ShowMessage(MainHwnd(), plan.refusal);
        return;
    }
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!WriteWholeFileAtomic(plan.path, content)) {
        ShowMessage(MainHwnd(), kNotSavedMessage + plan.path);
    }
}

void RunImageSearch() {
    if (!HasPicture()) {
        ShowMessage(MainHwnd(), kNoScreenshotMessage);
        return;
    }
    const ImageSearchArgs args =
        ComposeImageSearch({MainControlText(kRangeEdits[0]), MainControlText(kRangeEdits[1]),
                            MainControlText(kRangeEdits[2]), MainControlText(kRangeEdits[3])},
                           MainControlText(kPictureDeltaEdit), MainControlText(kPictureSimilarityEdit),
                           MainControlText(kPictureDirectionEdit));
    // Without a plug-in object the wrapper answers 0, which would read as
    // "the first picture was found"; the plug-in's own "not found" is -1.
    std::int32_t foundX = -1;
    std::int32_t foundY = -1;
    std::int32_t index = -1;
    if (plugin.IsCreated()) {
        index = plugin.FindPic(args.x1, args.y1, args.x2, args.y2, args.picture, args.delta, args.similarity,
                               args.direction, foundX, foundY);
    }
    SetMainControlText(kPictureResultBox, ImageSearchResultText(index, foundX, foundY));
}

std::optional<std::string> PictureCodeForPage(const ActiveCodeSettings& active) {
    PictureSize size;
    // Only the author's templates name the picture's centre.
    if (!IsBuiltInDialect(active.dialect)) {
        const std::vector<uint8_t> bytes = GetPictureBytes(MainControl(kPictureBox));
        if (const std::optional<Picture> picture = ReadBitmap(bytes)) {
            size = {picture->width, picture->height};
        }
    }
    return GenerateImageSearchCode(active, MainControlText(kPictureNameEdit), ReadSummary(), size);
}

void GenerateImageSearchCode() {
    const std::optional<std::string> line = PictureCodeForPage(activeCodeSettings);
    if (!line) {
        ShowMessage(MainHwnd(), kNoPictureNameMessage);
        return;
    }
    if (line->empty()) {
        ShowMessage(MainHwnd(), kEmptyLanguageLineMessage);
        return;
    }
    if (SetClipboardText(MainHwnd(), *line)) {
        SetMainControlText(kPictureResultBox, kCodeCopiedStatus);
    }
}

// ---- The page's scheme value ----------------------------------------------------

namespace PicturePage {

PictureScheme CurrentScheme() {
    PictureScheme scheme;
    for (size_t i = 0; i < kRangeEdits.size(); ++i) scheme.rangeEdits[i] = MainControlText(kRangeEdits[i]);
    if (std::string name = MainControlText(kPictureNameEdit); !name.empty())
        scheme.pictures.push_back(std::move(name));
    scheme.delta = MainControlText(kPictureDeltaEdit);
    scheme.similarity = MainControlText(kPictureSimilarityEdit);
    scheme.direction = MainControlText(kPictureDirectionEdit);
    return scheme;
}

std::vector<std::uint8_t> CurrentPicture() { return GetPictureBytes(MainControl(kPictureBox)); }

void ShowScheme(const PictureScheme& scheme, const std::vector<std::uint8_t>& pictureBytes) {
    ShowMainPage(MainPage::Picture);
    if (!pictureBytes.empty()) {
        SetPictureBytes(MainControl(kPictureBox), pictureBytes);
        WriteWholeFileAtomic(folders.workFolder + kScreenshotFileName,
                             std::string(pictureBytes.begin(), pictureBytes.end()));
    }
    for (size_t i = 0; i < kRangeEdits.size(); ++i) SetMainControlText(kRangeEdits[i], scheme.rangeEdits[i]);
    SetMainControlText(kPictureNameEdit, FirstPictureName(scheme));
    SetMainControlText(kPictureDeltaEdit, scheme.delta);
    SetMainControlText(kPictureSimilarityEdit, scheme.similarity);
    SetMainControlText(kPictureDirectionEdit, scheme.direction);
}

bool Shown() { return ShownMainPage() == MainPage::Picture; }

void ShowStatus(const std::string& text) { SetMainControlText(kPictureResultBox, text); }

}  // namespace PicturePage
