/*
 * Checks DictSlots, which answers the plug-in's dictionary calls over numbered slots (4 is
 * accepted, 10 and −1 are refused) and keeps Current() as the prepared form of the slot in use, so
 * AddDict, SetDict and ClearDict on that slot show in its labels at once.
 */
#include "plugin/dict_slots.h"

#include <gtest/gtest.h>

#include "platform/file_io.h"

namespace {

constexpr char kDot[] = "800$.$0.0.1$1";
constexpr char kBar[] = "C00$|$0.0.2$2";

TEST(DictSlots, AnswerAsThePluginsDictionaryCalls) {
    DictSlots slots;
    EXPECT_EQ(slots.GetNowDict(), 0);
    EXPECT_EQ(slots.AddDict(0, kDot), 1);
    EXPECT_EQ(slots.AddDict(0, "800$.$0.0.2$1"), 0);  // the count disagrees
    EXPECT_EQ(slots.AddDict(10, kDot), 0);
    EXPECT_EQ(slots.AddDict(-1, kDot), 0);
    EXPECT_EQ(slots.GetDictCount(0), 1);
    EXPECT_EQ(slots.GetDict(0, 0), kDot);
    EXPECT_EQ(slots.GetDict(0, 1), "");
    EXPECT_EQ(slots.GetDict(9, 0), "");
    EXPECT_EQ(slots.Current().labels, std::vector<std::string>{"."});

    // The prepared dictionary follows every change of the one in use.
    EXPECT_EQ(slots.AddDict(0, kBar), 1);
    EXPECT_EQ(slots.Current().labels, (std::vector<std::string>{".", "|"}));
    EXPECT_EQ(slots.UseDict(4), 1);
    EXPECT_TRUE(slots.Current().labels.empty());
    EXPECT_EQ(slots.UseDict(10), 0);
    EXPECT_EQ(slots.GetNowDict(), 4);

    const std::string path = ::testing::TempDir() + "/dict_slots_test.txt";
    EXPECT_EQ(slots.SaveDict(0, path), 1);
    // Loading the saved slot-0 file into slot 4, the slot in use, refreshes Current() as well.
    EXPECT_EQ(slots.SetDict(4, path), 1);
    EXPECT_EQ(slots.Current().labels, (std::vector<std::string>{".", "|"}));
    EXPECT_EQ(slots.SetDict(4, path + ".missing"), 0);
    EXPECT_EQ(slots.GetDictCount(4), 2);
    // Clearing slot 4 leaves slot 0 with its two entries.
    EXPECT_EQ(slots.ClearDict(4), 1);
    EXPECT_TRUE(slots.Current().labels.empty());
    EXPECT_EQ(slots.GetDictCount(0), 2);
    RemoveFileAt(path);
}

}  // namespace
