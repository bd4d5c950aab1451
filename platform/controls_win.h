// Creates a window's controls from its tables and finds them again by name.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control_table.h"
#include "platform/scoped_win.h"
#include "platform/window_placement.h"

// Controls are children of the window, except those on a tab page: each page
// is a window over its tab control's display area that holds the page's
// controls and passes their notifications on to the window, so handlers see
// every control alike. Page coordinates in the tables are the tab control's.
//
// Tables are written at 96 DPI. The builder scales every place and size, and
// the font it is given, to the DPI of the window it builds in, and scales
// them again when that window's top-level window moves to a monitor with
// another scale (WindowBase passes WM_DPICHANGED on through
// RescaleControlSets), so no window scales anything of its own.
class ControlSet {
public:
    ControlSet() = default;
    ControlSet(const ControlSet&) = delete;
    ControlSet& operator=(const ControlSet&) = delete;
    ~ControlSet();

    struct Entry {
        std::string name;
        HWND hwnd = nullptr;
        int id = 0;
        ControlKind kind = ControlKind::Label;
        std::string page;  // tab page caption the control belongs to, or empty
        std::string tab;   // name of that page's tab control
    };

    // Creates the controls of `tables` in `parent`. Control ids start at
    // `firstId` and follow table order. `font` is the 96-DPI font (the
    // caller keeps it); at another DPI the controls get a scaled copy.
    void Build(HWND parent, std::vector<ControlTable> tables, HFONT font, int firstId = kFirstControlId);

    // Controls with a follow rule in `layout` move and grow with the client
    // area of the window the set is built in (platform/window_placement.h);
    // the rules stay in force through every rescale. Call before Build.
    void SetLayout(const ResizableLayout& layout) { layout_ = layout; }
    // Places the controls again for that client area as it is now: the
    // window's WM_SIZE.
    void FollowClientSize();

    // Places and sizes every control for `dpi` and gives them the font at
    // that size.
    void Rescale(int dpi);
    int Dpi() const { return dpi_; }
    // The font the controls carry now.
    HFONT Font() const { return scaledFont_ ? scaledFont_.Get() : designFont_; }
    // A control's rectangle from the tables, scaled to the current DPI, in
    // the coordinates of the window the set was built in.
    ControlRect PlaceOf(std::string_view name) const;

    // The control of that name; a name the tables do not hold stops every
    // build but the shipped one (platform/check.h), naming the name.
    HWND Find(std::string_view name) const;
    // The entry of that name, or nullptr: for lookups that may miss.
    const Entry* FindEntry(std::string_view name) const;
    const Entry* FindById(int id) const;
    const Entry* FindByHwnd(HWND hwnd) const;
    const std::vector<Entry>& Entries() const { return entries_; }
    const std::vector<ControlTable>& Tables() const { return tables_; }

    // Shows the controls of the tab's selected page and hides the others.
    void ShowSelectedPage(std::string_view tabName);

private:
    void PlaceAll(bool create);

    HWND parent_ = nullptr;
    HFONT designFont_ = nullptr;
    ScopedFont scaledFont_;
    int dpi_ = 96;
    std::optional<ResizableLayout> layout_;
    std::vector<ControlTable> tables_;
    std::vector<Entry> entries_;
};

// Rescales every ControlSet built in `window` or in any of its descendants
// (the overlay's panels, say) to `dpi`.
void RescaleControlSets(HWND window, int dpi);

// The UI font: a CJK-capable face at the classic 9 point size, at 96 DPI.
HFONT CreateUiFont();
