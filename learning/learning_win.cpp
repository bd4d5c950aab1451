/*
 * Runs 多图取点 and the points-against-images table for the colour page's current row. TakeMarkedSet
 * checks on the window's thread that the row and the match explorer agree, and copies the marked
 * images. PrepareMarkedSet then reads the files, places the target on the current frame and builds
 * the learning images. LearnFromExplorer runs preparation and learning on the explorer's worker,
 * and FinishLearning writes the points back only if the row is unchanged. The table window gathers
 * the set at once on each Refresh. Both write through WriteRow, which also passes the new colours
 * to the explorer when it still shows the row.
 */
#include "learning/learning_win.h"

#include <commctrl.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "analysis/explorer_layout.h"
#include "analysis/match_analysis.h"
#include "colour/colour_layout.h"
#include "ui/globals.h"
#include "ui/main_seam_win.h"
#include "colour/code_gen.h"
#include "colour/colour_page_win.h"
#include "learning/learning_text.h"
#include "learning/point_table.h"
#include "learning/scheme_learner.h"
#include "platform/control_table.h"
#include "platform/controls_win.h"
#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"
#include "platform/scoped_win.h"
#include "platform/text_convert.h"
#include "platform/text_win.h"
#include "platform/window_job_win.h"
#include "platform/window_win.h"

