#include "binding/bind_mode_layout.h"

namespace {

// Display modes in three columns of three; keyboard and mouse modes in two
// rows of three, each row headed by its label. The first radio of each set
// starts a group so the arrow keys stay within it.
constexpr ControlSpec kBindMode[] = {
    {"分组框1", ControlKind::GroupBox, "图色", 8, 6, 383, 90},
    {"单选框1", ControlKind::Radio, "normal", 14, 20, 80, 18, kFirstInGroup, "分组框1"},
    {"单选框2", ControlKind::Radio, "gdi", 14, 42, 80, 18, kNone, "分组框1"},
    {"单选框3", ControlKind::Radio, "gdi2", 14, 64, 80, 18, kNone, "分组框1"},
    {"单选框4", ControlKind::Radio, "dx", 104, 20, 70, 18, kNone, "分组框1"},
    {"单选框5", ControlKind::Radio, "dx2", 104, 42, 70, 18, kNone, "分组框1"},
    {"单选框6", ControlKind::Radio, "dx3", 104, 64, 70, 18, kNone, "分组框1"},
    {"单选框7", ControlKind::Radio, "dx.graphic.2d", 184, 20, 190, 18, kNone, "分组框1"},
    {"单选框8", ControlKind::Radio, "dx.graphic.opengl.esv2", 184, 42, 190, 18, kNone, "分组框1"},
    {"单选框9", ControlKind::Radio, "dx.graphic.opengl", 184, 64, 190, 18, kNone, "分组框1"},

    {"分组框2", ControlKind::GroupBox, "键盘鼠标", 8, 102, 383, 66},
    {"标签1", ControlKind::Label, "键盘:", 14, 21, 40, 16, kNone, "分组框2"},
    {"单选框10", ControlKind::Radio, "normal", 58, 20, 80, 18, kFirstInGroup, "分组框2"},
    {"单选框11", ControlKind::Radio, "windows", 148, 20, 90, 18, kNone, "分组框2"},
    {"单选框12", ControlKind::Radio, "dx.keypad.api", 248, 20, 126, 18, kNone, "分组框2"},
    {"标签2", ControlKind::Label, "鼠标:", 14, 43, 40, 16, kNone, "分组框2"},
    {"单选框13", ControlKind::Radio, "normal", 58, 42, 80, 18, kFirstInGroup, "分组框2"},
    {"单选框14", ControlKind::Radio, "windows", 148, 42, 90, 18, kNone, "分组框2"},
    {"单选框15", ControlKind::Radio, "windows3", 248, 42, 126, 18, kNone, "分组框2"},
};

struct ModeTarget {
    std::string_view radio;
    std::string_view box;
};

constexpr ModeTarget kTargets[] = {
    {"单选框1", "编辑框_图色"},  {"单选框2", "编辑框_图色"},  {"单选框3", "编辑框_图色"},
    {"单选框4", "编辑框_图色"},  {"单选框5", "编辑框_图色"},  {"单选框6", "编辑框_图色"},
    {"单选框7", "编辑框_图色"},  {"单选框8", "编辑框_图色"},  {"单选框9", "编辑框_图色"},
    {"单选框10", "编辑框_键盘"}, {"单选框11", "编辑框_键盘"}, {"单选框12", "编辑框_键盘"},
    {"单选框13", "编辑框_鼠标"}, {"单选框14", "编辑框_鼠标"}, {"单选框15", "编辑框_鼠标"},
};

}  // namespace

ControlTable BindModeControls() { return kBindMode; }

std::string_view ModeTargetBox(std::string_view radio) {
    for (const ModeTarget& target : kTargets) {
        if (target.radio == radio) {
            return target.box;
        }
    }
    return {};
}
