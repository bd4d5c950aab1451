// From a colour scheme to the plug-in's multi-point colour search: the
// arguments of the live test, its result text, and the line of code in the
// author's target dialect. Also the active code-generation settings that the
// image search page's generator shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"
#include "ui/globals.h"

// The settings of the dialect last chosen in either dialect combo box, copied
// from `settings` at the time of the choice.
struct ActiveCodeSettings {
    std::string dialect;  // kDialectYiyuyan, kDialectAnjian, kDialectLewan, or empty before any choice
    bool hasReturn = false;
    std::string returnName;
    std::string objectName;
    std::string returnX;
    std::string returnY;
    bool clickWhenFound = false;  // only the 乐玩 lines use it
};

// The dialects, in the order of the items of both dialect combo boxes.
inline constexpr char kDialectYiyuyan[] = "易语言";
inline constexpr char kDialectAnjian[] = "按键";
inline constexpr char kDialectLewan[] = "乐玩";

inline constexpr char kCodeCopiedStatus[] = "代码已复制到剪辑版";

// The item-selected handler of 组合框 and 组合框_抓图: selection 0, 1, 2 copy
// the 易语言, 按键 or 乐玩 settings from `settings` into activeCodeSettings;
// any other value (no item) leaves it as it is.
void SelectDialect(int selection);

// The same, from and into the given records. For 易语言 and 按键
// clickWhenFound keeps its value. Returns whether `active` was written.
bool SelectDialectFrom(const AppSettings& source, int selection, ActiveCodeSettings& active);

// Element 1 of a colour list and the rest joined by "," (empty with a single
// element). Nothing when the list has no element.
struct SchemeColours {
    std::string firstColour;
    std::string offsetColours;
};
std::optional<SchemeColours> ComposeSchemeColours(std::string_view colourList);

// Arguments of the plug-in's FindMultiColor for the live test.
struct SchemeTestArgs {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::string firstColour;
    std::string offsetColours;
    double similarity = 0;  // the text's nearest single-precision value
    std::int32_t direction = 0;
};

// The live test's arguments from a row's range and colour list and the texts
// of 编辑框_相似度 and 编辑框_方向. Nothing, and no test, when the range is
// empty or not four numbers, or the colour list has no element.
std::optional<SchemeTestArgs> ComposeSchemeTest(std::string_view rangeText, std::string_view colourList,
                                                std::string_view similarityText,
                                                std::string_view directionText);

// The live test's report: "识别坐标：x,y", CR LF, "耗时：n ms" (no space).
std::string SchemeTestResultText(std::int32_t foundX, std::int32_t foundY, std::int64_t elapsedMs);

// The code line for a row: the dialect's FindMultiColor call (图色_找色多点 for
// 乐玩) with the row's range and colours and the similarity and direction
// texts, all as typed. Nothing when the range or the colour list is empty (or
// unusable); the empty text when no known dialect is active.
std::optional<std::string> GenerateSchemeCode(const ActiveCodeSettings& active, std::string_view rangeText,
                                              std::string_view colourList, std::string_view similarityText,
                                              std::string_view directionText);

// ---- Shared with the image search generator ---------------------------

// How one plug-in call is written in each dialect: the method after the
// object name, and around the 乐玩 click flag the pieces that follow the
// common arguments.
struct CallPattern {
    std::string_view method;            // ".FindMultiColor(" for 易语言 and 按键
    std::string_view lewanMethod;       // ".图色_找色多点(" for 乐玩
    std::string_view lewanBeforeClick;  // after the common arguments, before {CLICK}
    std::string_view lewanAfterClick;   // after {CLICK}, closing parenthesis included
};

// "{R} = " when the call returns into a variable, then {O}, the method, the
// common arguments and the closing pieces of the active dialect. The empty
// text for an unknown or empty dialect.
std::string BuildCodeLine(const ActiveCodeSettings& active, const CallPattern& pattern,
                          std::string_view commonArguments);
