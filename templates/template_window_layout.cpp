/*
 * Holds the template window's controls as a constant table, laid out for a 740 × 510 client area,
 * and moves and stretches each control when the client area is a different size.
 * TemplateControlPlace looks the control's name up in kAnchors and adds that anchor's thirds of
 * the extra width and height to the table's rectangle. The caller works out the extra size from
 * the client area and scales the result to the window's DPI.
 */
#include "templates/template_window_layout.h"

namespace {

// Each row gives name, kind, text, then left, top, width and height in 96-DPI units; the preview
// row also carries kReadOnly.
constexpr ControlRow kControls[] = {
    {"标签_语言列表", ControlKind::Label, "语言:", 10, 10, 180, 16},
    {kLanguageGrid, ControlKind::Grid, "", 10, 30, 180, 394},
    {kNewLanguageButton, ControlKind::Button, "新建", 10, 430, 52, 26},
    {kDeleteLanguageButton, ControlKind::Button, "删除", 66, 430, 52, 26},
    {kRestoreExamplesButton, ControlKind::Button, "恢复示例", 122, 430, 68, 26},
    {"标签_语言名称", ControlKind::Label, "名称:", 200, 12, 40, 16},
    {kLanguageNameEdit, ControlKind::Edit, "", 242, 8, 220, 22},
    {kHasReturnBox, ControlKind::CheckBox, "是否有返回值 {IF_R}", 480, 9, 240, 20},
    {"标签_返回名称", ControlKind::Label, "{R}:", 200, 40, 30, 16},
    {kReturnNameEdit, ControlKind::Edit, "", 232, 36, 96, 22},
    {"标签_对象名称", ControlKind::Label, "{O}:", 334, 40, 30, 16},
    {kObjectNameEdit, ControlKind::Edit, "", 366, 36, 96, 22},
    {"标签_返回X", ControlKind::Label, "{X}:", 480, 40, 30, 16},
    {kReturnXEdit, ControlKind::Edit, "", 512, 36, 80, 22},
    {"标签_返回Y", ControlKind::Label, "{Y}:", 600, 40, 30, 16},
    {kReturnYEdit, ControlKind::Edit, "", 632, 36, 80, 22},
    {"标签_多点模板", ControlKind::Label, "多点找色模板:", 200, 66, 300, 16},
    {kMultiPointTemplateEdit, ControlKind::MultiEdit, "", 200, 84, 530, 100},
    {kPictureTemplateLabel, ControlKind::Label, "找图模板:", 200, 190, 300, 16},
    {kPictureTemplateEdit, ControlKind::MultiEdit, "", 200, 208, 530, 100},
    {kPreviewLabel, ControlKind::Label, "预览(当前行与当前图片):", 200, 314, 300, 16},
    {kPreviewEdit, ControlKind::MultiEdit, "", 200, 332, 530, 92, kReadOnly},
    {kTemplateErrorLabel, ControlKind::Label, "", 200, 430, 530, 30},
    {kPlaceholderLabel, ControlKind::Label,
     "占位符: {R} {O} {X} {Y} {RANGE} {X1} {Y1} {X2} {Y2} {FIRST} {OFFS} {PIC} {DELTA} {SIM} {DIR} "
     "{CLICK} {NAME} {CX} {CY};{IF_R}…{ELSE}…{END} 只在有返回值时写出;{{ 和 }} 写出大括号",
     10, 464, 570, 40},
    {kSaveTemplatesButton, ControlKind::Button, "保存", 596, 474, 64, 26},
    {kCloseTemplatesButton, ControlKind::Button, "关闭", 666, 474, 64, 26},
};

// How a control follows the extra size: the shares of it (in thirds) by
// which its left and top move and its width and height grow.
struct Anchor {
    std::string_view name;
    int moveX, growX, moveY, growY;  // thirds of the extra width or height
};

// The vertical thirds chain so the boxes neither overlap nor leave gaps. The multi-point box grows
// by one third. The picture label and box move by that third, and the box grows by a second. The
// preview moves by two thirds and grows by the last. Everything below moves by all three. With
// extra height 90, the preview goes from top 332, height 92 to top 392, height 122.
constexpr Anchor kAnchors[] = {
    {kLanguageGrid, 0, 0, 0, 3},
    {kNewLanguageButton, 0, 0, 3, 0},
    {kDeleteLanguageButton, 0, 0, 3, 0},
    {kRestoreExamplesButton, 0, 0, 3, 0},
    {kMultiPointTemplateEdit, 0, 3, 0, 1},
    {kPictureTemplateLabel, 0, 0, 1, 0},
    {kPictureTemplateEdit, 0, 3, 1, 1},
    {kPreviewLabel, 0, 0, 2, 0},
    {kPreviewEdit, 0, 3, 2, 1},
    {kTemplateErrorLabel, 0, 3, 3, 0},
    {kPlaceholderLabel, 0, 3, 3, 0},
    {kSaveTemplatesButton, 3, 0, 3, 0},
    {kCloseTemplatesButton, 3, 0, 3, 0},
};

}  // namespace

ControlTable TemplateWindowControls() { return kControls; }

ControlRect TemplateControlPlace(const ControlRow& spec, int extraWidth, int extraHeight) {
    ControlRect rect{spec.left, spec.top, spec.width, spec.height};
    for (const Anchor& anchor : kAnchors) {
        // A control with no anchor row keeps the table's place and size.
        if (anchor.name != spec.name) continue;
        // Shares of the same extra add up to it exactly: the growth of one
        // box ends where the move of the next begins.
        auto share = [](int extra, int thirds) { return extra * thirds / 3; };
        rect.left += share(extraWidth, anchor.moveX);
        // Growth is a difference of shares rather than share(extra, grow), so rounding never opens
        // a gap. With extra 100, the picture box gets top +33 and height +66−33 = 33, ending at
        // 374. The preview label moves +66 to 380, keeping the original 6-unit gap. Negative
        // extras truncate toward zero in the same way: −70 gives −23, −46 and −70.
        rect.width += share(extraWidth, anchor.moveX + anchor.growX) - share(extraWidth, anchor.moveX);
        rect.top += share(extraHeight, anchor.moveY);
        rect.height += share(extraHeight, anchor.moveY + anchor.growY) - share(extraHeight, anchor.moveY);
    }
    return rect;
}
