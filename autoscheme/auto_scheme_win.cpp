/*
 * Carries 智能取点 from the menu item to a filled row. The item handler checks the current row, its
 * range and its similarity, and the handle box's window, then opens the capture overlay in
 * AutoScheme mode. When a box is confirmed, the range and box are moved into frozen-frame pixels
 * and the choice runs on a worker while this thread keeps painting. Only a Unique result rewrites
 * the row's colour list, and for it the similarity interval of exactly one match is also measured
 * for the message.
 */
#include "autoscheme/auto_scheme_win.h"

#include <atomic>
#include <new>
#include <string>

#include "analysis/match_analysis.h"
#include "autoscheme/auto_scheme.h"
#include "autoscheme/auto_scheme_text.h"
#include "binding/binding_win.h"
#include "colour/colour_page_win.h"
#include "overlay/capture_overlay_win.h"
#include "platform/similarity_text.h"
#include "platform/text_convert.h"
#include "platform/text_win.h"
#include "platform/window_job_win.h"
#include "plugin/colour_pattern.h"
#include "scheme/scheme_points.h"
#include "ui/main_seam_win.h"

namespace {

// What the worker hands back: the chosen scheme and, for a Unique one, the similarity interval in
// which it matches exactly once.
struct Choice {
    AutoSchemeResult result;
    SimilarityInterval unique;
    bool outOfMemory = false;  // the choice ran out of memory; the row stays as it was
};

// Reparses the chosen colour list by splitting it at the first comma, giving the head colour
// before it and the offset points after it, or no further points when there is no comma.
// "RRGGBB,dx|dy|RRGGBB" parses as head "RRGGBB" and rest "dx|dy|RRGGBB". If parsing fails, unique
// keeps its default.
Choice Choose(const AutoSchemeInput& input) {
    Choice choice;
    choice.result = ChooseAutoScheme(input);
    // For NotUnique and NoUsablePixel, unique keeps its default; the message shows it only for
    // Unique.
    if (choice.result.outcome != AutoSchemeOutcome::Unique) return choice;
    const std::string& list = choice.result.colourList;
    const size_t comma = list.find(',');
    const std::optional<MultiColourScheme> base = ParseMultiColour(
        list.substr(0, comma), comma == std::string::npos ? "" : list.substr(comma + 1), 1.0);
    if (base) choice.unique = SchemeUniqueInterval(input.frame, input.range, *base).unique;
    return choice;
}

// Runs the choice on a worker while this thread keeps handling its
// windows' messages, so they paint; the main window takes no input meanwhile.
Choice ChooseKeepingWindowsAlive(const AutoSchemeInput& input) {
    HWND main = MainHwnd();
    Choice choice;
    // The job captures choice and input by reference; this call waits for the job to end, so both
    // outlive it.
    const JobEnd end =
        RunWindowJobAndWait(main, [&](const std::atomic<bool>&) { choice = Choose(input); }, {main});
    // Running out of memory discards any partial result, so nothing reaches the row.
    if (end == JobEnd::OutOfMemory) {
        choice = Choice{};
        choice.outOfMemory = true;
    }
    return choice;
}

// The row's colour list becomes the chosen points, the first of them the
// row's origin, as if they had been picked one by one; the page writes it.
void FillCurrentRow(const AutoSchemeResult& result, WindowBounds origin) {
    // An empty scheme has nothing to write.
    if (result.points.empty()) return;
    const AutoSchemePoint& head = result.points.front();
    std::vector<SchemePoint> points;
    for (const AutoSchemePoint& p : result.points)
        points.push_back({p.x - head.x, p.y - head.y, p.colour & 0xFFFFFF, {}});
    // The head is written relative to the window corner: head (120,40) with origin (100,30) gives
    // a row origin of (20,10).
    SetCurrentRowColours(ColourPoint{head.x - origin.left, head.y - origin.top}, ColourListOf(points));
}

}  // namespace

void OnAutoSchemeItem(HWND source) {
    const ColourScheme* row = SchemeAt(schemeTable, currentRow);
    if (row == nullptr) {
        ShowMessage(source, kAutoSchemeNoRowMessage);
        return;
    }
    // Here the range text only has to split into four numbers; it is turned into pixels after the
    // overlay closes.
    if (!SplitRangeText(row->rangeText)) {
        ShowMessage(source, kAutoSchemeNoRangeMessage);
        return;
    }
    const std::string& similarity = row->similarity;
    if (!ReadSimilarity(similarity)) {
        ShowMessage(source, UnreadableSimilarityMessage(similarity));
        return;
    }
    // The overlay would show whatever lies where a closed or minimised
    // window was; the analyses say the same when they cannot capture it.
    const TargetWindowState target = HandleBoxWindowState();
    if (target == TargetWindowState::Closed || target == TargetWindowState::Minimised) {
        ShowMessage(source, kCaptureFailedMessage);
        return;
    }
    // The overlay is placed against the handle box window's bounds; with no handle, or when
    // GetWindowRect fails, the bounds keep their default.
    OverlayRequest request{CaptureMode::AutoScheme, OverlayOwner::HideOwner, MainHwnd(),
                           HandleBoxWindowBounds(), folders.pluginFolder};
    request.onBox = AutoSchemeBoxConfirmed;
    OpenCaptureOverlay(std::move(request));
}

void AutoSchemeBoxConfirmed(const PixelBuffer& frozen, std::optional<RelativeRect> box,
                            const WindowBounds& origin) {
    HWND main = MainHwnd();
    // The row is looked up afresh rather than reused from OnAutoSchemeItem, and its range, the box
    // and its similarity are checked again in that order.
    const ColourScheme* row = SchemeAt(schemeTable, currentRow);
    if (row == nullptr) {
        ShowMessage(main, kAutoSchemeNoRowMessage);
        return;
    }
    const std::optional<SearchRect> range = RowRangeOnScreen(row->rangeText, origin.left, origin.top);
    if (!range) {
        ShowMessage(main, kAutoSchemeNoRangeMessage);
        return;
    }
    if (!box) {
        ShowMessage(main, kAutoSchemeNoBoxMessage);
        return;
    }
    const std::string similarityText = row->similarity;
    const std::optional<double> similarity = ReadSimilarity(similarityText);
    if (!similarity) {
        ShowMessage(main, UnreadableSimilarityMessage(similarityText));
        return;
    }
    // The range and box are relative to the window corner and are moved into frame pixels by
    // adding the origin: box (5,5)-(40,30) with origin (100,30) becomes (105,35)-(140,60).
    const AutoSchemeInput input{frozen.View(), *range,
                                SearchRect{box->left + origin.left, box->top + origin.top,
                                           box->right + origin.left, box->bottom + origin.top},
                                *similarity};
    const Choice choice = ChooseKeepingWindowsAlive(input);
    if (choice.outOfMemory) {
        ShowMessage(main, kAutoSchemeOutOfMemoryMessage);
        return;
    }
    // Only a Unique scheme rewrites the row; for the other outcomes the message says the colour
    // list was left unchanged.
    if (choice.result.outcome == AutoSchemeOutcome::Unique) FillCurrentRow(choice.result, origin);
    ShowMessage(main, AutoSchemeMessage(choice.result, choice.unique));
}
