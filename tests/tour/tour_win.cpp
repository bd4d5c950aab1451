// The tour: a new user's first ten minutes, scripted. It starts the demo
// target and tessel.exe as separate processes and walks the typical road
// through their real windows with synthetic pointer and key input: bind,
// choose a range, pick points, test, copy code in every dialect and in the
// Python example (and look at the window "代码模板"), cut out a
// picture and find it, rename the output variables and copy again. Every
// step's result is checked; the first one that does not hold ends the tour
// with its message. Each step leaves a screenshot (24-bit .bmp) in the
// folder given on the command line.
//
//   tessel_tour.exe <screenshot folder>
//
// The exe folder must also hold tessel.exe and demo_target.exe.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/box_marker_win.h"
#include "analysis/explorer_layout.h"
#include "analysis/match_explorer.h"
#include "app/main_layout.h"
#include "app/library_menu_win.h"
#include "app/menu_win.h"
#include "binding/binding_layout.h"
#include "colour/code_gen.h"
#include "colour/colour_layout.h"
#include "colour/colour_table.h"
#include "imagesearch/image_layout.h"
#include "imagesearch/image_search.h"
#include "learning/learning_win.h"
#include "scheme/scheme_points.h"
#include "library/library.h"
#include "library/library_layout.h"
#include "library/library_win.h"
#include "overlay/capture_overlay_win.h"
#include "overlay/overlay.h"
#include "platform/file_io.h"
#include "platform/text_win.h"
#include "plugin/bitmap_file.h"
#include "plugin/colour_pattern.h"
#include "plugin/screen_source_win.h"
#include "search/search_reference.h"
#include "settings/code_settings_layout.h"
#include "settings/settings.h"
#include "templates/code_templates.h"
#include "templates/template_window_win.h"
#include "tests/support/gui_win.h"
#include "tests/tour/remote_ui_win.h"
#include "textdict/text_dict_layout.h"
#include "textdict/text_dict_win.h"
#include "textdict/text_view.h"
#include "tools/demo_scene.h"
#include "tools/demo_text_font.h"

namespace fs = std::filesystem;

namespace {

// Window class that Start and SaveAndRestart wait for. FindProcessWindow is given the started
// Tessel's process id, so a Tessel window of any other process is not counted.
constexpr wchar_t kMainWindowClass[] = L"TesselMainWindow";
constexpr wchar_t kCodeSettingsClass[] = L"TesselCodeSettings";
// Typed into the picture name edit in FindIcon. The saved file is this name plus ".bmp" on the
// desktop (see PicturePath), and the library is expected to list it as its second entry after
// SaveAndRestart.
constexpr char kPictureName[] = "tessel_tour_icon";

// Where the tour puts the two windows: side by side, so that hiding
// MainWindow never uncovers the target.
constexpr POINT kMainAt = {30, 60};
// Screen spot for the demo window's top-left corner. Every OnDemo point is built from demoClient_,
// which is read after the window moves, so demoClient_ and demoOuter_ must be read again after any
// later move, as MakeTextDictionary does.
constexpr POINT kDemoAt = {600, 120};
// The practice target stands here for the window 字库, below it.
constexpr POINT kDemoTextAt = {700, 470};
// The window 点与图对照 is moved here for its screenshot.
constexpr POINT kPointTableAt = {20, 20};

// Plain base-10 text of a number, used for window handles, coordinates and counts in expected
// strings; a handle of 1234 gives "1234".
std::string Decimal(long long n) { return std::to_string(n); }

// Wraps a value in double quotes for failure messages, so an empty read shows as "" and stray
// spaces stay visible.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Carries what each step leaves for the next: the two processes and their windows, the demo
// window's rectangles, the chosen range, the picked colours and the saved row. The steps must run
// in Run's order. The destructor calls Stop, so the processes, the work folder and the library
// folder are handled whether the tour passes or fails.
class Tour {
public:
    // The screenshot folder is taken as given; wmain has already tried to create it.
    explicit Tour(fs::path shotFolder) : shots_(std::move(shotFolder)) {}
    ~Tour() { Stop(); }

    // Runs each step in turn and returns 0 when all hold. It returns 1 at the first TourFailure,
    // after a "failed" screenshot.
    int Run() {
        struct Step {
            const char* name;
            void (Tour::*run)();
        };
        // The order is load-bearing. For example, TestAndCopy needs firstPoint_ from PickPoints,
        // LoadAndPaste needs savedRange_ and savedColours_ from SaveAndRestart, and each step
        // after Start uses main_ and demo_.
        const Step steps[] = {
            {"start the demo target and Tessel", &Tour::Start},
            {"bind to the demo window with the handle picker", &Tour::Bind},
            {"new scheme, choose its range in the overlay", &Tour::ChooseRange},
            {"pick three points on the red button", &Tour::PickPoints},
            {"test the scheme and copy its code in each dialect", &Tour::TestAndCopy},
            {"choose the Python example, copy the scheme, look at the code templates",
             &Tour::CopyInTemplates},
            {"cut out the icon, save it, find it, copy the code", &Tour::FindIcon},
            {"rename the 按键 output variables, copy again", &Tour::RenameVariables},
            {"match analysis: one match for the scheme, three for the buttons' badges",
             &Tour::ExploreMatches},
            {"智能取点 around the green button, test what it chose", &Tour::AutoScheme},
            {"多图取点 from three screens of the practice target, one without the green button",
             &Tour::LearnFromScreens},
            {"save a scheme and the icon to the library, close Tessel and start it again",
             &Tour::SaveAndRestart},
            {"open the library, load the scheme, paste its copied line back", &Tour::LoadAndPaste},
            {"字库: box the practice digits, pick their colour, label and add them, read another number",
             &Tour::MakeTextDictionary},
            {"close Tessel", &Tour::Close},
        };
        for (const Step& step : steps) {
            // The count rises before the step runs, so a step's screenshots carry its own number:
            // step 3's "range" shot is saved as "03-range.bmp".
            ++stepNumber_;
            std::printf("step %d: %s\n", stepNumber_, step.name);
            // Flushed before the step so the step name is already in the log if the step hangs or
            // the process is killed.
            std::fflush(stdout);
            // Only TourFailure is caught here. Any other exception, such as one from the
            // filesystem calls in Start, leaves Run without the "failed" screenshot.
            try {
                (this->*step.run)();
            } catch (const TourFailure& failure) {
                std::printf("TOUR FAILED at step %d (%s): %s\n", stepNumber_, step.name, failure.what());
                // Takes the failure screenshot under the same step prefix. Its own success is not
                // checked, so a failed save still ends with code 1.
                SaveScreenBitmap(ShotPath("failed"));
                std::fflush(stdout);
                // Returning here skips the later steps; the Tour destructor's Stop still ends both
                // processes and puts the library back.
                return 1;
            }
        }
        // stepNumber_ equals the number of entries in the table once every step has held.
        std::printf("tour passed: %d steps\n", stepNumber_);
        return 0;
    }

private:
    // ---- Steps ---------------------------------------------------------------

    void Start() {
        // The work folder is named after this process id, so two tours running at once get
        // different folders. remove_all clears anything left by an earlier run that had the same
        // id.
        work_ = (fs::temp_directory_path() / (L"tessel-tour-" + std::to_wstring(GetCurrentProcessId())));
        fs::remove_all(work_);
        fs::create_directories(work_);
        // Tessel keeps its settings and screenshots in its temporary folder;
        // the tour gives it this one.
        workFolder_ = ToUtf8(work_.wstring()) + "\\";

        PWSTR desktop = nullptr;
        // Expect ends the tour if the desktop path cannot be had; the path is needed for
        // PicturePath.
        Expect(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop)), "no desktop folder");
        // A trailing backslash, so PicturePath can append the file name directly.
        desktopFolder_ = ToUtf8(desktop) + "\\";
        // SHGetKnownFolderPath allocates the string with the COM task allocator, so it is freed
        // with CoTaskMemFree once it has been copied.
        CoTaskMemFree(desktop);
        // Removes a picture left by an earlier tour, so that FindIcon's wait for the saved file
        // can succeed only on the file this run writes.
        DeleteFileW(ToWide(PicturePath()).c_str());
        // Must happen before tessel.exe starts, so the new Tessel finds no library; Stop puts the
        // old one back.
        SetLibraryAside();

        // The demo gets an empty temporary-folder argument; only Tessel is pointed at workFolder_.
        demoProcess_ = Launch(L"demo_target.exe", {});
        // The lambda assigns demo_ as it polls, and the HWND converts to bool, so demo_ holds the
        // window once the wait succeeds.
        Expect(WaitUntil(
                   [&] { return (demo_ = FindProcessWindow(demoProcess_.dwProcessId, demo::kWindowClass)); }),
               "the demo target's window did not appear");
        // SWP_NOSIZE keeps the demo's own size; only its place changes.
        SetWindowPos(demo_, HWND_TOP, kDemoAt.x, kDemoAt.y, 0, 0, SWP_NOSIZE);

