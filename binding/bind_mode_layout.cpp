/*
 * Describes the bind-mode dialog as two constant tables: one lists the controls with their kind,
 * caption and position, and the other maps each radio button to the main window box it writes
 * into. BindModeControls hands the first table to the control builder, and ModeTargetBox searches
 * the second by control name. A radio's caption is also the mode string its box receives, so
 * changing a caption changes the value written.
 */
#include "binding/bind_mode_layout.h"
#include "binding/binding_layout.h"

namespace {

// Display modes in three columns of three; keyboard and mouse modes in two
// rows of three, each row headed by its label. The first radio of each set
// starts a group so the arrow keys stay within it.
constexpr ControlRow kBindMode[] = {
    {kModeDisplayGroup, ControlKind::GroupBox, "图色", 8, 6, 383, 90},
    {kDisplayNormalRadio, ControlKind::Radio, "normal", 14, 20, 80, 18, kFirstInGroup, kModeDisplayGroup},
    {kDisplayGdiRadio, ControlKind::Radio, "gdi", 14, 42, 80, 18, kNone, kModeDisplayGroup},
    {kDisplayGdi2Radio, ControlKind::Radio, "gdi2", 14, 64, 80, 18, kNone, kModeDisplayGroup},
    {kDisplayDxRadio, ControlKind::Radio, "dx", 104, 20, 70, 18, kNone, kModeDisplayGroup},
    {kDisplayDx2Radio, ControlKind::Radio, "dx2", 104, 42, 70, 18, kNone, kModeDisplayGroup},
    {kDisplayDx3Radio, ControlKind::Radio, "dx3", 104, 64, 70, 18, kNone, kModeDisplayGroup},
    {kDisplayDx2dRadio, ControlKind::Radio, "dx.graphic.2d", 184, 20, 190, 18, kNone, kModeDisplayGroup},
    {kDisplayOpenGlEsRadio, ControlKind::Radio, "dx.graphic.opengl.esv2", 184, 42, 190, 18, kNone,
     kModeDisplayGroup},
    {kDisplayOpenGlRadio, ControlKind::Radio, "dx.graphic.opengl", 184, 64, 190, 18, kNone,
     kModeDisplayGroup},

    {kModeInputGroup, ControlKind::GroupBox, "键盘鼠标", 8, 102, 383, 66},
    {kModeKeypadCaption, ControlKind::Label, "键盘:", 14, 21, 40, 16, kNone, kModeInputGroup},
    {kKeypadNormalRadio, ControlKind::Radio, "normal", 58, 20, 80, 18, kFirstInGroup, kModeInputGroup},
    {kKeypadWindowsRadio, ControlKind::Radio, "windows", 148, 20, 90, 18, kNone, kModeInputGroup},
    {kKeypadDxRadio, ControlKind::Radio, "dx.keypad.api", 248, 20, 126, 18, kNone, kModeInputGroup},
    {kModeMouseCaption, ControlKind::Label, "鼠标:", 14, 43, 40, 16, kNone, kModeInputGroup},
    {kMouseNormalRadio, ControlKind::Radio, "normal", 58, 42, 80, 18, kFirstInGroup, kModeInputGroup},
    {kMouseWindowsRadio, ControlKind::Radio, "windows", 148, 42, 90, 18, kNone, kModeInputGroup},
    {kMouseWindows3Radio, ControlKind::Radio, "windows3", 248, 42, 126, 18, kNone, kModeInputGroup},
};

// Pairs a radio's control name with the name of the main window edit box that its caption is
// written into.
struct ModeTarget {
    std::string_view radio;
    std::string_view box;
};

// The nine display radios fill the display box, the three keypad radios the keypad box and the
// three mouse radios the mouse box. A radio left out of this table does nothing when clicked,
// since ModeTargetBox then returns empty.
constexpr ModeTarget kTargets[] = {
    {kDisplayNormalRadio, kDisplayBox}, {kDisplayGdiRadio, kDisplayBox},
    {kDisplayGdi2Radio, kDisplayBox},   {kDisplayDxRadio, kDisplayBox},
    {kDisplayDx2Radio, kDisplayBox},    {kDisplayDx3Radio, kDisplayBox},
    {kDisplayDx2dRadio, kDisplayBox},   {kDisplayOpenGlEsRadio, kDisplayBox},
    {kDisplayOpenGlRadio, kDisplayBox}, {kKeypadNormalRadio, kKeypadBox},
    {kKeypadWindowsRadio, kKeypadBox},  {kKeypadDxRadio, kKeypadBox},
    {kMouseNormalRadio, kMouseBox},     {kMouseWindowsRadio, kMouseBox},
    {kMouseWindows3Radio, kMouseBox},
};

}  // namespace

// The array has static storage, so whatever ControlTable keeps of it stays valid after the call.
ControlTable BindModeControls() { return kBindMode; }

// A linear search that compares names by content, so any string equal to a radio's name matches. A
// name not in the table, such as a label's or a group box's, gives an empty view.
std::string_view ModeTargetBox(std::string_view radio) {
    for (const ModeTarget& target : kTargets) {
        if (target.radio == radio) {
            return target.box;
        }
    }
    return {};
}