namespace {

constexpr char kCurrentFrameName[] = "当前画面";
constexpr char kNoExplorerMessage[] = "请先对当前行做匹配分析，再多图取点。";
constexpr char kNotThisRowMessage[] =
    "匹配分析窗口显示的不是当前行的方案，请先对当前行做匹配分析，再多图取点。";
constexpr char kPictureTargetMessage[] = "多图取点只用于多点找色的方案，不用于找图。";
constexpr char kNoTargetOnFrame[] = "当前方案在当前画面上没有找到目标，请在截图集里标记“目标在此”";
constexpr char kNoPointsMessage[] = "当前行还没有颜色点。";
// A box around the row's points on the current frame reaches this far
// beyond them, so that points on the target's edges can be taken.
constexpr int kFrameBoxMargin = 2;

// The row being learned or shown, with the explorer's frame and the marked
// images of its set: first as taken on the window's thread (TakeMarkedSet),
// then read and ready (PrepareMarkedSet, which may run on a worker).
struct MarkedSet {
    std::int32_t row = 0;
    ColourScheme scheme;  // the row as it was when the set was taken
    ExplorerSubject subject;
    std::string colourList;
    double similarity = 0.9;
    int direction = 0;
    std::vector<TestImage> marked;                // the set's marked images, pictures shared
    // A deque, so the pointers that sources hold into it stay valid as more pictures are emplaced
    // at the back.
    std::deque<std::optional<Picture>> pictures;  // the sources' pictures, kept while the set is used
    // The current frame first, when the target was found on it, then each marked image in set
    // order.
    std::vector<ExampleSource> sources;
    PreparedExamples prepared;
    std::vector<std::string> leftOut;  // why images were not used
};

// Nothing, after a message owned by `owner`, when there is nothing to learn
// from: no row, no explorer for it, a picture target. Reads no file.
std::optional<MarkedSet> TakeMarkedSet(HWND owner) {
    const std::optional<ColourScheme> row = ColourPage::CurrentScheme();
    // An empty range text counts as no row at all.
    if (!row || row->rangeText.empty()) {
        ShowMessage(owner, kLearnNoRowMessage);
        return std::nullopt;
    }
    std::optional<ExplorerSubject> subject = ExplorerCurrentSubject();
    if (!subject) {
        ShowMessage(owner, kNoExplorerMessage);
        return std::nullopt;
    }
    if (subject->target.isPicture) {
        ShowMessage(owner, kPictureTargetMessage);
        return std::nullopt;
    }
    // When ComposeSchemeTest fails, an empty colour list is reported as no points; any other
    // failure is reported as no row.
    const auto args = ComposeSchemeTest(row->rangeText, row->colourList, row->similarity, row->direction);
    if (!args) {
        ShowMessage(owner, row->colourList.empty() ? kNoPointsMessage : kLearnNoRowMessage);
        return std::nullopt;
    }
    // The explorer must show this row's range and colours. An explorer opened for another row, or
    // a row edited since, is refused, so that nothing is learned against the wrong frame.
    const SearchRect& range = subject->target.range;
    if (range.left != args->x1 || range.top != args->y1 || range.right != args->x2 ||
        range.bottom != args->y2 || subject->target.firstColour != args->firstColour ||
        subject->target.offsetColours != args->offsetColours) {
        ShowMessage(owner, kNotThisRowMessage);
        return std::nullopt;
    }
    MarkedSet set;
    // The row number and a copy of the row are kept, so FinishLearning can check the row is
    // unchanged before writing to it.
    set.row = currentRow;
    set.scheme = *row;
    set.subject = std::move(*subject);
    set.colourList = row->colourList;
    set.similarity = args->similarity;
    set.direction = args->direction;
    // Only marked images are copied; no file is read on this thread.
    for (const TestImage& image : explorerTestImages) {
        if (image.mark.kind != MarkKind::None) set.marked.push_back(image);
    }
    return set;
}

// Reads the marked files and finds the target on the current frame.
void PrepareMarkedSet(MarkedSet& set) {
    const SearchRect& range = set.subject.target.range;
    // The current frame: the target where the row's scheme finds it first.
    const FramePlace framePlace{range.left, range.top};
    const auto scheme =
        ParseMultiColour(set.subject.target.firstColour, set.subject.target.offsetColours, set.similarity);
    const SearchRect onFrame{0, 0, range.right - range.left, range.bottom - range.top};
    // Only the first match in the row's direction is asked for. It becomes the current frame's
    // positive, boxed with kFrameBoxMargin around the scheme's points.
    const std::vector<Match> first =
        scheme ? EnumerateSchemeMatches(ViewOf(set.subject.frame), onFrame, *scheme, set.direction, 1)
               : std::vector<Match>{};
    // Without a match, or with colours that do not parse, the current frame is only reported as
    // left out.
    if (first.empty()) {
        set.leftOut.push_back(std::string(kCurrentFrameName) + "：" + kNoTargetOnFrame);
    } else {
        // Frame coordinates plus the origin: a match at (3,4) in a range starting at (100,200)
        // gives (103,204).
        const ScriptPoint at{first.front().x + framePlace.originX, first.front().y + framePlace.originY};
        set.sources.push_back({kCurrentFrameName,
                               &set.subject.frame,
                               framePlace,
                               {MarkKind::TargetHere, SchemeBoxAt(*scheme, at, kFrameBoxMargin)}});
    }
    for (const TestImage& image : set.marked) {
        const Picture* picture = image.picture.get();
        // A picture not held in memory is read from its file. An unreadable file leaves the source
        // with a null picture, which PrepareExamples reports.
        if (picture == nullptr) {
            const std::optional<Picture>& read = set.pictures.emplace_back(ReadImageFile(image.name));
            picture = read ? &*read : nullptr;
        }
        set.sources.push_back({image.name, picture, image.place, image.mark});
    }
    set.prepared = PrepareExamples(set.sources, range);
    // Problems from PrepareExamples follow the current frame's line, in set order.
    set.leftOut.insert(set.leftOut.end(), set.prepared.problems.begin(), set.prepared.problems.end());
}

// The set taken and prepared at once (the point table).
std::optional<MarkedSet> GatherMarkedSet(HWND owner) {
    std::optional<MarkedSet> set = TakeMarkedSet(owner);
    if (set) PrepareMarkedSet(*set);
    return set;
}

// The first point's place in script coordinates.
ColourPoint ScriptPlace(const MarkedSet& set, size_t image, FramePoint point) {
    // image indexes prepared.images; prepared.sources maps it back to its source, whose origin
    // turns a frame point into script coordinates.
    const FramePlace place = set.sources[set.prepared.sources[image]].place;
    return {point.x + place.originX, point.y + place.originY};
}

// Row `row` takes the new points; the explorer counts them again when it
// still shows what the row held.
void WriteRow(std::int32_t row, ColourPoint first, const std::vector<SchemePoint>& points) {
    const std::optional<ColourScheme> before = ColourPage::SchemeOfRow(row);
    // A row that no longer exists is left alone.
    if (!before) return;
    const std::string list = ColourListOf(points);
    ColourPage::SetRowColours(row, first, list);
    const std::optional<ExplorerSubject> shown = ExplorerCurrentSubject();
    // The explorer's colours are compared with the row's colours from before the write. Only when
    // they match is the explorer showing this row and told the new colours.
    const auto old = ComposeSchemeColours(before->colourList);
    const bool explorerShowsRow = shown && !shown->target.isPicture && old &&
                                  shown->target.firstColour == old->firstColour &&
                                  shown->target.offsetColours == old->offsetColours;
    if (const auto colours = ComposeSchemeColours(list); colours && explorerShowsRow) {
        // The explorer checks the row as it is now, not as it was opened.
        ColourScheme now = *before;
        now.colourList = list;
        SetExplorerSchemeColours(colours->firstColour, colours->offsetColours,
                                 ColourPage::StillHolds(row, now));
    }
}

// ---- the points-against-images table -------------------------------------

constexpr wchar_t kPointTableClass[] = L"TesselPointTable";
constexpr int kTableWidth = 760;
constexpr int kTableHeight = 360;
constexpr int kTableMinWidth = 480;
constexpr int kTableMinHeight = 240;
constexpr int kImageColumnWidth = 110;
// Design-pixel widths, paired by index with kPointTableColumns in Fill; each image then adds a
// column of kImageColumnWidth.
constexpr int kFixedColumnWidths[] = {50, 70, 70, 70};
constexpr char kSelectPointMessage[] = "请先在表中选中一个点。";
constexpr char kLastPointMessage[] = "方案只剩这一个点，不能再删除。";

// Placements in design pixels; Layout moves the grid, buttons and note again on every WM_SIZE.
constexpr ControlRow kTableControls[] = {
    {kPointTableGrid, ControlKind::Grid, "", 10, 10, 724, 260},
    {kPointTableRaiseButton, ControlKind::Button, "放宽容差", 10, 280, 80, 26},
    {kPointTableRemoveButton, ControlKind::Button, "删除该点", 96, 280, 80, 26},
    {kPointTableNote, ControlKind::Label,
     "√ 该点在图上的目标处相符（后为色差）；× 差 n：比容差和相似度允许的还差 "
     "n。放宽容差：让选中的点在所有“目标在此”的图上都相符。",
     184, 278, 550, 32},
};

// The last file name of a path, for a column header.
std::string ShortName(const std::string& name) {
    // Either separator counts: a\b/c.bmp gives c.bmp.
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A top-level window showing, for each point of the row, how it fares on each prepared image.
// Refresh rebuilds set_, points_ and anchors_ from the row and explorer as they are now; each
// button writes through WriteRow and then calls Refresh.
class PointTableWindow : public WindowBase {
public:
    void Refresh() {
        HWND owner = Hwnd();
        set_ = GatherMarkedSet(owner);
        points_.clear();
        anchors_.clear();
        if (set_) {
            // An unparsable colour list leaves no point rows, though the image columns are still
            // shown.
            if (auto points = PointsOfColourList(set_->colourList)) points_ = std::move(*points);
            const std::optional<size_t> reference = FirstPositive(set_->prepared.images);
            // With no positive image, no anchors are computed and anchors_ stays empty.
            if (reference)
                anchors_ = SchemeAnchors(set_->prepared.images, *reference, points_, set_->direction);
        }
        Fill();
    }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_CREATE:
                font_.Reset(CreateUiFont());
                controls_.Build(Hwnd(), {ControlTable(kTableControls)}, font_.Get());
                // Full-row selection lets a click anywhere on a row select that point for the
                // buttons.
                SendMessageW(Grid(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                             LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
                UseDialogKeys();  // Esc closes the table as it closes the library
                return 0;
            case WM_SIZE:
                Layout();
                return 0;
            case WM_GETMINMAXINFO: {
                auto* info = reinterpret_cast<MINMAXINFO*>(lp);
                // The design minimum size, scaled to the window's DPI.
                info->ptMinTrackSize = {ScaleForWindow(Hwnd(), kTableMinWidth),
                                        ScaleForWindow(Hwnd(), kTableMinHeight)};
                return 0;
            }
            case WM_COMMAND: {
                // Esc arrives as IDCANCEL and closes the table.
                if (LOWORD(wp) == IDCANCEL) {
                    DestroyWindow(Hwnd());
                    return 0;
                }
                // Only clicks on the two buttons act; every other command returns 0 with nothing
                // done.
                const ControlSet::Entry* entry = controls_.FindById(LOWORD(wp));
                if (entry && HIWORD(wp) == BN_CLICKED && entry->name == kPointTableRaiseButton) OnRaise();
                if (entry && HIWORD(wp) == BN_CLICKED && entry->name == kPointTableRemoveButton) OnRemove();
                return 0;
            }
            default:
                return WindowBase::HandleMessage(msg, wp, lp);
        }
    }
    // The window owns its object: OpenPointTable releases the unique_ptr once the window exists.
    void OnFinalMessage() override { delete this; }

private:
    HWND Grid() const { return controls_.Find(kPointTableGrid); }

    // The list takes what is left of the window above the buttons.
    void Layout() {
        RECT client;
        GetClientRect(Hwnd(), &client);
        const int margin = ScaleForWindow(Hwnd(), 10);
        // The design height kept below the list for the buttons and the note.
        const int bar = ScaleForWindow(Hwnd(), 90 - 10);  // buttons and note, below the list
        // The list is never shorter or narrower than one margin, however small the client area.
        const int gridHeight = std::max(margin, static_cast<int>(client.bottom) - bar - margin);
        MoveWindow(Grid(), margin, margin, std::max(margin, static_cast<int>(client.right) - 2 * margin),
                   gridHeight, TRUE);
        // Buttons sit one margin below the list; the note starts 2 pixels higher, as in
        // kTableControls (278 against 280).
        const int top = margin + gridHeight + margin;
        for (const char* name : {kPointTableRaiseButton, kPointTableRemoveButton, kPointTableNote}) {
            const ControlRect place = controls_.PlaceOf(name);
            if (name == kPointTableNote) {
                // The note takes the width and the height left to it: it wraps
                // to more lines in a narrow window.
                const int width = std::max(margin, static_cast<int>(client.right) - place.left - margin);
                const int height =
                    std::max(place.height, static_cast<int>(client.bottom) - (top - 2) - margin / 2);
                MoveWindow(controls_.Find(name), place.left, top - 2, width, height, TRUE);
            } else {
                MoveWindow(controls_.Find(name), place.left, top, place.width, place.height, TRUE);
            }
        }
    }

    void Fill() {
        HWND grid = Grid();
        // Redraw is turned off while columns and rows are rebuilt, then the list repaints once.
        SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
        SendMessageW(grid, LVM_DELETEALLITEMS, 0, 0);
        // Deleting column 0 returns nonzero while a column was removed, so this loop clears them
        // all.
        while (SendMessageW(grid, LVM_DELETECOLUMN, 0, 0)) {
        }
        std::vector<std::string> headers(std::begin(kPointTableColumns), std::end(kPointTableColumns));
        std::vector<int> widths(std::begin(kFixedColumnWidths), std::end(kFixedColumnWidths));
        if (set_) {
            for (const LearningImage& image : set_->prepared.images) {
                // Negative images are marked in their column header.
                headers.push_back(ShortName(image.name) + (image.positive ? "" : "（不在）"));
                widths.push_back(kImageColumnWidth);
            }
        }
        for (size_t c = 0; c < headers.size(); ++c) {
            std::wstring text = ToWide(headers[c]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            // Widths are scaled per call, so the columns follow the window's current DPI.
            column.cx = ScaleForWindow(Hwnd(), widths[c]);
            column.pszText = text.data();
            column.iSubItem = static_cast<int>(c);
            SendMessageW(grid, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
        }
        if (set_) {
            const PointTable table =
                BuildPointTable(points_, set_->similarity, set_->prepared.images, anchors_);
            const auto lines = PointTableLines(points_, table);
            for (size_t r = 0; r < lines.size(); ++r) {
                for (size_t c = 0; c < lines[r].size(); ++c) {
                    std::wstring text = ToWide(lines[r][c]);
                    LVITEMW item{};
                    item.mask = LVIF_TEXT;
                    item.iItem = static_cast<int>(r);
                    item.iSubItem = static_cast<int>(c);
                    item.pszText = text.data();
                    // The first cell of a row inserts the item; the other cells set its subitems.
                    SendMessageW(grid, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                                 reinterpret_cast<LPARAM>(&item));
                }
            }
        }
        SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(grid, nullptr, TRUE);
    }

    std::optional<size_t> SelectedPoint() {
        // Starting at -1 gives the first selected row, or -1 when none is selected.
        const int selected = static_cast<int>(SendMessageW(Grid(), LVM_GETNEXTITEM, -1, LVNI_SELECTED));
        // Also refused without a set, or when the selection lies outside the point rows.
        if (!set_ || selected < 0 || selected >= static_cast<int>(points_.size())) {
            ShowMessage(Hwnd(), kSelectPointMessage);
            return std::nullopt;
        }
        return static_cast<size_t>(selected);
    }

    void Select(size_t point) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(Grid(), LVM_SETITEMSTATE, point, reinterpret_cast<LPARAM>(&item));
    }

    void OnRaise() {
        const std::optional<size_t> point = SelectedPoint();
        if (!point) return;
        // The raised points are written with the row's first point as it is now, so the point's
        // place is kept.
        const std::vector<SchemePoint> raised =
            RaisedToHold(points_, *point, set_->similarity, set_->prepared.images, anchors_);
        const std::optional<ColourScheme> row = ColourPage::SchemeOfRow(set_->row);
        if (!row) return;
        WriteRow(set_->row, row->firstPoint, raised);
        // Refresh rebuilds the list, so the selection is restored by index afterwards.
        Refresh();
        Select(*point);
    }

    void OnRemove() {
        const std::optional<size_t> point = SelectedPoint();
        if (!point) return;
        // Removing the only point would leave an empty scheme, so it is refused.
        if (points_.size() == 1) {
            ShowMessage(Hwnd(), kLastPointMessage);
            return;
        }
        const std::optional<ColourScheme> row = ColourPage::SchemeOfRow(set_->row);
        if (!row) return;
        ColourPoint first = row->firstPoint;
        // When the first point goes, the row's first point moves to the second's place: a first at
        // (100,50) with a second at offset (3,-2) gives (103,48).
        if (*point == 0) first = {first.x + points_[1].dx, first.y + points_[1].dy};
        WriteRow(set_->row, first, WithoutPoint(points_, *point));
        Refresh();
        // points_ is already refreshed here, so removing the last row selects the new last point.
        Select(std::min(*point, points_.size() - 1));
    }

    ScopedFont font_;
    ControlSet controls_;
    std::optional<MarkedSet> set_;
    std::vector<SchemePoint> points_;
    // Per prepared image, where the target lies; passed to BuildPointTable and RaisedToHold.
    std::vector<std::optional<FramePoint>> anchors_;
};

}  // namespace

// The table is found by its window class on this thread; OpenPointTable reuses it instead of
// opening another.
HWND FindPointTable() { return FindThreadWindow(kPointTableClass); }

namespace {

// One learning on the explorer's worker: the set, and what the worker
// leaves for the window's thread.
struct LearningJob {
    MarkedSet set;
    // Holds the prepared images the result's indices refer to. It stays default when the worker
    // stops after reading or finds no positive.
    LearningInput input;
    LearningProgress progress;
    LearningResult result;
    // Filled only for a learned result.
    std::vector<SimilarityInterval> intervals;
};

void ShowLearningProgress(HWND explorer, const LearningProgress& progress) {
    // done is capped at total: 7 of 20 shows (7/20). With no total yet, the title carries no
    // count.
    const int total = progress.total;
    std::string title = kLearnProgressTitle;
    if (total > 0) {
        title +=
            "（" + std::to_string(std::min<int>(progress.done, total)) + "/" + std::to_string(total) + "）";
    }
    SetWindowTextUtf8(explorer, title + "…");
}

// On the window's thread when the worker has ended: the row takes the
// points when it still holds what was learned from, and a message says how
// it went.
void FinishLearning(HWND explorer, HWND owner, LearningJob& job, JobEnd end) {
    // The caption is restored first, whatever the job's end.
    SetWindowTextUtf8(explorer, kExplorerCaption);
    if (end == JobEnd::OutOfMemory) {
        ShowMessage(owner, kLearnOutOfMemoryMessage);
        return;
    }
    const LearningResult& result = job.result;
    if (result.outcome == LearningOutcome::Learned) {
        // Compared with the copy taken before the worker began; any edit to the row meanwhile
        // drops the result.
        if (ColourPage::SchemeOfRow(job.set.row) != job.set.scheme) {
            ShowMessage(owner, kLearnRowChangedMessage);
            return;
        }
        // result.first is in the reference image's frame; ScriptPlace turns it into script
        // coordinates.
        WriteRow(job.set.row, ScriptPlace(job.set, result.reference, result.first), result.points);
        // An open table is refreshed to show the points just written.
        if (HWND table = FindPointTable()) {
            reinterpret_cast<PointTableWindow*>(GetWindowLongPtrW(table, GWLP_USERDATA))->Refresh();
        }
    }
    // Every end except running out of memory, or a changed row, reaches this message, whether or
    // not the row was written.
    ShowMessage(owner, LearningMessage(result, job.input.images, job.intervals, job.set.leftOut));
}

}  // namespace

void LearnFromExplorer(HWND owner) {
    HWND explorer = FindMatchExplorer();
    // One job per explorer: a learning already running is refused before anything is taken.
    if (explorer != nullptr && WindowJobRunning(explorer)) {
        ShowMessage(owner, kLearnBusyMessage);
        return;
    }
    // The checks run and the images are taken on this thread; no file is read yet.
    std::optional<MarkedSet> set = TakeMarkedSet(owner);
    if (!set) return;
    // The files are read, and the scheme learned, on the explorer's worker:
    // both windows answer meanwhile, the explorer's title shows how far it
    // has come, and closing the explorer stops it.
    auto job = std::make_shared<LearningJob>();
    job->set = std::move(*set);
    const bool started = StartWindowJob(
        explorer,
        [job](const std::atomic<bool>& stop) {
            PrepareMarkedSet(job->set);
            // A stop during reading ends the job before any learning.
            if (stop) return;
            job->input = LearningInput{job->set.prepared.images, job->set.similarity, job->set.direction,
                                       &job->progress, &stop};
            // Without a positive image the learner is not run.
            if (!FirstPositive(job->input.images)) return;
            job->result = LearnScheme(job->input);
            if (job->result.outcome == LearningOutcome::Learned)
                job->intervals = UniqueIntervalsOf(job->result.points, job->input.images);
        },
        [job, explorer, owner](JobEnd end) { FinishLearning(explorer, owner, *job, end); },
        [job, explorer] { ShowLearningProgress(explorer, job->progress); });
    // A job that could not be started is reported as busy.
    if (!started) ShowMessage(owner, kLearnBusyMessage);
}

bool LearningRunning() {
    HWND explorer = FindMatchExplorer();
    return explorer != nullptr && WindowJobRunning(explorer);
}

void OpenPointTable(HWND explorer) {
    // An open table is refreshed and brought forward instead of opening a second one.
    if (HWND open = FindPointTable()) {
        reinterpret_cast<PointTableWindow*>(GetWindowLongPtrW(open, GWLP_USERDATA))->Refresh();
        ShowWindow(open, SW_RESTORE);
        SetForegroundWindow(open);
        return;
    }
    auto window = std::make_unique<PointTableWindow>();
    // Centred on the explorer at the design size.
    const POINT at = CenteredPosition(explorer, kTableWidth, kTableHeight);
    if (!window->CreateTopLevel(kPointTableClass, kPointTableCaption, WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX,
                                0, at.x, at.y, kTableWidth, kTableHeight, explorer)) {
        return;
    }
    PointTableWindow* table = window.release();  // the window owns it now
    ShowWindow(table->Hwnd(), SW_SHOW);
    // Filled after being shown, from the row and explorer as they are now.
    table->Refresh();
}

// The two actions the explorer offers: learning, and the point table.
ExplorerActions LearningExplorerActions() { return {LearnFromExplorer, OpenPointTable}; }