        // Tessel is started with the work folder, so its settings and screenshot files land where
        // ActiveFor and FindIcon read them.
        tesselProcess_ = Launch(L"tessel.exe", workFolder_);
        // Tessel is given 20 s to show its window, against the 5 s default WaitUntil uses for the
        // demo.
        Expect(WaitUntil(
                   [&] { return (main_ = FindProcessWindow(tesselProcess_.dwProcessId, kMainWindowClass)); },
                   20000),
               "Tessel's main window did not appear");
        // The start thread writes the plug-in's version after "大漠：".
        std::string title;
        // The title must be non-empty and must not end with "大漠：". A title still ending in that
        // label means the start thread has not yet written the text that follows it.
        Expect(WaitUntil(
                   [&] {
                       title = WindowText(main_);
                       return !title.empty() && !title.ends_with("大漠：");
                   },
                   20000),
               "the title never showed the plug-in: " + Quoted(title));
        // Logs the title, so the log shows which plug-in was loaded.
        std::printf("  title: %s\n", title.c_str());
        // Moved only after the title check, so the move does not race window creation.
        SetWindowPos(main_, HWND_TOP, kMainAt.x, kMainAt.y, 0, 0, SWP_NOSIZE);
        // Gives both windows time to settle at their new places before their rectangles are read.
        Sleep(500);
        // demoOuter_ is the whole window, frame included. Ranges and points are kept relative to
        // its corner, the coordinates a script sees.
        GetWindowRect(demo_, &demoOuter_);
        // demoClient_ starts at the client origin 0,0; ClientToScreen turns it into the screen
        // spot of the client's top-left corner, which OnDemo adds to.
        demoClient_ = {0, 0};
        ClientToScreen(demo_, &demoClient_);
        Shot("start");
    }

    void Bind() {
        // The handle picker is dragged from its own box onto the demo client at 240,240.
        HWND picker = Control(kPickerBox);
        const POINT from = CentreOf(picker);
        const POINT to = OnDemo(240, 240);
        MovePointer(from);
        PressLeft(from);
        // Ten even steps from the picker to the target; at k = 5 the pointer is halfway, at k = 10
        // it is exactly on `to`.
        for (int k = 1; k <= 10; ++k) {
            MovePointer({from.x + (to.x - from.x) * k / 10, from.y + (to.y - from.y) * k / 10});
        }
        // The picker reads the window under the pointer on its 200 ms timer.
        Sleep(600);
        // The release happens only after the wait, so the picker has read the demo window on at
        // least one timer tick.
        ReleaseLeft(to);
        // The handle box is expected to show the handle as a decimal number, the same text
        // MakeTextDictionary later writes into it.
        const std::string handle = Decimal(reinterpret_cast<INT_PTR>(demo_));
        // Waits for that exact text; any other window found under the pointer fails here with the
        // handle box's text.
        Expect(WaitUntil([&] { return WindowText(Control(kHandleBox)) == handle; }),
               "the handle box shows " + Quoted(WindowText(Control(kHandleBox))) + ", not the demo window " +
                   handle);
        // Binding is confirmed by the button's caption turning into "解绑"; MessageBoxNote adds any
        // message box Tessel showed instead.
        ClickControl(Control(kBindButton));
        Expect(WaitUntil([&] { return WindowText(Control(kBindButton)) == "解绑"; }),
               "the bind button did not turn into \"解绑\"" + MessageBoxNote());
        Shot("bound");
    }

    void ChooseRange() {
        // "新建" must add exactly one row, and range selection is enabled only after it.
        ClickControl(Control(kNewButton));
        HWND grid = Control(kPointGrid);
        // ListViewCount is compared with 1, so this step expects a grid that was empty before.
        Expect(WaitUntil([&] { return ListViewCount(grid) == 1; }), "\"新建\" did not add row 1");
        // Column 0 of the first row holds the serial number text.
        Expect(ListViewCell(tesselProcess_.hProcess, grid, 0, 0) == "1", "row 1 has no serial 1");
        // RowButton looks only below the grid's top, so these are the row's own buttons, not the
        // range's "复制".
        Expect(RowButton("调试") != nullptr && RowButton("复制") != nullptr && RowButton("删除") != nullptr,
               "row 1 has not got its three buttons");
        Expect(IsWindowEnabled(Control(kRangeButton)), "\"选取范围\" stayed disabled after \"新建\"");

        // The overlay hides MainWindow, which the next check expects.
        ClickControl(Control(kRangeButton));
        HWND overlay = WaitForOverlay();
        Expect(!IsWindowVisible(main_), "MainWindow stayed on screen over the overlay");
        // Drawn a little short, then the bottom-right handle pulls it to size.
        const POINT start = OnDemo(12, 52);
        // The first drag stops 26 pixels left of and 12 above the final corner.
        const POINT drawnEnd = OnDemo(440, 166);
        // The second drag pulls from the drawn corner to here, which is the range's bottom-right.
        const POINT end = OnDemo(466, 178);
        // DragPointer uses its default of 8 steps; the handle drag below uses 6.
        DragPointer(start, drawnEnd);
        // A short pause between the two drags, so the overlay sees two separate gestures rather
        // than one.
        Sleep(150);
        DragPointer(drawnEnd, end, 6);
        // The magnifier follows the pointer: over a button's corner it has
        // something to show.
        const demo::Button& blue = demo::kButtons[2];
        // Puts the pointer two pixels right of and three below the blue button's top-left corner,
        // so the magnifier in the screenshot shows that corner.
        MovePointer(OnDemo(blue.left + 2, blue.top + 3));
        Sleep(300);
        Shot("range");
        // Enter accepts the range and closes the overlay.
        PressKey(VK_RETURN);
        Expect(WaitUntil([&] { return !IsWindow(overlay); }), "Enter did not close the overlay");
        Expect(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }), "MainWindow did not come back");

        // range_ is relative to the window's outer corner. If demoOuter_.left were 600 and start.x
        // 620, range_.left would be 20.
        range_ = {start.x - demoOuter_.left, start.y - demoOuter_.top, end.x - demoOuter_.left,
                  end.y - demoOuter_.top};
        // RangeEditTexts gives the four texts the left, top, right and bottom edits must show, in
        // the order of `names`.
        const std::array<std::string, 4> edits = RangeEditTexts(range_);
        const char* names[] = {kRangeLeftEdit, kRangeTopEdit, kRangeRightEdit, kRangeBottomEdit};
        for (int k = 0; k < 4; ++k) {
            Expect(WindowText(Control(names[k])) == edits[k], std::string(names[k]) + " shows " +
                                                                  Quoted(WindowText(Control(names[k]))) +
                                                                  ", not " + Quoted(edits[k]));
        }
        // Column 1 of row 1 holds the range, written as RangeToText formats it.
        const std::string cell = ListViewCell(tesselProcess_.hProcess, grid, 0, 1);
        Expect(cell == RangeToText(range_),
               "row 1's range cell holds " + Quoted(cell) + ", not " + Quoted(RangeToText(range_)));
        std::printf("  range %s (relative to the demo window)\n", cell.c_str());
        Shot("range-set");
    }

    void PickPoints() {
        // The pick-points overlay opens on the same frozen screen as the range overlay.
        ClickControl(Control(kPointsButton));
        HWND overlay = WaitForOverlay();
        // demo::kButtons[0] is the red button; SchemePoint gives its scheme point k in client
        // coordinates.
        const demo::Button& red = demo::kButtons[0];
        POINT at[3];
        for (int k = 0; k < 3; ++k) {
            const demo::Point p = demo::SchemePoint(red, k);
            at[k] = OnDemo(p.x, p.y);
        }
        // Two clicks and, for the third point, the pick key.
        for (int k = 0; k < 2; ++k) {
            // The pointer arrives from six right and four below, so a real move event precedes the
            // click at the exact point.
            MovePointer({at[k].x + 6, at[k].y + 4});
            MovePointer(at[k]);
            Sleep(100);
            PressLeft(at[k]);
            ReleaseLeft(at[k]);
            Sleep(100);
        }
        // The third point is approached from the other side before the key picks it.
        MovePointer({at[2].x - 5, at[2].y + 5});
        MovePointer(at[2]);
        // The key picks wherever the pointer is when the overlay reads it; on
        // a loaded machine the move may still be on its way.
        Expect(WaitUntil([&] {
                   // GetCursorPos must report exactly at[2] before the key is sent, so the key
                   // cannot pick a pixel from a move still in progress.
                   POINT now{};
                   return GetCursorPos(&now) && now.x == at[2].x && now.y == at[2].y;
               }),
               "the pointer did not reach the button's badge");
        Sleep(100);
        // The pick key is sent by its virtual-key code; the overlay picks at the pointer when this
        // key arrives.
        PressKey(0xC0);
        Sleep(300);
        Shot("points");
        // Enter closes the overlay and hands the three points to row 1.
        PressKey(VK_RETURN);
        Expect(WaitUntil([&] { return !IsWindow(overlay); }), "Enter did not close the overlay");
        Expect(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }), "MainWindow did not come back");

        // The colours in pick order: border, fill, then the white badge, matching the SchemePoint
        // indices 0, 1 and 2.
        const uint32_t colours[3] = {red.border, red.fill, demo::kWhite};
        colourList_.clear();
        for (int k = 0; k < 3; ++k) {
            if (k > 0) {
                // Each later point adds ",dx|dy|" relative to the first point and then its colour.
                // A point 3 right and 2 down of the first gives ",3|2|" followed by its RRGGBB.
                colourList_ += "," + Decimal(at[k].x - at[0].x) + "|" + Decimal(at[k].y - at[0].y) + "|";
            }
            colourList_ += RgbText(colours[k]);
        }
        // Kept relative to the outer corner; TestAndCopy expects "调试" to report exactly this
        // place.
        firstPoint_ = {at[0].x - demoOuter_.left, at[0].y - demoOuter_.top};
        // Column 2 of row 1 holds the colour list; it must equal colourList_ character for
        // character.
        const std::string cell = ListViewCell(tesselProcess_.hProcess, Control(kPointGrid), 0, 2);
        Expect(cell == colourList_, "row 1's colours are " + Quoted(cell) + ", not " + Quoted(colourList_));
        std::printf("  colours %s\n", cell.c_str());
    }

    void TestAndCopy() {
        ClickControl(RowButton("调试"));
        HWND result = Control(kResultBox);
        // The expected report starts with "识别坐标：x,y", with x and y relative to the window's outer
        // corner.
        const std::string found = "识别坐标：" + Decimal(firstPoint_.x) + "," + Decimal(firstPoint_.y);
        // The first wait only checks that a report has arrived, so a wrong coordinate gets its own
        // message below.
        Expect(WaitUntil([&] { return WindowText(result).rfind("识别坐标：", 0) == 0; }),
               "\"调试\" showed no result: " + Quoted(WindowText(result)));
        const std::string report = WindowText(result);
        // The coordinate must be followed straight by a line break and "耗时：", so a longer
        // coordinate that merely starts with the expected digits does not pass.
        Expect(report.rfind(found + "\r\n耗时：", 0) == 0,
               "the test reported " + Quoted(report) + ", expected it to start with " + Quoted(found));
        // That check guarantees a "\r\n" is present, so find does not return npos; the log shows
        // the report after its first line.
        std::printf("  %s\n", report.substr(report.find("\r\n") + 2).c_str());
        Shot("test");

        // Items 0, 1 and 2 of the dialect box are the three built-in dialects; each copy is
        // checked by CopyRowCode against GenerateSchemeCode.
        for (int dialect = 0; dialect < 3; ++dialect) {
            ChooseDialect(kDialectBox, dialect);
            const std::string line = CopyRowCode();
            // The result box must show kCodeCopiedStatus after each copy.
            Expect(WindowText(result) == kCodeCopiedStatus,
                   "after \"复制\" the result box says " + Quoted(WindowText(result)));
            std::printf("  %s\n", line.c_str());
            if (dialect == 0) {
                Shot("code");
            }
        }
    }

    // The author's languages follow the dialects in the box: the shipped
    // examples' lines for the scheme, then the window that edits them.
    void CopyInTemplates() {
        // The languages as Tessel read them; they must follow the three dialects in the same
        // order.
        const std::vector<CodeLanguage> languages = Languages();
        const std::vector<std::string> items = ComboItems(Control(kDialectBox));
        for (size_t k = 0; k < languages.size(); ++k) {
            // Language k sits at combo item 3 + k, so the first language is item 3.
            const int item = 3 + static_cast<int>(k);
            // The size check comes first, so a short list fails with the message instead of
            // indexing past its end.
            Expect(static_cast<int>(items.size()) > item && items[item] == languages[k].name,
                   "组合框 does not list the language " + Quoted(languages[k].name) + " after the dialects");
        }
        // Each named language must exist; its item is found by name, so its place in the list does
        // not matter.
        for (const char* name : {kPythonLanguage, kPythonWaitLanguage, kAutoHotkeyLanguage}) {
            int item = -1;
            for (size_t k = 0; k < languages.size(); ++k) {
                // When two languages share a name, the last one wins.
                if (languages[k].name == name) item = 3 + static_cast<int>(k);
            }
            Expect(item >= 0, std::string("组合框 has no language ") + name);
            ChooseDialect(kDialectBox, item);
            const std::string line = CopyRowCode();
            std::printf("  %s:\n%s\n", name, line.c_str());
            // Compared by content through string_view, since `name` is a pointer.
            if (std::string_view(name) == kPythonLanguage) {
                Shot("python-code");
            }
        }

        // F10 enters the menu bar at "菜单"; "代码" is three to the right
        // (after "分析" and "方案库").
        SetForegroundWindow(main_);
        // F10 enters the menu bar at "菜单"; three presses of the right arrow reach "代码", the down
        // arrow opens it and Enter takes its first item.
        PressKey(VK_F10);
        PressKey(VK_RIGHT);
        PressKey(VK_RIGHT);
        PressKey(VK_RIGHT);
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        HWND window = nullptr;
        Expect(WaitUntil([&] {
                   // The template window is found by class and must belong to the started Tessel.
                   return (window = FindProcessWindow(tesselProcess_.dwProcessId, kTemplateWindowClass)) !=
                          nullptr;
               }),
               "\"代码模板…\" opened no window");
        // Gives the window time to paint before the screenshot.
        Sleep(400);
        Shot("code-templates");
        // Closed with WM_CLOSE rather than a click; the wait confirms that the handle is gone.
        PostMessageW(window, WM_CLOSE, 0, 0);
        Expect(WaitUntil([&] { return !IsWindow(window); }), "the window \"代码模板\" did not close");
        // The later steps copy in 乐玩 again.
        ChooseDialect(kDialectBox, 2);
    }

    // The author's languages as the started Tessel reads them.
    static std::vector<CodeLanguage> Languages() {
        // The roaming folder decides where the author's template file lives.
        PWSTR roaming = nullptr;
        std::string folder;
        // On failure `folder` stays empty, and the shipped languages are used instead.
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) {
            folder = ToUtf8(roaming) + "\\Tessel\\";
        }
        // Called on both paths; freeing a null pointer with CoTaskMemFree does nothing.
        CoTaskMemFree(roaming);
        // LoadTemplateFile reads "<roaming>\Tessel\".
        return folder.empty() ? ShippedLanguages() : LoadTemplateFile(folder).languages;
    }

    // Reads every item's text from a combo box that may belong to another process; CB_GETLBTEXT
    // copies the text into this process's buffer.
    static std::vector<std::string> ComboItems(HWND combo) {
        std::vector<std::string> items;
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // An error result, which is negative, is clamped to zero, so the buffer still has room
            // for the terminator.
            const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
            // One extra wide character for the terminating null that CB_GETLBTEXT writes.
            std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            // c_str stops at the first null, so the spare slot does not end up in the text.
            items.push_back(ToUtf8(text.c_str()));
        }
        return items;
    }

    void FindIcon() {
        HWND tab = Control(kMainTab);
        // TabItemScreenRect reads tab 1's rectangle inside Tessel's process; the click goes to its
        // centre.
        const RECT second = TabItemScreenRect(tesselProcess_.hProcess, tab, 1);
        ClickAt({(second.left + second.right) / 2, (second.top + second.bottom) / 2});
        // The screenshot button is visible only on that page, so its visibility confirms the page
        // switch.
        Expect(WaitUntil([&] { return IsWindowVisible(Control(kScreenshotButton)) != FALSE; }),
               "the page \"找图\" did not open");

        // The screenshot overlay opens; the band is dragged one pixel outside the icon so that its
        // inside is the icon.
        ClickControl(Control(kScreenshotButton));
        HWND overlay = WaitForOverlay();
        // The picture is the band's inside: one pixel in from each side.
        DragPointer(OnDemo(demo::kIconLeft - 1, demo::kIconTop - 1),
                    OnDemo(demo::kIconLeft + demo::kIconSize, demo::kIconTop + demo::kIconSize), 6);
        // The overlay has time to draw the band before the screenshot.
        Sleep(200);
        Shot("screenshot");
        PressKey(VK_RETURN);
        Expect(WaitUntil([&] { return !IsWindow(overlay); }), "Enter did not close the overlay");
        // The overlay writes its cut-out to kScreenshotFile in the work folder Tessel was given.
        const std::string screenshot = workFolder_ + kScreenshotFile;
        std::optional<std::string> shotBytes;
        // Polls until the file can be read, since the overlay may close before the file is
        // complete.
        Expect(WaitUntil([&] { return (shotBytes = ReadWholeFile(screenshot)).has_value(); }),
               "the overlay wrote no " + screenshot);
        // ReadBitmap parses the file's bytes; the picture may be one pixel narrower or shorter
        // than the icon, and no larger.
        const auto picture =
            ReadBitmap({reinterpret_cast<const uint8_t*>(shotBytes->data()), shotBytes->size()});
        Expect(picture && picture->width >= demo::kIconSize - 1 && picture->width <= demo::kIconSize &&
                   picture->height >= demo::kIconSize - 1 && picture->height <= demo::kIconSize,
               "the cut-out is not the icon's size");

        // Typing into the name edit must show up in the summary label as the name plus ".bmp".
        ClickControl(Control(kPictureNameEdit));
        TypeChars(kPictureName);
        Expect(WaitUntil([&] {
                   return WindowText(Control(kSummaryPictureLabel)) == std::string(kPictureName) + ".bmp";
               }),
               "the summary does not name the picture: " + Quoted(WindowText(Control(kSummaryPictureLabel))));
        // "保存图片" writes to PicturePath; the wait uses the same function, so both agree on the
        // desktop path.
        ClickControl(Control(kSavePictureButton));
        std::optional<std::string> saved;
        Expect(WaitUntil([&] { return (saved = ReadWholeFile(PicturePath())).has_value(); }),
               "\"保存图片\" wrote no " + PicturePath() + MessageBoxNote());
        // The bytes on the desktop must equal the overlay's file exactly, which proves the saved
        // picture is the cut-out itself.
        Expect(*saved == *shotBytes, "the saved picture is not the cut-out");

        ClickControl(Control(kSearchButton));
        // The icon's place relative to the outer corner: the client origin's offset inside the
        // frame plus the icon's client position.
        const int x = demoClient_.x - demoOuter_.left + demo::kIconLeft;
        const int y = demoClient_.y - demoOuter_.top + demo::kIconTop;
        // ImageSearchResultText(0, x, y) is the exact text the result box must show for this hit.
        const std::string expected = ImageSearchResultText(0, x, y);
        HWND result = Control(kPictureResultBox);
        Expect(WaitUntil([&] { return WindowText(result) == expected; }),
               "the search answered " + Quoted(WindowText(result)) + ", expected " + Quoted(expected));

        // The clipboard is emptied first, so a non-empty read proves "生成代码" wrote it.
        EmptyClipboardText();
        ClickControl(Control(kCodeButton));
        std::string line;
        Expect(WaitUntil([&] { return !(line = GetClipboardText(nullptr)).empty(); }),
               "\"生成代码\" put nothing on the clipboard" + MessageBoxNote());
        // The summary the generated code is expected to follow: the scheme's range text, the
        // picture file name and the remaining values as literals.
        const ImageSearchSummary summary{RangeToText(range_), std::string(kPictureName) + ".bmp", "101010",
                                         "0.9", "0"};
        const std::optional<std::string> wanted =
            GenerateImageSearchCode(ActiveFor(2), kPictureName, summary);
        Expect(wanted && line == *wanted,
               "the clipboard holds " + Quoted(line) + ", expected " + Quoted(wanted.value_or("")));
        std::printf("  %s\n", line.c_str());
        Shot("find");
    }

    void RenameVariables() {
        // OpenMenuItem finds "代码设置" in MenuItems() and walks to it with the keyboard.
        OpenMenuItem("代码设置");
        HWND dialog = nullptr;
        Expect(WaitUntil([&] {
                   return (dialog = FindProcessWindow(tesselProcess_.dwProcessId, kCodeSettingsClass)) !=
                          nullptr;
               }),
               "\"代码设置\" opened no window");
        // The dialog's controls need a moment before they take clicks.
        Sleep(300);
        const std::pair<const char*, const char*> renames[] = {
            {kAnjianObjectEdit, "dm2"}, {kAnjianReturnXEdit, "posX"}, {kAnjianReturnYEdit, "posY"}};
        for (const auto& [name, value] : renames) {
            // The control id comes from the same layout tables Tessel builds its dialog from.
            HWND edit =
                FindChildById(dialog, ControlIdOf(std::vector<ControlTable>{CodeSettingsControls()}, name));
            ClickControl(edit);
            // End and then Shift+Home select the whole line, so the typed text replaces it.
            PressKey(VK_END);
            PressKeyWith(VK_SHIFT, VK_HOME);
            TypeChars(value);
            // The edit must show exactly the new name; leftover characters fail here.
            Expect(WaitUntil([&] { return WindowText(edit) == value; }),
                   std::string(name) + " shows " + Quoted(WindowText(edit)) + " after typing " + value);
        }
        Shot("code-settings");
        ClickControl(FindChildById(
            dialog, ControlIdOf(std::vector<ControlTable>{CodeSettingsControls()}, kCodeSettingsSaveButton)));
        // The save answers with a "提示" box; AnswerMessageBox returns its text and clicks OK.
        const std::string message = AnswerMessageBox(tesselProcess_.dwProcessId);
        Expect(message == kSavedMessage, "saving said " + Quoted(message));
        // The dialog is closed with WM_CLOSE, and the wait confirms its handle is gone.
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        Expect(WaitUntil([&] { return !IsWindow(dialog); }), "the code settings window did not close");

        HWND tab = Control(kMainTab);
        // Tab 0 is the page "多点找色"; its centre is clicked as before.
        const RECT first = TabItemScreenRect(tesselProcess_.hProcess, tab, 0);
        ClickAt({(first.left + first.right) / 2, (first.top + first.bottom) / 2});
        Expect(WaitUntil([&] { return IsWindowVisible(Control(kPointGrid)) != FALSE; }),
               "the page \"多点找色\" did not open");
        // Item 1 is chosen; the copied line must contain all three new names.
        ChooseDialect(kDialectBox, 1);
        const std::string line = CopyRowCode();
        // Only the names are checked, not the whole line.
        Expect(line.find("dm2.FindMultiColor(") != std::string::npos &&
                   line.find("posX") != std::string::npos && line.find("posY") != std::string::npos,
               "the new names are not in " + Quoted(line));
        std::printf("  %s\n", line.c_str());
        Shot("renamed");
    }

    // Right-clicks a scheme row, chooses "匹配分析" with Enter and reads the
    // explorer; then a second row picks the four corners of a button's white
    // badge, which all three buttons show.
    void ExploreMatches() {
        // The tour's scheme is not unique: its border is two pixels thick and
        // the badge six wide, so it also matches a few pixels to the right
        // and below, and at 0.9 the badge point takes the light background
        // (19 from white) too. The explorer shows it; its first match is the
        // one "调试" found.
        HWND explorer = AnalyseRow(1);
        // The match explorer's first match is expected to be the point "调试" reported in
        // TestAndCopy.
        const std::string firstFound = Decimal(firstPoint_.x) + "," + Decimal(firstPoint_.y);
        // Figures still being computed say so.
        auto computed = [&](const char* label) {
            // A figure still being worked out contains kComputingText or kComputingMark; only a
            // figure with neither counts as done.
            const std::string text = ExplorerText(explorer, label);
            return text.find(kComputingText) == std::string::npos &&
                   text.find(kComputingMark) == std::string::npos;
        };
        // Waits for both the count and the timing, and for a count other than "匹配数：0".
        Expect(WaitUntil(
                   [&] {
                       return computed(kExplorerCountLabel) && computed(kExplorerTimingLabel) &&
                              ExplorerText(explorer, kExplorerCountLabel) != "匹配数：0";
                   },
                   10000),
               "the explorer counted nothing");
        HWND matches = FindChildById(
            explorer, ControlIdOf(std::vector<ControlTable>{ExplorerControls()}, kExplorerMatchGrid));
        // Column 1 of the match list's first row holds "x,y".
        const std::string firstListed = ListViewCell(tesselProcess_.hProcess, matches, 0, 1);
        Expect(firstListed == firstFound,
               "the first match listed is " + Quoted(firstListed) + ", not " + Quoted(firstFound));
        std::printf("  row 1: %s, %s, first %s\n", ExplorerText(explorer, kExplorerCountLabel).c_str(),
                    ExplorerText(explorer, kExplorerUniqueLabel).c_str(), firstListed.c_str());
        Shot("explorer");
        // It stands beside MainWindow, over the practice window: closed, so
        // that the next overlay freezes the buttons and not its picture.
        PostMessageW(explorer, WM_CLOSE, 0, 0);
        // Waits for the explorer to be gone before the next overlay opens, so the overlay freezes
        // the buttons rather than the explorer.
        Expect(WaitUntil([&] { return !IsWindow(explorer); }), "the explorer did not close");

        // Row 2 gets the same range as row 1, redrawn through the overlay from range_.
        ClickControl(Control(kNewButton));
        HWND grid = Control(kPointGrid);
        Expect(WaitUntil([&] { return ListViewCount(grid) == 2; }), "\"新建\" did not add row 2");
        ClickControl(Control(kRangeButton));
        HWND overlay = WaitForOverlay();
        // range_ is relative to the outer corner, so demoOuter_ is added back to get screen
        // points.
        DragPointer({demoOuter_.left + range_.left, demoOuter_.top + range_.top},
                    {demoOuter_.left + range_.right, demoOuter_.top + range_.bottom});
        Sleep(150);
        PressKey(VK_RETURN);
        Expect(WaitUntil([&] { return !IsWindow(overlay); }), "Enter did not close the overlay");
        Expect(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }), "MainWindow did not come back");
        ClickControl(Control(kPointsButton));
        overlay = WaitForOverlay();
        const demo::Button& green = demo::kButtons[1];
        // The badge's left edge in client coordinates: the button's right edge, less the badge's
        // right margin and its width.
        const int badgeLeft = green.left + green.width - demo::kBadgeRight - demo::kBadgeSize;
        const int badgeTop = green.top + demo::kBadgeTop;
        // The index of the badge's last pixel, so the corners sit at 0 and kBadgeSize - 1.
        const int last = demo::kBadgeSize - 1;
        // The badge's four corners, and the background just right of the
        // button and just above it: white corners alone also fit inside the
        // white strokes of the captions.
        const int rightOfButton = green.left + green.width + 2 - badgeLeft;
        // A negative offset from badgeTop that lands three rows above the button's top edge.
        const int aboveButton = green.top - 3 - badgeTop;
        // Six points: four badge corners, then the background right of the button and above it, so
        // the scheme matches only a badge on a button.
        for (POINT corner : {POINT{0, 0}, POINT{last, 0}, POINT{0, last}, POINT{last, last},
                             POINT{rightOfButton, 0}, POINT{0, aboveButton}}) {
            // Each point is approached from six right and four below, then clicked, as in
            // PickPoints.
            const POINT at = OnDemo(badgeLeft + corner.x, badgeTop + corner.y);
            MovePointer({at.x + 6, at.y + 4});
            MovePointer(at);
            Sleep(100);
            PressLeft(at);
            ReleaseLeft(at);
            Sleep(100);
        }
        PressKey(VK_RETURN);
        Expect(WaitUntil([&] { return !IsWindow(overlay); }), "Enter did not close the overlay");
        Expect(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }), "MainWindow did not come back");

        // AnalyseRow(2) opens the explorer on the new row.
        explorer = AnalyseRow(2);
        // At full similarity only the white badges match; below it the
        // light background comes near enough to white.
        TypeSimilarity(explorer, "1.00");
        // At 1.00, exactly one match per button's badge is expected, three in all.
        Expect(WaitUntil([&] { return ExplorerText(explorer, kExplorerCountLabel) == "匹配数：3"; }, 10000),
               "the explorer shows " + Quoted(ExplorerText(explorer, kExplorerCountLabel)) +
                   ", not \"匹配数：3\"");
        std::printf("  %s\n", ExplorerText(explorer, kExplorerCountLabel).c_str());
        Shot("explorer-three");
        PostMessageW(explorer, WM_CLOSE, 0, 0);
        Expect(WaitUntil([&] { return !IsWindow(explorer); }), "the explorer did not close");
    }

    // Right-clicks grid row `row` and chooses the context menu's first item.
    HWND AnalyseRow(int row) {
        // AnalyseRow right-clicks and takes the menu's first item.
        HWND grid = Control(kPointGrid);
        // Row r's middle is r and a half row heights below the grid's client top; for row 1 that
        // is 1.5 times kGridRowHeight. The x of 60 is 60 pixels into the row.
        POINT at{60, kGridRowHeight * row + kGridRowHeight / 2};
        ClientToScreen(grid, &at);
        MovePointer(at);
        Sleep(100);
        INPUT clicks[2] = {};
        // A right-button down and up sent in one SendInput call, at the pointer's current place.
        clicks[0].type = clicks[1].type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
        clicks[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
        SendInput(2, clicks, sizeof(INPUT));
        HWND menu = nullptr;
        Expect(WaitUntil([&] {
                   // "#32768" is the system class for popup menus; the menu must belong to Tessel.
                   return (menu = FindProcessWindow(tesselProcess_.dwProcessId, L"#32768")) != nullptr;
               }),
               "no context menu opened on row " + Decimal(row) + MessageBoxNote());
        // After a pause, one down arrow chooses the menu's first item and Enter takes it.
        Sleep(200);
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        HWND explorer = nullptr;
        Expect(WaitUntil(
                   [&] {
                       // The explorer is matched by class and caption, up to 10 s, since it starts
                       // its search as it opens.
                       explorer = FindProcessWindow(tesselProcess_.dwProcessId, L"TesselMatchExplorer",
                                                    kExplorerCaption);
                       return explorer != nullptr;
                   },
                   10000),
               "\"匹配分析\" did not open the explorer" + MessageBoxNote());
        return explorer;
    }

    // Clicks the similarity edit, selects all with Ctrl+A and types over it.
    static void TypeSimilarity(HWND explorer, std::string_view text) {
        HWND edit = FindChildById(
            explorer, ControlIdOf(std::vector<ControlTable>{ExplorerControls()}, kExplorerSimilarityEdit));
        ClickControl(edit);
        PressKeyWith(VK_CONTROL, 'A');
        TypeChars(text);
    }

    // Reads a control of the explorer by its table name; an unknown name gives whatever WindowText
    // returns for the handle FindChildById returns.
    static std::string ExplorerText(HWND explorer, std::string_view name) {
        return WindowText(
            FindChildById(explorer, ControlIdOf(std::vector<ControlTable>{ExplorerControls()}, name)));
    }

    void Close() {
        // Asks Tessel to close as a user does; it must end within 10 s.
        PostMessageW(main_, WM_CLOSE, 0, 0);
        Expect(WaitForSingleObject(tesselProcess_.hProcess, 10000) == WAIT_OBJECT_0, "Tessel did not end");
        // Starts at 1, so a failed GetExitCodeProcess also fails the check below.
        DWORD code = 1;
        GetExitCodeProcess(tesselProcess_.hProcess, &code);
        Expect(code == 0, "Tessel ended with code " + Decimal(code));
    }

    // ---- 字库 -----------------------------------------------------------------

    // The practice target's text look: the digits boxed through "文字" →
    // "框选文字", their ink clicked on the enlarged range, labelled and added;
    // 识别 then reads the number on the line below exactly.
    void MakeTextDictionary() {
        // The dictionary file used last: an empty one, so that 保存 needs no file box.
        const std::string dictFile = ToUtf8((work_ / L"数字.txt").wstring());
        // An empty dictionary file in the work folder.
        Expect(WriteWholeFileAtomic(dictFile, ""), "could not write " + dictFile);
        // Tessel's settings note this file as the last dictionary used, so "保存" writes to it
        // without asking for a file.
        Expect(SaveTextDictMemory(workFolder_, {dictFile, ""}),
               "could not note the dictionary in the settings");
        // Bound to the practice target again (the restart left Tessel
        // unbound): positions are the target's, and the component reads the
        // target even where the window 字库 covers it.
        SetWindowTextW(Control(kHandleBox), ToWide(Decimal(reinterpret_cast<INT_PTR>(demo_))).c_str());
        if (WindowText(Control(kBindButton)) != "解绑") ClickControl(Control(kBindButton));
        Expect(WaitUntil([&] { return WindowText(Control(kBindButton)) == "解绑"; }),
               "the bind button did not turn into \"解绑\"" + MessageBoxNote());
        // The practice target goes below the place the window 字库 will take,
        // wholly on the screen (the component draws the bound window's
        // content, which Wine leaves black for a window partly off it).
        SetWindowPos(demo_, HWND_TOP, kDemoTextAt.x, kDemoTextAt.y, 0, 0, SWP_NOSIZE);
        // A WM_CHAR is posted straight to the demo window's queue; it needs no keyboard focus. '1'
        // is posted back at the end of this step.
        PostMessageW(demo_, WM_CHAR, L'4', 0);
        Sleep(400);
        // The window has moved, so its rectangles are read again; every OnDemo below uses the new
        // place.
        GetWindowRect(demo_, &demoOuter_);
        demoClient_ = {0, 0};
        ClientToScreen(demo_, &demoClient_);

        // From "菜单", four presses of the right arrow reach "文字"; the down arrow and Enter take
        // "框选文字".
        OpenFirstMenu();
        for (int k = 0; k < 4; ++k) {  // 菜单 → 分析 → 方案库 → 代码 → 文字
            PressKey(VK_RIGHT);
            Sleep(150);
        }
        PressKey(VK_DOWN);  // "框选文字"
        Sleep(150);
        PressKey(VK_RETURN);
        HWND overlay = WaitForOverlay();
        // BoxOf gives the digits line's box in client coordinates.
        const demo::LineBox digits = demo::BoxOf(demo::kDigitsLine);
        // The drag runs from two pixels outside the top-left corner to one pixel outside the
        // bottom-right.
        DragPointer(OnDemo(digits.left - 2, digits.top - 2), OnDemo(digits.right + 1, digits.bottom + 1));
        Sleep(150);
        Shot("text-box");
        PressKey(VK_RETURN);
        Expect(WaitUntil([&] { return !IsWindow(overlay); }), "Enter did not close the overlay");
        HWND window = nullptr;
        Expect(WaitUntil([&] {
                   window = FindProcessWindow(tesselProcess_.dwProcessId, kTextDictClass);
                   return window != nullptr;
               }),
               "the window 字库 did not open" + MessageBoxNote());
        // At its smallest size in the top-left corner, above the practice text.
        SetWindowPos(window, HWND_TOP, 0, 0, 1, 1, 0);
        // The move to the top-left corner is requested at 1 by 1, and the window takes its
        // smallest size; the pause lets it settle before its client size is read.
        Sleep(300);
        // Finds a control of the 字库 window by its table name and fails the tour if it is missing.
        auto item = [&](const char* name) {
            HWND control =
                FindChildById(window, ControlIdOf(std::vector<ControlTable>{TextDictControls()}, name));
            Expect(control != nullptr, std::string("the window 字库 has no control ") + name);
            return control;
        };

        // The ink of "0" (row 0, column 1 of the glyph, inside the two-pixel
        // margin), where the window draws it: the picture room of its layout
        // at the zoom it opened with.
        RECT client{};
        // The picture room grows with the window: the room keeps the layout's right and bottom
        // margins measured from the client's actual edges.
        GetClientRect(window, &client);
        const RECT room{kTextViewRoom.left, kTextViewRoom.top,
                        client.right - (kTextDictClientWidth - kTextViewRoom.left - kTextViewRoom.width),
                        client.bottom - (kTextDictClientHeight - kTextViewRoom.top - kTextViewRoom.height)};
        // The dragged box is inclusive from left - 2 to right + 1, so it holds right - left + 4
        // pixels; the height works the same way.
        const int imageWidth = digits.right - digits.left + 4;
        const int imageHeight = digits.bottom - digits.top + 4;
        const int roomWidth = room.right - room.left;
        const int roomHeight = room.bottom - room.top;
        // The zoom and the placement come from the same layout functions the window uses, so the
        // computed point matches what it draws.
        const int zoom = FitZoom(roomWidth, roomHeight, imageWidth, imageHeight);
        const TextViewPlace place =
            PlaceTextViews(roomWidth, roomHeight, imageWidth, imageHeight, zoom, 0, 0);
        // Column 1 and row 0 of the glyph, inside the two-pixel margin, are image pixel 3,2. That
        // pixel's zoomed square starts at 3*zoom, 2*zoom, and adding zoom/2 hits its middle.
        POINT ink{room.left + place.originalLeft + 3 * zoom + zoom / 2,
                  room.top + place.originalTop + 2 * zoom + zoom / 2};
        ClientToScreen(window, &ink);
        ClickAt(ink);
        // The colour format edit must show exactly this text after the click on the ink.
        const std::string inkFormat = "1428A0-101010";
        Expect(WaitUntil([&] { return WindowText(item(kColourFormatEdit)) == inkFormat; }),
               "the click gave the format " + Quoted(WindowText(item(kColourFormatEdit))));

        ClickControl(item(kLabelsEdit));
        // One label per glyph; the list must then hold ten entries.
        TypeChars("0123456789");
        ClickControl(item(kAddToDictButton));
        Expect(WaitUntil([&] { return ListViewCount(item(kDictGrid)) == 10; }),
               "加入字库 did not add ten glyphs" + MessageBoxNote());
        ClickControl(item(kSaveDictButton));
        // The file label loses its '*' once the dictionary has been saved.
        Expect(WaitUntil([&] { return WindowText(item(kDictFileLabel)).find('*') == std::string::npos; }),
               "保存 did not save the dictionary" + MessageBoxNote());

        // Another number, on the line below, read through the component.
        const demo::LineBox number = demo::BoxOf(demo::kNumberLine);
        // The number line's box is widened the same way as the digits box.
        const POINT from = OnDemo(number.left - 2, number.top - 2);
        const POINT to = OnDemo(number.right + 1, number.bottom + 1);
        // The range text is "left,top,right,bottom", relative to the outer corner.
        const std::string range = Decimal(from.x - demoOuter_.left) + "," + Decimal(from.y - demoOuter_.top) +
                                  "," + Decimal(to.x - demoOuter_.left) + "," +
                                  Decimal(to.y - demoOuter_.top);
        SetWindowTextW(item(kTextRangeEdit), ToWide(range).c_str());
        // The range is captured before recognition, so the result comes from the line just set.
        ClickControl(item(kCaptureRangeButton));
        ClickControl(item(kRecogniseButton));
        // The result must start with "识别：802731" and a line break, so extra digits fail.
        Expect(WaitUntil([&] { return WindowText(item(kTextResultEdit)).rfind("识别：802731\r\n", 0) == 0; }),
               "识别 read " + Quoted(WindowText(item(kTextResultEdit))) + MessageBoxNote());
        // The log shows at most 60 bytes of the result.
        std::printf("  %s\n", WindowText(item(kTextResultEdit)).substr(0, 60).c_str());
        Shot("text-dict");

        // The 字库 window is closed before the demo gets its '1'.
        PostMessageW(window, WM_CLOSE, 0, 0);
        Expect(WaitUntil([&] { return !IsWindow(window); }),
               "the window 字库 did not close" + MessageBoxNote());
        PostMessageW(demo_, WM_CHAR, L'1', 0);
        Sleep(300);
    }

    // ---- The library ---------------------------------------------------------

    // Tessel keeps its library in the roaming application-data folder: the
    // tour starts with none and puts back what was there when it ends.
    void SetLibraryAside() {
        // The library's place is the roaming folder plus kDefaultLibraryFolder.
        PWSTR roaming = nullptr;
        Expect(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)),
               "no roaming folder");
        libraryFolder_ = fs::path(roaming) / kDefaultLibraryFolder;
        CoTaskMemFree(roaming);
        // Errors from exists and rename are ignored. If the rename fails, libraryAside_ is still
        // set, and PutLibraryBack later removes libraryFolder_ and tries the rename back.
        std::error_code ignored;
        if (fs::exists(libraryFolder_, ignored)) {
            libraryAside_ = libraryFolder_;
            // The aside name appends ".tour-" and the process id, so it differs between tours.
            libraryAside_ += L".tour-" + std::to_wstring(GetCurrentProcessId());
            fs::rename(libraryFolder_, libraryAside_, ignored);
        }
    }

    // Removes whatever the tour left and renames the kept folder back. Clearing libraryFolder_
    // makes a second call do nothing.
    void PutLibraryBack() {
        // Empty when SetLibraryAside never ran, so a tour that failed early touches no library.
        if (libraryFolder_.empty()) return;
        std::error_code ignored;
        fs::remove_all(libraryFolder_, ignored);
        if (!libraryAside_.empty()) fs::rename(libraryAside_, libraryFolder_, ignored);
        libraryFolder_.clear();
    }

    // Opens "方案库" with the keyboard from "菜单" (two menus on) and walks
    // down to the item.
    void OpenLibraryItem(std::string_view caption) {
        int index = -1;
        // Finds the caption's index in LibraryMenuItems(); when a caption appears twice, the last
        // wins.
        for (size_t k = 0; k < LibraryMenuItems().size(); ++k) {
            if (LibraryMenuItems()[k] == caption) index = static_cast<int>(k);
        }
        Expect(index >= 0, "the menu 方案库 has no item " + std::string(caption));
        OpenFirstMenu();
        // Two presses of the right arrow go from "菜单" past "分析" to "方案库", which opens with its
        // first item chosen, so `index` presses of the down arrow reach the item.
        PressKey(VK_RIGHT);
        Sleep(150);
        PressKey(VK_RIGHT);  // 方案库 opens with its first item chosen
        Sleep(200);
        for (int k = 0; k < index; ++k) PressKey(VK_DOWN);
        PressKey(VK_RETURN);
    }

    // "保存当前方案…": the name box offers `offered`; Enter alone saves.
    void SaveCurrent(const std::string& offered, std::string_view resultBox) {
        // Opens the name box; its edit must offer `offered` before Enter accepts it.
        OpenLibraryItem("保存当前方案…");
        HWND box = nullptr;
        Expect(
            WaitUntil([&] { return (box = FindProcessWindow(tesselProcess_.dwProcessId, kNameBoxClass)); }),
            "the name box did not open" + MessageBoxNote());
        Sleep(200);
        HWND edit =
            FindChildById(box, ControlIdOf(std::vector<ControlTable>{NameBoxControls()}, kNameBoxEdit));
        Expect(WindowText(edit) == offered, "the name box offers " + Quoted(WindowText(edit)));
        PressKey(VK_RETURN);
        Expect(WaitUntil([&] { return !IsWindow(box); }), "Enter did not close the name box");
        // The result box named by resultBox must then show "已保存到方案库：" followed by the name.
        const std::string saved = "已保存到方案库：" + offered;
        Expect(WaitUntil([&] { return WindowText(Control(resultBox)) == saved; }),
               "no saving was reported: " + Quoted(WindowText(Control(resultBox))) + MessageBoxNote());
    }

    void SaveAndRestart() {
        HWND grid = Control(kPointGrid);
        // Row 1's range and colours are kept, so LoadAndPaste can compare the loaded row with
        // them.
        savedRange_ = ListViewCell(tesselProcess_.hProcess, grid, 0, 1);
        savedColours_ = ListViewCell(tesselProcess_.hProcess, grid, 0, 2);
        // Saves the scheme as "方案1" from the page "多点找色" with its result box.
        SaveCurrent("方案1", kResultBox);
        // The icon cut out on the page "找图".
        HWND tab = Control(kMainTab);
        const RECT second = TabItemScreenRect(tesselProcess_.hProcess, tab, 1);
        ClickAt({(second.left + second.right) / 2, (second.top + second.bottom) / 2});
        Expect(WaitUntil([&] { return IsWindowVisible(Control(kScreenshotButton)) != FALSE; }),
               "the page \"找图\" did not open");
        // On "找图" the saved entry is the picture's name.
        SaveCurrent(kPictureName, kPictureResultBox);
        Shot("library-saved");

        // Close waits for a clean exit and checks the code. The old handles are then closed before
        // tesselProcess_ is overwritten, so Stop does not close them twice.
        Close();
        CloseHandle(tesselProcess_.hThread);
        CloseHandle(tesselProcess_.hProcess);
        // Started with the same work folder, so the saved settings carry over.
        tesselProcess_ = Launch(L"tessel.exe", workFolder_);
        Expect(WaitUntil(
                   [&] { return (main_ = FindProcessWindow(tesselProcess_.dwProcessId, kMainWindowClass)); },
                   20000),
               "Tessel's main window did not appear again");
        SetWindowPos(main_, HWND_TOP, kMainAt.x, kMainAt.y, 0, 0, SWP_NOSIZE);
        Sleep(500);
        // A new Tessel must show no rows even though the library holds them.
        Expect(ListViewCount(Control(kPointGrid)) == 0, "the new Tessel starts with rows");
    }

    void LoadAndPaste() {
        OpenLibraryItem("打开方案库");
        HWND library = nullptr;
        Expect(WaitUntil([&] {
                   return (library = FindProcessWindow(tesselProcess_.dwProcessId, kLibraryWindowClass));
               }),
               "the window 方案库 did not open");
        // One copy of the library's tables serves both lookups.
        const std::vector<ControlTable> tables{LibraryControls()};
        HWND list = FindChildById(library, ControlIdOf(tables, kLibraryGrid));
        HWND filter = FindChildById(library, ControlIdOf(tables, kLibraryFilterEdit));
        Sleep(300);
        // The two saved, and the rows Tessel kept when it closed.
        const int listed = ListViewCount(list);
        // At least three entries are expected: the two saves and the rows noted as "上次关闭时 1".
        Expect(listed >= 3, "the library lists " + Decimal(listed) + " entries");
        Expect(ListViewCell(tesselProcess_.hProcess, list, 0, 0) == "方案1" &&
                   ListViewCell(tesselProcess_.hProcess, list, 1, 0) == kPictureName &&
                   ListViewCell(tesselProcess_.hProcess, list, 2, 0) == "上次关闭时 1",
               "the library lists " + Quoted(ListViewCell(tesselProcess_.hProcess, list, 0, 0)) + ", " +
                   Quoted(ListViewCell(tesselProcess_.hProcess, list, 1, 0)) + ", ...");
        // The icon's entry, one down from the first, shows its picture.
        SetForegroundWindow(library);
        Sleep(200);
        // Moving down from the first entry selects the icon's entry, which shows its picture in
        // the screenshot.
        PressKey(VK_DOWN);
        Sleep(200);
        Shot("library");

        // Typing "方案1" into the filter must leave one entry.
        ClickControl(filter);
        TypeChars("方案1");
        Expect(WaitUntil([&] { return ListViewCount(list) == 1; }), "the filter did not narrow the list");
        // The first Enter moves to the list and the second loads the entry.
        PressKey(VK_RETURN);  // to the list
        Sleep(150);
        PressKey(VK_RETURN);  // loads
        HWND grid = Control(kPointGrid);
        Expect(WaitUntil([&] { return ListViewCount(grid) == 1; }),
               "the scheme was not loaded" + MessageBoxNote());
        // The loaded row must hold the range and colours kept before the restart.
        Expect(ListViewCell(tesselProcess_.hProcess, grid, 0, 1) == savedRange_ &&
                   ListViewCell(tesselProcess_.hProcess, grid, 0, 2) == savedColours_,
               "the loaded row holds " + Quoted(ListViewCell(tesselProcess_.hProcess, grid, 0, 2)) +
                   ", saved was " + Quoted(savedColours_));
        PostMessageW(library, WM_CLOSE, 0, 0);
        Expect(WaitUntil([&] { return !IsWindow(library); }), "the window 方案库 did not close");

        // The row's line, copied and pasted back, is a second row like it.
        EmptyClipboardText();
        ClickControl(RowButton("复制"));
        std::string line;
        Expect(WaitUntil([&] { return !(line = GetClipboardText(nullptr)).empty(); }),
               "\"复制\" put nothing on the clipboard" + MessageBoxNote());
        // "粘贴代码" reads the clipboard and must add row 2 with the same range and colours.
        OpenLibraryItem("粘贴代码");
        Expect(WaitUntil([&] { return ListViewCount(grid) == 2; }),
               "粘贴代码 made no row" + MessageBoxNote());
        Expect(ListViewCell(tesselProcess_.hProcess, grid, 1, 1) == savedRange_ &&
                   ListViewCell(tesselProcess_.hProcess, grid, 1, 2) == savedColours_,
               "the pasted row holds " + Quoted(ListViewCell(tesselProcess_.hProcess, grid, 1, 2)));
        std::printf("  pasted back: %s\n", line.c_str());
        Shot("library-paste");
    }

    // ---- Helpers -------------------------------------------------------------

    static PROCESS_INFORMATION Launch(const wchar_t* exe, const std::string& tempFolder) {
        // StartSiblingProgram starts the exe from this program's folder with the temporary folder
        // given; a null process handle ends the tour.
        const PROCESS_INFORMATION process = StartSiblingProgram(exe, tempFolder);
        Expect(process.hProcess != nullptr, "could not start " + ToUtf8(exe));
        return process;
    }

    // Ends both processes if still running, closes their handles, deletes the picture and work
    // folder, and puts the library back. It runs from the destructor.
    void Stop() {
        for (PROCESS_INFORMATION* process : {&tesselProcess_, &demoProcess_}) {
            // Skips a process that was never started or whose handles were already cleared.
            if (process->hProcess == nullptr) {
                continue;
            }
            // A zero wait tells whether the process still runs; only a running one is terminated,
            // then given up to 5 s to end.
            if (WaitForSingleObject(process->hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process->hProcess, 1);
                WaitForSingleObject(process->hProcess, 5000);
            }
            CloseHandle(process->hThread);
            CloseHandle(process->hProcess);
            *process = {};
        }
        // PicturePath depends on desktopFolder_, so the picture is deleted only once Start has
        // found the desktop.
        if (!desktopFolder_.empty()) {
            DeleteFileW(ToWide(PicturePath()).c_str());
        }
        if (!work_.empty()) {
            // Errors are ignored, so leftovers that cannot be removed do not stop the cleanup.
            std::error_code ignored;
            fs::remove_all(work_, ignored);
        }
        PutLibraryBack();
    }

    // ---- 智能取点 ------------------------------------------------------------

    // A box around the green button (the red and blue ones have its shape):
    // the points chosen fill row 1, "调试" finds them at the green button,
    // and the frame they were chosen on holds them there and nowhere else.
    void AutoScheme() {
        // Row 1 becomes the current row again (the match analysis left row 2
        // current).
        HWND grid = Control(kPointGrid);
        // Row 1's middle is 1.5 row heights below the grid's client top, as in AnalyseRow; the
        // click makes row 1 current again.
        POINT rowOne{60, kGridRowHeight + kGridRowHeight / 2};
        ClientToScreen(grid, &rowOne);
        ClickAt(rowOne);
        Sleep(300);
        // The frame the overlay will freeze: the demo window as it shows now.
        PixelBuffer frame;
        // The frame is read before the overlay opens, so the later searches use the same pixels
        // the overlay freezes.
        Expect(ReadScreenPixels({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, frame),
               "could not read the screen");
        OpenAutoSchemeItem();
        HWND overlay = WaitForOverlay();
        const demo::Button& green = demo::kButtons[1];
        // The box reaches three pixels above and left of the green button and two past its right
        // and bottom edges.
        const POINT boxStart = OnDemo(green.left - 3, green.top - 3);
        const POINT boxEnd = OnDemo(green.left + green.width + 2, green.top + green.height + 2);
        DragPointer(boxStart, boxEnd);
        Sleep(150);
        Shot("auto-scheme-box");
        PressKey(VK_RETURN);
        Expect(WaitUntil([&] { return !IsWindow(overlay); }), "Enter did not close the overlay");
        // "#32770" is the system dialog class; the result box with the caption "提示" is waited for
        // up to 10 s.
        Expect(
            WaitUntil(
                [&] { return FindProcessWindow(tesselProcess_.dwProcessId, L"#32770", "提示") != nullptr; },
                10000),
            "智能取点 showed no result box");
        Shot("auto-scheme");
        const std::string message = AnswerMessageBox(tesselProcess_.dwProcessId);
        std::printf("  %s\n", message.c_str());
        // The message must begin with "已智能选取" and report a uniqueness range starting "唯一区间：0.".
        Expect(message.rfind("已智能选取", 0) == 0 && message.find("唯一区间：0.") != std::string::npos,
               "智能取点 said " + Quoted(message));

        const std::string cell = ListViewCell(tesselProcess_.hProcess, Control(kPointGrid), 0, 2);
        // The colours must differ from the three points picked by hand.
        Expect(!cell.empty() && cell != colourList_, "row 1's colours did not change: " + Quoted(cell));
        std::printf("  colours %s\n", cell.c_str());
        // The cell is split at its first comma: the first colour, then the offsets list, which is
        // empty when there is no comma.
        const size_t comma = cell.find(',');
        const std::optional<MultiColourScheme> scheme = ParseMultiColour(
            cell.substr(0, comma), comma == std::string::npos ? "" : cell.substr(comma + 1), 0.9);
        Expect(scheme.has_value(), "row 1's colours do not parse: " + Quoted(cell));
        // range_ is relative to the outer corner; adding demoOuter_ gives screen coordinates for
        // the screen frame.
        const SearchRect range{range_.left + demoOuter_.left, range_.top + demoOuter_.top,
                               range_.right + demoOuter_.left, range_.bottom + demoOuter_.top};
        // Two searches with different last arguments must land on the same point; the tour takes
        // that agreement as a single match.
        const FoundPoint first = reference::FindMultiColour(frame.View(), range, *scheme, 0);
        const FoundPoint last = reference::FindMultiColour(frame.View(), range, *scheme, 3);
        Expect(first.found && first.x == last.x && first.y == last.y,
               "the scheme does not match exactly once in the range");
        // The match must lie inside the box dragged around the green button.
        Expect(first.x >= boxStart.x && first.x <= boxEnd.x && first.y >= boxStart.y && first.y <= boxEnd.y,
               "the scheme matches outside the green button");

        // The result box is cleared, so the wait below sees only the new report.
        SetWindowTextW(Control(kResultBox), L"");
        ClickControl(RowButton("调试"));
        HWND result = Control(kResultBox);
        const std::string found =
            "识别坐标：" + Decimal(first.x - demoOuter_.left) + "," + Decimal(first.y - demoOuter_.top);
        Expect(WaitUntil([&] { return WindowText(result).rfind("识别坐标：", 0) == 0; }),
               "\"调试\" showed no result: " + Quoted(WindowText(result)));
        Expect(WindowText(result).rfind(found + "\r\n", 0) == 0,
               "\"调试\" reported " + Quoted(WindowText(result)) + ", expected " + Quoted(found));
        Shot("auto-scheme-test");

        // The match analysis agrees: the chosen scheme matches once, and a
        // range of similarity keeps it so.
        HWND explorer = AnalyseRow(1);
        // The explorer must count exactly one match for the chosen scheme.
        Expect(WaitUntil([&] { return ExplorerText(explorer, kExplorerCountLabel) == "匹配数：1"; }, 10000),
               "the explorer shows " + Quoted(ExplorerText(explorer, kExplorerCountLabel)) +
                   ", not \"匹配数：1\"");
        const std::string unique = ExplorerText(explorer, kExplorerUniqueLabel);
        Expect(unique.rfind("唯一区间：0.", 0) == 0, "the explorer shows " + Quoted(unique));
        std::printf("  row 1: %s, %s\n", ExplorerText(explorer, kExplorerCountLabel).c_str(), unique.c_str());
        Shot("auto-scheme-explorer");
        PostMessageW(explorer, WM_CLOSE, 0, 0);
        Expect(WaitUntil([&] { return !IsWindow(explorer); }), "the explorer did not close");
    }

    // ---- 多图取点 ------------------------------------------------------------

    // The screens a script meets on the practice target, saved as files of
    // the whole window (so their pixels are at script coordinates).
    struct LookShot {
        // Name of the window picture saved in the work folder.
        const char* file;
        // The look shown before the picture is taken; ShowLook switches to it.
        demo::Look look;
        // Whether the green button is on that screen; it decides how the picture is marked and
        // what a search in it must find.
        bool showsTarget;
    };
    // The order matters: indices here are the rows of the explorer's set, and the live test walks
    // entries 1, 2, 0.
    static constexpr LookShot kLookShots[] = {
        {"normal.bmp", demo::Look::Normal, true},
        {"hover.bmp", demo::Look::Hovered, true},
        {"dialog.bmp", demo::Look::Dialog, false},
    };

    // The scheme 智能取点 chose fits the practice target as it was; a script
    // also meets the green button under the pointer (its face darker by 16)
    // and a message box that hides it behind a look-alike button. The three
    // screens go into the explorer's set, marked; "多图取点" makes row 1 find
    // the button at full similarity wherever it shows and nothing on the box.
    void LearnFromScreens() {
        std::vector<std::string> files;
        for (const LookShot& shot : kLookShots) {
            // Each look is shown and the whole window saved before the next.
            ShowLook(shot.look);
            files.push_back(SaveDemoWindow(shot.file));
        }
        // Back to the normal look, so the explorer's current frame shows the button.
        ShowLook(demo::Look::Normal);

        // At 0.9 every channel may differ by 26 and the darker button passes
        // anyway; at 1.0 it takes a tolerance.
        HWND similarity = Control(kSimilarityEdit);
        // End and then Shift+Home select the similarity edit's text, which is then typed over.
        ClickControl(similarity);
        PressKey(VK_END);
        PressKeyWith(VK_SHIFT, VK_HOME);
        TypeChars("1.0");
        Expect(WaitUntil([&] { return WindowText(similarity) == "1.0"; }),
               "编辑框_相似度 shows " + Quoted(WindowText(similarity)));
        // The colours before learning, compared later to show they changed.
        const std::string before = ListViewCell(tesselProcess_.hProcess, Control(kPointGrid), 0, 2);

        HWND explorer = AnalyseRow(1);
        // At 1.0, the scheme from 智能取点 must still match once on the current screen.
        Expect(WaitUntil([&] { return ExplorerText(explorer, kExplorerCountLabel) == "匹配数：1"; }, 10000),
               "at 1.0 the explorer shows " + Quoted(ExplorerText(explorer, kExplorerCountLabel)));
        HWND images = ExplorerChild(explorer, kExplorerImageGrid);
        for (size_t k = 0; k < files.size(); ++k) {
            AddImageFile(explorer, files[k]);
            // Each added file must raise the set's row count by one, so a file that was not taken
            // fails at once.
            Expect(WaitUntil([&] { return ListViewCount(images) == static_cast<int>(k) + 1; }),
                   "the set did not take " + files[k] + MessageBoxNote());
        }
        for (int k = 0; k < static_cast<int>(std::size(kLookShots)); ++k) {
            // Screens with the button are marked "目标在此"; the dialog screen is marked "目标不在".
            if (kLookShots[k].showsTarget) {
                MarkTargetHere(explorer, k);
            } else {
                SelectImage(images, k);
                ClickControl(ExplorerChild(explorer, kExplorerMarkAbsentButton));
                Expect(WaitUntil(
                           [&] { return ListViewCell(tesselProcess_.hProcess, images, k, 4) == "目标不在"; }),
                       "the dialog's screen was not marked \"目标不在\"" + MessageBoxNote());
            }
        }
        std::vector<std::string> outcomes;
        Expect(WaitUntil(
                   [&] {
                       outcomes = ImageOutcomes(images);
                       // Done when no outcome is empty or still carries kComputingMark.
                       return std::none_of(outcomes.begin(), outcomes.end(), [](const std::string& outcome) {
                           return outcome.empty() || outcome.find(kComputingMark) != std::string::npos;
                       });
                   },
                   10000),
               "the marked set was not searched");
        for (const std::string& outcome : outcomes) {
            std::printf("  before: %s\n", outcome.c_str());
        }
        Shot("learn-marked");

        ClickControl(ExplorerChild(explorer, kExplorerLearnButton));
        // Learning may take long; the box is given 60 s.
        const std::string message = AnswerMessageBox(tesselProcess_.dwProcessId, 60000);
        std::printf("  %s\n", message.c_str());
        // The message must start with this exact count of images, present and absent.
        Expect(message.rfind("已从 4 张图（3 张目标在此，1 张目标不在）选取 ", 0) == 0,
               "多图取点 said " + Quoted(message));
        const std::string colours = ListViewCell(tesselProcess_.hProcess, Control(kPointGrid), 0, 2);
        std::printf("  colours %s\n", colours.c_str());
        // The new colours must differ from before and contain '-', which the tour takes as the
        // sign of a tolerance.
        Expect(colours != before && colours.find('-') != std::string::npos,
               "row 1's colours carry no tolerance: " + Quoted(colours));

        // Searched as a script does, in the files themselves.
        const std::optional<std::vector<SchemePoint>> points = PointsOfColourList(colours);
        Expect(points.has_value(), "row 1's colours do not parse: " + Quoted(colours));
        // The scheme is rebuilt at similarity 1.0 from the row's points.
        const std::optional<MultiColourScheme> scheme = SchemeOfPoints(*points, 1.0);
        Expect(scheme.has_value(), "row 1's points make no scheme");
        // Kept relative to the outer corner, since the files hold the whole window.
        const SearchRect range{range_.left, range_.top, range_.right, range_.bottom};
        for (size_t k = 0; k < files.size(); ++k) {
            const std::optional<std::string> bytes = ReadWholeFile(files[k]);
            const auto picture =
                bytes ? ReadBitmap({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()})
                      : std::nullopt;
            Expect(picture.has_value(), "could not read back " + files[k]);
            // The last argument is 0, as for the first search in AutoScheme.
            const FoundPoint found = reference::FindMultiColour(ViewOf(*picture), range, *scheme, 0);
            if (kLookShots[k].showsTarget) {
                Expect(found.found && OnGreenButton(found.x, found.y),
                       std::string(kLookShots[k].file) + ": the learned scheme finds " +
                           (found.found ? Decimal(found.x) + "," + Decimal(found.y) : "nothing"));
            } else {
                // On the dialog screen the scheme must find nothing.
                Expect(!found.found, std::string(kLookShots[k].file) + ": the learned scheme finds " +
                                         Decimal(found.x) + "," + Decimal(found.y));
            }
        }
        // The explorer's set agrees.
        const char* const wanted[] = {"√ 在标记处找到", "√ 在标记处找到", "√ 未找到"};
        // std::equal with four iterators also needs the counts to match, so exactly three outcomes
        // are accepted.
        Expect(
            WaitUntil(
                [&] {
                    outcomes = ImageOutcomes(images);
                    return std::equal(outcomes.begin(), outcomes.end(), std::begin(wanted), std::end(wanted));
                },
                10000),
            "the explorer's set shows " + Quoted(ListViewCell(tesselProcess_.hProcess, images, 0, 5)) + ", " +
                Quoted(ListViewCell(tesselProcess_.hProcess, images, 1, 5)) + ", " +
                Quoted(ListViewCell(tesselProcess_.hProcess, images, 2, 5)));
        Shot("learned");

        // Every point against every image, beside the main window.
        ClickControl(ExplorerChild(explorer, kExplorerPointTableButton));
        HWND table = nullptr;
        Expect(WaitUntil([&] {
                   return (table = FindProcessWindow(tesselProcess_.dwProcessId, L"TesselPointTable",
                                                     kPointTableCaption)) != nullptr;
               }),
               "\"点与图对照\" opened no window" + MessageBoxNote());
        // Moved to kPointTableAt for its screenshot.
        SetWindowPos(table, HWND_TOP, kPointTableAt.x, kPointTableAt.y, 0, 0, SWP_NOSIZE);
        HWND grid = FindWindowExW(table, nullptr, WC_LISTVIEWW, nullptr);
        Expect(grid != nullptr, "the window 点与图对照 has no table");
        // One table row per point of the learned scheme.
        Expect(WaitUntil([&] { return ListViewCount(grid) == static_cast<int>(points->size()); }),
               "the table lists " + Decimal(ListViewCount(grid)) + " points, the row has " +
                   Decimal(points->size()));
        // Columns: point, offset, colour, tolerance, then the current frame
        // and the three files; every point holds on the screens with the button.
        for (int r = 0; r < static_cast<int>(points->size()); ++r) {
            // Columns 4, 5 and 6 are the current frame, normal.bmp and hover.bmp; column 7, the
            // dialog file, is not checked.
            for (int c : {4, 5, 6}) {
                const std::string cell = ListViewCell(tesselProcess_.hProcess, grid, r, c);
                Expect(cell.rfind("√", 0) == 0,
                       "point " + Decimal(r + 1) + " shows " + Quoted(cell) + " in column " + Decimal(c + 1));
            }
        }
        Sleep(300);
        Shot("point-table");
        PostMessageW(table, WM_CLOSE, 0, 0);
        Expect(WaitUntil([&] { return !IsWindow(table); }), "the window 点与图对照 did not close");
        PostMessageW(explorer, WM_CLOSE, 0, 0);
        Expect(WaitUntil([&] { return !IsWindow(explorer); }), "the explorer did not close");

        // And live: "调试" on the window in each look.
        for (const LookShot& shot : {kLookShots[1], kLookShots[2], kLookShots[0]}) {
            ShowLook(shot.look);
            const std::string report = TestRowOne();
            std::printf("  %s: %s\n", shot.file, report.substr(0, report.find("\r\n")).c_str());
            int x = -1, y = -1;
            // The numbers are read after the "识别坐标：" prefix, skipping its UTF-8 byte length. When
            // nothing parses, x and y stay at -1, which is what the message-box look must give.
            std::sscanf(report.c_str() + std::string_view("识别坐标：").size(), "%d,%d", &x, &y);
            if (shot.showsTarget) {
                Expect(OnGreenButton(x, y),
                       "\"调试\" on the " + std::string(shot.file) + " look reported " + Quoted(report));
            } else {
                Expect(x == -1 && y == -1, "\"调试\" on the message box reported " + Quoted(report));
            }
            // Only the changed looks get a screenshot.
            if (shot.look != demo::Look::Normal) {
                Shot(std::string("learned-test-") +
                     std::string(shot.file).substr(0, std::string(shot.file).find('.')));
            }
        }
    }

    // Switches the practice target to `look` with its key, as a user does,
    // and waits until it shows.
    void ShowLook(demo::Look look) {
        // A click on its title bar gives it the keyboard (once: two would
        // be a double-click).
        if (GetForegroundWindow() != demo_) {
            // 160 pixels in from the window's left edge and halfway between its outer top and
            // client top, which is on the title bar.
            ClickAt({demoOuter_.left + 160, (demoOuter_.top + demoClient_.y) / 2});
            Expect(WaitUntil([&] { return GetForegroundWindow() == demo_; }),
                   "a click on its title bar did not bring the practice target forward");
            Sleep(100);
        }
        // Each look's key is '1' plus the look's enumerator value; the failure message numbers
        // looks the same way.
        PressKey(static_cast<WORD>('1' + static_cast<int>(look)));
        const demo::Button& green = demo::kButtons[demo::kHoveredButton];
        const demo::Point fill = demo::SchemePoint(green, 1);
        POINT probe = OnDemo(fill.x, fill.y);
        // When hovered, the fill point must show the fill darkened by kHoverShade; otherwise it
        // shows the plain fill.
        COLORREF wanted =
            look == demo::Look::Hovered ? demo::Darker(green.fill, demo::kHoverShade) : green.fill;
        if (look == demo::Look::Dialog) {
            // For the dialog look, a pixel four in from the dialog's left and four below its title
            // bar must show kDialogBody.
            probe = OnDemo(demo::kDialogLeft + 4, demo::kDialogTop + demo::kDialogTitleHeight + 4);
            wanted = demo::kDialogBody;
        }
        Expect(WaitUntil([&] {
                   // The pixel is read from the screen DC on every poll, and the DC is released
                   // each time.
                   HDC screen = GetDC(nullptr);
                   const COLORREF shown = GetPixel(screen, probe.x, probe.y);
                   ReleaseDC(nullptr, screen);
                   return shown == wanted;
               }),
               "the practice target did not switch to look " + Decimal(static_cast<int>(look) + 1));
    }

    // The practice window as it shows, saved in the work folder; its path.
    std::string SaveDemoWindow(const char* name) {
        PixelBuffer pixels;
        // The window's outer rectangle, so the file's pixels sit at script coordinates.
        Expect(ReadScreenPixels(demoOuter_, pixels), "could not read the practice window");
        const std::string path = ToUtf8((work_ / name).wstring());
        // The rectangle is inclusive, from 0,0 to width - 1, height - 1.
        Expect(SaveBitmap24(path, pixels.View(), {0, 0, pixels.width - 1, pixels.height - 1}),
               "could not save " + path);
        return path;
    }

    // Whether a script position lies on the green button (or within the
    // few pixels around it a marked box reaches).
    bool OnGreenButton(int x, int y) const {
        const demo::Button& green = demo::kButtons[demo::kHoveredButton];
        // The button's left edge relative to the outer corner: the client origin's offset plus the
        // button's client position.
        const int left = demoClient_.x - demoOuter_.left + green.left;
        const int top = demoClient_.y - demoOuter_.top + green.top;
        constexpr int kAround = 3;
        // Half-open on the right and bottom: with kAround 3, x may run from left - 3 up to left +
        // width + 2.
        return x >= left - kAround && x < left + green.width + kAround && y >= top - kAround &&
               y < top + green.height + kAround;
    }

    // "添加截图" → "图片文件…", the file's path typed into the open dialog.
    void AddImageFile(HWND explorer, const std::string& path) {
        // The "添加截图" menu is walked with two presses of the down arrow to "图片文件…".
        ClickControl(ExplorerChild(explorer, kExplorerAddButton));
        Expect(WaitUntil([&] { return FindProcessWindow(tesselProcess_.dwProcessId, L"#32768") != nullptr; }),
               "\"添加截图\" opened no menu");
        Sleep(200);
        PressKey(VK_DOWN);
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        HWND dialog = nullptr;
        Expect(WaitUntil(
                   [&] {
                       // Any "#32770" window of Tessel is taken as the file dialog, waited for up
                       // to 15 s.
                       return (dialog = FindProcessWindow(tesselProcess_.dwProcessId, L"#32770")) != nullptr;
                   },
                   15000),
               "\"图片文件…\" opened no file dialog");
        // It opens with the keyboard in its file name box.
        HWND name = nullptr;
        Expect(WaitUntil([&] {
                   // The focused window of the dialog's thread must be an "Edit" control before
                   // typing starts.
                   GUITHREADINFO focus{sizeof(focus)};
                   if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &focus))
                       name = focus.hwndFocus;
                   wchar_t kind[16] = {};
                   return name != nullptr && GetClassNameW(name, kind, 16) && lstrcmpiW(kind, L"Edit") == 0;
               }),
               "the file dialog's file name box has not got the keyboard");
        Sleep(200);
        TypeChars(path);
        // The box must show the whole path before Enter is pressed.
        Expect(WaitUntil([&] { return WindowText(name) == path; }),
               "the file name box shows " + Quoted(WindowText(name)));
        PressKey(VK_RETURN);
        // The dialog counts as closed once it is destroyed or hidden.
        Expect(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }),
               "the file dialog did not close on " + path);
    }

    // Clicks image `row` of the explorer's set (on its name).
    void SelectImage(HWND images, int row) {
        const RECT item = ListViewItemScreenRect(tesselProcess_.hProcess, images, row);
        // Clicked 40 pixels in from the row's left, on its name, at mid-height.
        ClickAt({item.left + 40, (item.top + item.bottom) / 2});
        Expect(WaitUntil([&] {
                   DWORD_PTR selected = 0;
                   // LVM_GETNEXTITEM from -1 with LVNI_SELECTED gives the first selected row; the
                   // timeout guards against a hung list view.
                   SendMessageTimeoutW(images, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED,
                                       SMTO_ABORTIFHUNG, 5000, &selected);
                   return static_cast<int>(selected) == row;
               }),
               "image " + Decimal(row + 1) + " of the set was not selected");
    }

    // "目标在此" on image `row`: the match the list shows when it is on the
    // green button, otherwise a box drawn around the button on the image.
    void MarkTargetHere(HWND explorer, int row) {
        HWND images = ExplorerChild(explorer, kExplorerImageGrid);
        // The image's first match, once its file is read.
        std::string first;
        Expect(WaitUntil(
                   [&] {
                       // Column 2 holds the first match; column 1 holds the count, which must show
                       // neither kReadingText nor kComputingMark.
                       first = ListViewCell(tesselProcess_.hProcess, images, row, 2);
                       const std::string count = ListViewCell(tesselProcess_.hProcess, images, row, 1);
                       return !count.empty() && count.find(kReadingText) == std::string::npos &&
                              count.find(kComputingMark) == std::string::npos &&
                              first.find(kComputingMark) == std::string::npos;
                   },
                   10000),
               "image " + Decimal(row + 1) + " of the set was not searched");
        int x = -1, y = -1;
        // True only when the first match parses as "x,y" and lies on the green button.
        const bool shownOnButton = std::sscanf(first.c_str(), "%d,%d", &x, &y) == 2 && OnGreenButton(x, y);
        SelectImage(images, row);
        ClickControl(ExplorerChild(explorer, kExplorerMarkHereButton));
        const DWORD pid = tesselProcess_.dwProcessId;
        HWND menu = nullptr;
        HWND marker = nullptr;
        Expect(WaitUntil([&] {
                   menu = FindProcessWindow(pid, L"#32768");
                   marker = FindProcessWindow(pid, L"TesselBoxMarker");
                   return menu != nullptr || marker != nullptr;
               }),
               "\"目标在此\" offered neither the match shown nor a box" + MessageBoxNote());
        // With a menu, one down arrow takes "采用显示的首个匹配", two take "在图上框出目标…". The second needs the
        // box window.
        if (menu != nullptr) {
            // "采用显示的首个匹配", or "在图上框出目标…" below it.
            Sleep(200);
            PressKey(VK_DOWN);
            if (!shownOnButton) PressKey(VK_DOWN);
            PressKey(VK_RETURN);
            if (!shownOnButton) {
                Expect(WaitUntil(
                           [&] { return (marker = FindProcessWindow(pid, L"TesselBoxMarker")) != nullptr; }),
                       "\"在图上框出目标…\" opened no window");
            }
        }
        // A box marker that opened directly, or through the menu, is drawn in.
        if (marker != nullptr) DrawBoxAroundGreenButton(marker);
        std::string mark;
        Expect(WaitUntil([&] {
                   mark = ListViewCell(tesselProcess_.hProcess, images, row, 4);
                   // Column 4 must begin "目标在此 ".
                   return mark.rfind("目标在此 ", 0) == 0;
               }),
               "image " + Decimal(row + 1) + " was not marked \"目标在此\": " + Quoted(mark));
        std::printf("  %s: %s\n", kLookShots[row].file, mark.c_str());
    }

    // In "框出目标": a box two pixels around the green button on the image,
    // which the window fits into its room, then "确定".
    void DrawBoxAroundGreenButton(HWND marker) {
        Sleep(300);
        const double width = demoOuter_.right - demoOuter_.left;
        const double height = demoOuter_.bottom - demoOuter_.top;
        // The image is scaled to fit the room, never more than 2.0. If the window were 600 wide
        // and the room 480, scale would be 0.8 unless the height needed less.
        const double scale = std::min({kBoxMarkerImageWidth / width, kBoxMarkerImageHeight / height, 2.0});
        POINT origin{kBoxMarkerImageLeft, kBoxMarkerImageTop};
        ClientToScreen(marker, &origin);
        auto onImage = [&](int x, int y) {
            // Adding 0.5 aims at a pixel's middle: at scale 2, image pixel 10 maps to 21, inside
            // its doubled pixels 20 and 21.
            return POINT{origin.x + static_cast<int>((x + 0.5) * scale),
                         origin.y + static_cast<int>((y + 0.5) * scale)};
        };
        const demo::Button& green = demo::kButtons[demo::kHoveredButton];
        const int left = demoClient_.x - demoOuter_.left + green.left - 2;
        const int top = demoClient_.y - demoOuter_.top + green.top - 2;
        // The box spans from two pixels before the button to two after: left + width + 3 is
        // green.left + width + 1.
        DragPointer(onImage(left, top), onImage(left + green.width + 3, top + green.height + 3));
        Sleep(200);
        Shot("box-marker");
        // The "确定" button is found by its caption; the first found is clicked.
        const std::vector<HWND> ok = FindChildrenByCaption(marker, L"Button", "确定");
        Expect(!ok.empty(), "框出目标 has no button 确定");
        ClickControl(ok.front());
        Expect(WaitUntil([&] { return !IsWindow(marker); }),
               "框出目标 did not close on 确定" + MessageBoxNote());
    }

    // The set's "结果" column as it shows.
    std::vector<std::string> ImageOutcomes(HWND images) const {
        std::vector<std::string> outcomes;
        // Reads column 5, "结果", for each row present now.
        for (int k = 0; k < ListViewCount(images); ++k) {
            outcomes.push_back(ListViewCell(tesselProcess_.hProcess, images, k, 5));
        }
        return outcomes;
    }

    // Row 1's "调试": the report once it is there.
    std::string TestRowOne() {
        HWND result = Control(kResultBox);
        // Cleared first, so the wait sees only the new report.
        SetWindowTextW(result, L"");
        ClickControl(RowButton("调试"));
        Expect(WaitUntil([&] { return WindowText(result).rfind("识别坐标：", 0) == 0; }),
               "\"调试\" showed no result: " + Quoted(WindowText(result)) + MessageBoxNote());
        return WindowText(result);
    }

    static HWND ExplorerChild(HWND explorer, std::string_view name) {
        // Looks up an explorer control by table name, like ExplorerText.
        return FindChildById(explorer, ControlIdOf(std::vector<ControlTable>{ExplorerControls()}, name));
    }

    // Opens the menu "分析" with the keyboard from "菜单" (the menu after it)
    // and walks down to its second item, "智能取点".
    void OpenAutoSchemeItem() {
        OpenFirstMenu();
        // One press of the right arrow moves from "菜单" to "分析", whose first item is chosen; one
        // down arrow reaches "智能取点".
        PressKey(VK_RIGHT);  // 分析 opens with its first item chosen
        Sleep(200);
        PressKey(VK_DOWN);
        Sleep(200);
        Shot("auto-scheme-menu");
        PressKey(VK_RETURN);
    }

    // The desktop path from Start plus the picture's name and ".bmp".
    std::string PicturePath() const { return desktopFolder_ + kPictureName + ".bmp"; }

    std::string ShotPath(const std::string& name) const {
        char prefix[8];
        // The prefix is the step number in two digits and a dash, e.g. "07-"; eight bytes hold it
        // with its terminator.
        std::snprintf(prefix, sizeof(prefix), "%02d-", stepNumber_);
        return ToUtf8((shots_ / ToWide(prefix + name + ".bmp")).wstring());
    }

    void Shot(const std::string& name) {
        // A short pause, so the last input has been drawn.
        Sleep(150);
        Expect(SaveScreenBitmap(ShotPath(name)), "could not save the screenshot " + name);
    }

    POINT OnDemo(int clientX, int clientY) const {
        // Client coordinates of the demo to screen coordinates, through demoClient_ as last read.
        return {demoClient_.x + clientX, demoClient_.y + clientY};
    }

    HWND Control(std::string_view name) const {
        // The control id comes from MainWindowTables(); a missing control ends the tour with its
        // name.
        HWND control = FindChildById(main_, ControlIdOf(MainWindowTables(), name));
        Expect(control != nullptr, "MainWindow has no control " + std::string(name));
        return control;
    }

    // Row 1's button of that caption: the topmost of those over the grid
    // (the range's own "复制" stands above it).
    HWND RowButton(std::string_view caption) const {
        RECT grid{};
        GetWindowRect(Control(kPointGrid), &grid);
        HWND topmost = nullptr;
        LONG top = 0;
        for (HWND button : FindChildrenByCaption(main_, L"Button", caption)) {
            RECT r{};
            GetWindowRect(button, &r);
            // Buttons above the grid's top are skipped; of the rest, the one with the smallest top
            // wins.
            if (r.top < grid.top) {
                continue;
            }
            if (topmost == nullptr || r.top < top) {
                topmost = button;
                top = r.top;
            }
        }
        return topmost;
    }

    HWND WaitForOverlay() const {
        HWND overlay = nullptr;
        Expect(WaitUntil([&] {
                   overlay = FindProcessWindow(tesselProcess_.dwProcessId, kCaptureOverlayClass);
                   return overlay != nullptr;
               }),
               "the capture overlay did not open");
        // It takes its frozen copy of the screen as it opens.
        Sleep(500);
        return overlay;
    }

    // " (message box: ...)" when Tessel shows one, so a failure says why.
    std::string MessageBoxNote() const {
        HWND box = FindProcessWindow(tesselProcess_.dwProcessId, L"#32770", "提示");
        // The message box's text is read from its dialog item 0xFFFF and quoted; without a box the
        // note is empty.
        return box ? " (message box: " + Quoted(WindowText(GetDlgItem(box, 0xFFFF))) + ")" : "";
    }

    // The code settings of a dialect as Tessel saved them.
    ActiveCodeSettings ActiveFor(int dialect) const {
        ActiveCodeSettings active;
        // Dialect `dialect`'s settings are read from the settings file in the work folder.
        SelectDialectFrom(ReadSettingsFile(workFolder_), dialect, active);
        return active;
    }

    // Opens the combo box's list with a click and walks to the item with
    // the arrow keys, as a user does.
    void ChooseDialect(std::string_view comboName, int index) {
        HWND combo = Control(comboName);
        // The current item decides how many arrow presses are needed: from 0 to 2, two presses of
        // the down arrow.
        const int current = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        // Already chosen: no click, so no list is left open.
        if (current == index) {
            return;
        }
        ClickControl(combo);
        Sleep(200);
        for (int k = current; k < index; ++k) {
            PressKey(VK_DOWN);
        }
        for (int k = current; k > index; --k) {
            PressKey(VK_UP);
        }
        PressKey(VK_RETURN);
        // The wait confirms the selection before later steps rely on it.
        Expect(WaitUntil([&] { return SendMessageW(combo, CB_GETCURSEL, 0, 0) == index; }),
               std::string(comboName) + " did not select item " + Decimal(index));
        Sleep(100);
    }

    // Clicks row 1's "复制" and returns the clipboard, checked against the
    // line the chosen dialect's saved settings give.
    std::string CopyRowCode() {
        HWND combo = Control(kDialectBox);
        // The selected item decides the expected settings.
        const int dialect = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        EmptyClipboardText();
        ClickControl(RowButton("复制"));
        std::string line;
        Expect(WaitUntil([&] { return !(line = GetClipboardText(nullptr)).empty(); }),
               "\"复制\" put nothing on the clipboard" + MessageBoxNote());
        ActiveCodeSettings active = ActiveFor(dialect);
        // Items from 3 on are the author's languages: the dialect is cleared, the language is
        // applied and clickWhenFound is taken from dialect 2.
        if (dialect >= 3) {
            // One of the author's languages; {CLICK} stays 乐玩's.
            active.dialect.clear();
            const std::vector<CodeLanguage> languages = Languages();
            Expect(dialect - 3 < static_cast<int>(languages.size()),
                   "no language at item " + Decimal(dialect));
            const bool click = ActiveFor(2).clickWhenFound;
            SelectLanguage(languages[dialect - 3], active);
            active.clickWhenFound = click;
        }
        const std::optional<std::string> wanted =
            GenerateSchemeCode(active, RangeToText(range_), colourList_, "0.9", "0");
        Expect(wanted && line == *wanted,
               "the clipboard holds " + Quoted(line) + ", expected " + Quoted(wanted.value_or("")));
        return line;
    }

    // Clicks "菜单", the menu bar's first menu, open.
    void OpenFirstMenu() {
        RECT outer;
        GetWindowRect(main_, &outer);
        POINT client{0, 0};
        ClientToScreen(main_, &client);
        // 24 pixels in from the window's left and half a menu bar height above the client top,
        // which is on the first menu.
        ClickAt({outer.left + 24, client.y - GetSystemMetrics(SM_CYMENU) / 2});
        Sleep(300);
    }

    // Clicks the menu bar's "菜单" and walks down to the item.
    void OpenMenuItem(std::string_view caption) {
        int index = -1;
        // The last matching index wins; a missing caption ends the tour.
        for (size_t k = 0; k < MenuItems().size(); ++k) {
            if (MenuItems()[k] == caption) {
                index = static_cast<int>(k);
            }
        }
        Expect(index >= 0, "the menu has no item " + std::string(caption));
        OpenFirstMenu();
        // Index + 1 presses of the down arrow, so index 0 takes one press.
        for (int k = 0; k <= index; ++k) {
            PressKey(VK_DOWN);
        }
        PressKey(VK_RETURN);
    }

    // COLORREF keeps red in its low byte, so 0x00FF8000 gives "0080FF".
    static std::string RgbText(uint32_t colorref) {
        char text[8];
        std::snprintf(text, sizeof(text), "%02X%02X%02X", colorref & 0xFF, (colorref >> 8) & 0xFF,
                      (colorref >> 16) & 0xFF);
        return text;
    }

    // The folder for step screenshots, from the command line.
    fs::path shots_;
    // The work folder; removed by Stop.
    fs::path work_;
    // The work folder in UTF-8 with a trailing backslash, as Tessel gets it.
    std::string workFolder_;
    std::string desktopFolder_;
    // The demo's process; its handles are closed in Stop.
    PROCESS_INFORMATION demoProcess_{};
    // Tessel's process; replaced after the restart.
    PROCESS_INFORMATION tesselProcess_{};
    HWND demo_ = nullptr;
    HWND main_ = nullptr;
    // The demo's outer rectangle: the origin of every range and script point.
    RECT demoOuter_{};
    POINT demoClient_{};
    // Row 1's range, relative to demoOuter_'s corner.
    SearchRange range_{};
    // Row 1's colours from PickPoints, in the grid's format.
    std::string colourList_;
    std::string savedRange_;
    std::string savedColours_;
    fs::path libraryFolder_;
    fs::path libraryAside_;
    // The first picked point relative to the outer corner.
    POINT firstPoint_{};
    // Counts steps for logs and screenshot names.
    int stepNumber_ = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Exactly one argument, the screenshot folder; otherwise code 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessel_tour <screenshot folder>\n");
        return 2;
    }
    const fs::path shots = argv[1];
    std::error_code ignored;
    // Errors are ignored; a failed shot save then fails the first step.
    fs::create_directories(shots, ignored);
    // COM is set up in a single-threaded apartment before the tour runs.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Tour tour(shots);
    return tour.Run();
}
