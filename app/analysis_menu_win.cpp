#include "app/analysis_menu_win.h"

#include <commctrl.h>

#include <functional>
#include <string>

#include "analysis/match_explorer_win.h"
#include "app/main_layout.h"
#include "app/main_window_win.h"
#include "autoscheme/auto_scheme_text.h"
#include "autoscheme/auto_scheme_win.h"
#include "binding/binding.h"
#include "colour/code_gen.h"
#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"
#include "imagesearch/image_layout.h"
#include "imagesearch/image_page_win.h"
#include "imagesearch/image_search.h"
#include "learning/learning_text.h"
#include "learning/learning_win.h"
#include "platform/picture_box_win.h"
#include "platform/similarity_text.h"
#include "platform/text_convert.h"
#include "platform/text_win.h"
#include "plugin/bitmap_file.h"
#include "plugin/colour_pattern.h"
#include "plugin/dm_plugin.h"
#include "ui/globals.h"

namespace {

constexpr char kNoRowMessage[] = "请先在表格中选中一行方案，再做匹配分析。";
constexpr char kNoPluginMessage[] = "插件还没有就绪，无法截取画面。";
constexpr char kBadPictureMessage[] = "截图无法读取，请重新截图后再分析。";
constexpr char kCaptureFileName[] = "tessel_analysis.bmp";

enum class Subject { ShownPage, SchemeRow, Picture };

constexpr char kTextAnalysisMessage[] = "文字方案没有匹配分析：请在“字库”窗口中用“识别”和“找字”试它。";

constexpr int kFirstExtraId = 100;

// The range of the target in one frame, captured by the plug-in as scripts
// see it (from the bound window, or the screen when nothing is bound).
std::optional<Picture> CaptureRange(HWND owner, const SearchRect& range) {
    if (!plugin.IsCreated()) {
        ShowMessage(owner, kNoPluginMessage);
        return std::nullopt;
    }
    const std::string path = folders.workFolder + kCaptureFileName;
    std::optional<Picture> frame;
    if (plugin.Capture(range.left, range.top, range.right, range.bottom, path) == 1)
        frame = ReadImageFile(path);
    if (!frame) ShowMessage(owner, kCaptureFailedMessage);
    return frame;
}

// The page's similarity as the explorer's step; a text that is no
// similarity is named in a message and opens nothing.
bool ReadStep(HWND owner, const std::string& similarityText, ExplorerTarget& target) {
    const std::optional<int> step = StepOfText(similarityText);
    if (!step) {
        ShowMessage(owner, UnreadableSimilarityMessage(similarityText));
        return false;
    }
    target.step = *step;
    target.note = StepNote(similarityText, *step);
    return true;
}

std::optional<ExplorerTarget> ColourSchemeTarget(HWND owner, const std::string& title,
                                                 const ColourScheme& scheme,
                                                 std::function<bool()> stillThere = {}) {
    ExplorerTarget target;
    target.title = title;
    target.stillThere = std::move(stillThere);
    const std::string& rangeText = scheme.rangeText;
    const std::string& similarity = scheme.similarity;
    const auto args = ComposeSchemeTest(rangeText, scheme.colourList, similarity, scheme.direction);
    if (args) {
        target.range = {args->x1, args->y1, args->x2, args->y2};
        target.firstColour = args->firstColour;
        target.offsetColours = args->offsetColours;
        target.direction = args->direction;
    } else {
        target.range = {0, 0, -1, -1};
        // Without points the row has no first colour; TargetProblem names it.
        if (!rangeText.empty()) target.range = {0, 0, 0, 0};
    }
    if (!ReadStep(owner, similarity, target)) return std::nullopt;
    if (const std::string problem = TargetProblem(target); !problem.empty()) {
        ShowMessage(owner, problem);
        return std::nullopt;
    }
    return target;
}

std::optional<ExplorerTarget> SchemeTarget(HWND owner) {
    const std::optional<ColourScheme> scheme = ColourPage::CurrentScheme();
    if (!scheme) {
        ShowMessage(owner, kNoRowMessage);
        return std::nullopt;
    }
    return ColourSchemeTarget(owner, "方案 " + std::to_string(currentRow), *scheme,
                              ColourPage::StillHolds(currentRow, *scheme));
}

std::optional<ExplorerTarget> PictureSchemeTarget(HWND owner, const std::string& title,
                                                  const PictureScheme& scheme,
                                                  const std::vector<uint8_t>& bytes) {
    ExplorerTarget target;
    target.isPicture = true;
    target.title = title;
    const std::string& similarity = scheme.similarity;
    const auto& edits = scheme.rangeEdits;
    const ImageSearchArgs args = ComposeImageSearch({edits[0], edits[1], edits[2], edits[3]}, scheme.delta,
                                                    similarity, scheme.direction);
    target.range = {args.x1, args.y1, args.x2, args.y2};
    target.direction = args.direction;
    if (!ReadStep(owner, similarity, target)) return std::nullopt;
    target.allowance = ParseAllowance(args.delta).value_or(ColourAllowance{});
    if (!bytes.empty()) {
        const auto picture = ReadBitmap(bytes);
        if (!picture) {
            ShowMessage(owner, kBadPictureMessage);
            return std::nullopt;
        }
        target.picture = *picture;
    }
    if (const std::string problem = TargetProblem(target); !problem.empty()) {
        ShowMessage(owner, problem);
        return std::nullopt;
    }
    return target;
}

std::optional<ExplorerTarget> PictureTarget(HWND owner) {
    return PictureSchemeTarget(owner, "找图图片", PicturePage::CurrentScheme(),
                               PicturePage::CurrentPicture());
}

// "应用到相似度" on the picture page: its similarity box.
void ApplyToPicturePage(const std::string& similarity) {
    PictureScheme scheme = PicturePage::CurrentScheme();
    scheme.similarity = similarity;
    PicturePage::ShowScheme(scheme, {});
}

// "应用到相似度" on a row: the row analysed, while it is there.
SimilarityApply ApplyToRow(std::int32_t row) {
    return [row](const std::string& similarity) { ColourPage::SetRowSimilarity(row, similarity); };
}

// The explorer opened for `subject`, or nullptr after a message.
HWND OpenExplorerFor(HWND owner, Subject subject) {
    const bool picture =
        subject == Subject::Picture || (subject == Subject::ShownPage && PicturePage::Shown());
    const std::optional<ExplorerTarget> target = picture ? PictureTarget(owner) : SchemeTarget(owner);
    if (!target) return nullptr;
    std::optional<Picture> frame = CaptureRange(owner, target->range);
    if (!frame) return nullptr;
    return OpenMatchExplorer(MainHwnd(), *target, std::move(*frame),
                             picture ? SimilarityApply(ApplyToPicturePage) : ApplyToRow(currentRow),
                             LearningExplorerActions());
}

// Running out of memory while the frame is captured or the window opens
// ends with a message and nothing opened.
HWND OpenExplorerSafely(HWND owner, Subject subject) {
    try {
        return OpenExplorerFor(owner, subject);
    } catch (const std::bad_alloc&) {
        ShowMessage(owner, OutOfMemoryText("匹配分析"));
        return nullptr;
    }
}

void OpenExplorer(HWND owner, Subject subject) { OpenExplorerSafely(owner, subject); }

// 多图取点 works on the current scheme row: the explorer is opened for it
// (its frame is the first example), then the marked set is learned from.
void RunLearning(HWND owner, Subject) {
    if (LearningRunning()) {
        ShowMessage(owner, kLearnBusyMessage);
        return;
    }
    if (HWND explorer = OpenExplorerSafely(owner, Subject::SchemeRow)) LearnFromExplorer(explorer);
}

// 智能取点 works on the current scheme row whatever the menu was opened on.
void RunAutoScheme(HWND owner, Subject) { OnAutoSchemeItem(owner); }

// The analysis actions; "分析" and both context menus list them in this order
// (the picture box's menu only those that work on a picture).
struct AnalysisAction {
    std::string_view caption;
    void (*run)(HWND owner, Subject subject);
    bool forPicture;
};

constexpr AnalysisAction kActions[] = {
    {"匹配分析", OpenExplorer, true},
    {kAutoSchemeItem, RunAutoScheme, false},
    {kLearnItem, RunLearning, false},
};

constexpr std::string_view kMenuItems[] = {kActions[0].caption, kActions[1].caption, kActions[2].caption};

void RunAction(std::string_view caption, HWND owner, Subject subject) {
    for (const AnalysisAction& action : kActions) {
        if (action.caption == caption) action.run(owner, subject);
    }
}

// The context menu at the pointer, or under the control when opened from
// the keyboard; the chosen action runs on `subject`.
void ShowContextMenu(HWND control, Subject subject) {
    POINT at;
    const DWORD pos = GetMessagePos();
    at = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    RECT rect;
    GetWindowRect(control, &rect);
    if (!PtInRect(&rect, at)) at = {rect.left + 8, rect.top + 8};
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < std::size(kActions); ++i) {
        if (subject == Subject::Picture && !kActions[i].forPicture) continue;
        AppendMenuW(menu, MF_STRING, i + 1, ToWide(kActions[i].caption).c_str());
    }
    const std::span<const GridMenuExtra> extras = SchemeGridMenuExtras();
    if (subject == Subject::SchemeRow) {
        for (size_t i = 0; i < extras.size(); ++i) {
            AppendMenuW(menu, MF_STRING, kFirstExtraId + i, ToWide(extras[i].caption).c_str());
        }
    }
    const int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                       at.x, at.y, 0, MainHwnd(), nullptr));
    DestroyMenu(menu);
    if (chosen >= 1 && chosen <= static_cast<int>(std::size(kActions)))
        kActions[chosen - 1].run(MainHwnd(), subject);
    if (chosen >= kFirstExtraId && chosen < kFirstExtraId + static_cast<int>(extras.size())) {
        extras[static_cast<size_t>(chosen - kFirstExtraId)].run(MainHwnd());
    }
}

