// Creates a window's controls from its tables and finds them again by name.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/control_spec.h"

// Controls are children of the window, except those on a tab page: each page
// is a window over its tab control's display area that holds the page's
// controls and passes their notifications on to the window, so handlers see
// every control alike. Page coordinates in the tables are the tab control's.
class ControlSet {
public:
    struct Entry {
        std::string name;
        HWND hwnd = nullptr;
        int id = 0;
        ControlKind kind = ControlKind::Label;
        std::string page;  // tab page caption the control belongs to, or empty
        std::string tab;   // name of that page's tab control
    };

    // Creates the controls of `tables` in `parent`. Control ids start at
    // `firstId` and follow table order.
    void Build(HWND parent, std::vector<ControlTable> tables, HFONT font, int firstId = kFirstControlId);

    HWND Find(std::string_view name) const;
    const Entry* FindEntry(std::string_view name) const;
    const Entry* FindById(int id) const;
    const Entry* FindByHwnd(HWND hwnd) const;
    const std::vector<Entry>& Entries() const { return entries_; }
    const std::vector<ControlTable>& Tables() const { return tables_; }

    // Shows the controls of the tab's selected page and hides the others.
    void ShowSelectedPage(std::string_view tabName);

private:
    std::vector<ControlTable> tables_;
    std::vector<Entry> entries_;
};

// The UI font: a CJK-capable face at the classic 9 point size.
HFONT CreateUiFont();
