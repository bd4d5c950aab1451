/*
 * Builds a table's controls in a popup window and checks ControlSet lookup. Find returns each
 * row's control and stops the process, naming the name, when no table holds it. FindEntry returns
 * null for such a name instead.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/controls_win.h"
#include "platform/scoped_win.h"

namespace {

constexpr ControlRow kTable[] = {
    {"标签_有", ControlKind::Label, "有", 10, 10, 80, 20},
    {"编辑框_有", ControlKind::Edit, "", 10, 40, 80, 20},
};

// A plain window holding the table's controls.
struct BuiltTable {
    BuiltTable() {
        // WS_POPUP without WS_VISIBLE keeps the parent off screen, and the system STATIC class
        // needs no registration.
        parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        font.Reset(CreateUiFont());
        set.Build(parent, {kTable}, font.Get());
    }
    // Destroying the parent destroys its child controls; the members, font included, are released
    // only after this body runs.
    ~BuiltTable() { DestroyWindow(parent); }
    HWND parent = nullptr;
    ScopedFont font;
    ControlSet set;
};

}  // namespace

TEST(ControlLookupDeathTest, ANameNoTableHoldsStopsTheTestBuildNamingIt) {
    BuiltTable built;
    for (const ControlRow& spec : kTable) {
        EXPECT_NE(built.set.Find(spec.name), nullptr) << spec.name;
    }
    EXPECT_EQ(built.set.FindEntry("编辑框_无"), nullptr) << "a lookup that may miss";
    EXPECT_DEATH(built.set.Find("编辑框_无"), "no control named \"编辑框_无\"");
}
