// Windows declare their controls as data: one table per window, one row per
// control, in the window's own coordinates (or those of the named parent).
// The table is plain data so its layout can be checked without a window.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

enum class ControlKind {
    Label,
    Edit,
    MultiEdit,  // multi-line edit with a vertical scroll bar
    Button,
    CheckBox,
    Radio,
    GroupBox,
    PictureBox,  // holds and draws a picture (bitmap or cursor file bytes)
    ComboBox,    // drop-down list
    Grid,        // report-style list view
    Tab,         // tab control; its pages are Page rows naming it as parent
    Page,        // one page of a tab control; caption is the tab text
    Slider,      // horizontal track bar
};

// Extra style bits, independent of the Win32 constants.
enum ControlFlags : uint32_t {
    kNone = 0,
    kDisabled = 1u << 0,
    kHidden = 1u << 1,
    kReadOnly = 1u << 2,
    kNotify = 1u << 3,        // labels and pictures that report clicks
    kFirstInGroup = 1u << 4,  // first radio button of a group
    kOwnerData = 1u << 5,     // a grid that asks its window for each row it draws
};

struct ControlRow {
    std::string_view name;
    ControlKind kind;
    std::string_view caption;
    int left;
    int top;
    int width;
    int height;
    uint32_t flags = kNone;
    // Name of the containing control: a Page (coordinates are the tab
    // control's, as the page is drawn inside it) or a GroupBox (coordinates
    // inside the group box). Empty: the window itself.
    std::string_view parent = {};
};

using ControlTable = std::span<const ControlRow>;

// Position of a control in the coordinates of the window that owns the
// table (group boxes and pages resolved).
struct ControlRect {
    int left;
    int top;
    int width;
    int height;
};

// Control ids of a window follow its table rows, from this one on.
inline constexpr int kFirstControlId = 1000;

// Finds a row by name; nullptr when absent.
const ControlRow* FindControlRow(std::span<const ControlTable> tables, std::string_view name);

// Coordinates of `spec` relative to the window, following parents through
// the given tables.
ControlRect ResolveRect(std::span<const ControlTable> tables, const ControlRow& spec);

// The control id of the row `name` in a window built from `tables` (ids
// follow table order from kFirstControlId); -1 when there is no such row.
// Another process finds a control of ours by it.
int ControlIdOf(std::span<const ControlTable> tables, std::string_view name);