void OnMatchAnalysisItem(HWND source) { RunAction(kActions[0].caption, source, Subject::ShownPage); }

void OnAutoSchemeMenuItem(HWND source) { RunAction(kActions[1].caption, source, Subject::ShownPage); }

void OnLearnMenuItem(HWND source) { RunAction(kActions[2].caption, source, Subject::ShownPage); }

// The grid row under the pointer when the menu was asked for with the mouse,
// the grid's cursor row when with the keyboard; 0 for the header or the
// empty area below the rows.
int GridRowAtMenu(HWND grid) {
    const DWORD pos = GetMessagePos();
    POINT at{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    RECT rect;
    GetWindowRect(grid, &rect);
    if (!PtInRect(&rect, at)) {
        return static_cast<int>(SendMessageW(grid, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)) +
               1;
    }
    ScreenToClient(grid, &at);
    // By cell, so that a click in any column counts, not only on the first.
    LVHITTESTINFO hit{};
    hit.pt = at;
    SendMessageW(grid, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit.iItem >= 0 && (hit.flags & LVHT_ONITEM) ? hit.iItem + 1 : 0;
}

void OnGridContextMenu(HWND grid) {
    // The row right-clicked becomes the current row first, as a click on it
    // makes it, whether or not the grid's cursor was on it already: every
    // item of the menu acts on the current row. The header and the empty
    // area below the rows offer nothing.
    if (!MakeRowCurrent(GridRowAtMenu(grid))) return;
    ShowContextMenu(grid, Subject::SchemeRow);
}

void OnPictureContextMenu(HWND box) { ShowContextMenu(box, Subject::Picture); }

constexpr EventBinding kEvents[] = {
    {kActions[0].caption, UiEvent::Click, OnMatchAnalysisItem},
    {kActions[1].caption, UiEvent::Click, OnAutoSchemeMenuItem},
    {kActions[2].caption, UiEvent::Click, OnLearnMenuItem},
    {kPointGrid, UiEvent::ContextMenu, OnGridContextMenu},
    {kPictureBox, UiEvent::ContextMenu, OnPictureContextMenu},
};

}  // namespace

std::span<const std::string_view> AnalysisMenuItems() { return kMenuItems; }

void AnalyseScheme(HWND owner, const std::string& title, const Scheme& scheme,
                   const std::vector<uint8_t>& pictureBytes) {
    try {
        const std::optional<ExplorerTarget> target = std::visit(
            Overloaded{[&](const ColourScheme& colour) { return ColourSchemeTarget(owner, title, colour); },
                       [&](const PictureScheme& picture) {
                           return PictureSchemeTarget(owner, title, picture, pictureBytes);
                       },
                       [&](const TextScheme&) -> std::optional<ExplorerTarget> {
                           ShowMessage(owner, kTextAnalysisMessage);
                           return std::nullopt;
                       }},
            scheme);
        if (!target) return;
        std::optional<Picture> frame = CaptureRange(owner, target->range);
        if (!frame) return;
        // The similarity chosen goes where the page's own analysis puts it.
        SimilarityApply apply = std::holds_alternative<PictureScheme>(scheme)
                                    ? SimilarityApply(ApplyToPicturePage)
                                    : SimilarityApply([](const std::string& similarity) {
                                          ColourPage::SetRowSimilarity(currentRow, similarity);
                                      });
        OpenMatchExplorer(MainHwnd(), *target, std::move(*frame), std::move(apply));
    } catch (const std::bad_alloc&) {
        ShowMessage(owner, OutOfMemoryText("匹配分析"));
    }
}

EventTable AnalysisEvents() { return kEvents; }

void WatchRowsForExplorer() {
    ColourPage::ListenToRows([](std::int32_t, ColourPage::RowChange) { RecheckExplorerTarget(); });
}
