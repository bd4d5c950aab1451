/*
 * Checks that ControlIdOf numbers controls by their position across a list of tables. Ids start at
 * kFirstControlId and continue from one table into the next. Unknown or empty names give -1.
 */
#include <gtest/gtest.h>

#include "platform/control_table.h"

namespace {

constexpr ControlRow kFirst[] = {
    {"tab", ControlKind::Tab, "", 0, 36, 400, 200},
    {"page", ControlKind::Page, "Page", 0, 0, 400, 200, kNone, "tab"},
};
constexpr ControlRow kSecond[] = {
    {"box", ControlKind::GroupBox, "Box", 10, 40, 100, 80, kNone, "page"},
    {"edit", ControlKind::Edit, "", 6, 16, 50, 20, kNone, "box"},
};
// Ids run on from kFirst into kSecond, so "box", the third row overall, gets kFirstControlId + 2.
constexpr ControlTable kTables[] = {kFirst, kSecond};

TEST(ControlRow, IdsFollowTableOrderAcrossTables) {
    const struct {
        const char* name;
        int id;
    } cases[] = {{"tab", kFirstControlId},
                 {"page", kFirstControlId + 1},
                 {"box", kFirstControlId + 2},
                 {"edit", kFirstControlId + 3},
                 {"missing", -1},
                 {"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ControlIdOf(kTables, c.name), c.id) << c.name;
    }
}

}  // namespace
