/*
 * Checks how marked sources become learning examples. A source with no mark is skipped silently.
 * Unreadable ones, ones smaller than the range, and ones whose target box lies outside it are
 * reported by name in source order. Each image kept records its source index. Range and box are
 * moved by the source's offset into the image's own frame.
 */
#include "learning/example_set.h"

#include <gtest/gtest.h>

namespace {

TEST(ExampleSet, MarkedImagesBecomeExamplesAndBadOnesAreNamed) {
    const Picture big{300, 200, std::vector<uint32_t>(300 * 200, 0x808080)};
    const Picture small{100, 80, std::vector<uint32_t>(100 * 80, 0x808080)};
    // A range of 150 × 100; a source's third field is the offset of its picture within the
    // coordinates the range and box are given in.
    const SearchRect range{100, 50, 249, 149};  // script coordinates
    const SearchRect box{120, 60, 139, 79};
    const std::vector<ExampleSource> sources{
        {"当前画面 1", &small, {100, 50}, {MarkKind::TargetHere, box}},
        {"unmarked.png", &big, {}, {}},
        {"broken.png", nullptr, {}, {MarkKind::TargetAbsent, {}}},
        {"small.png", &small, {}, {MarkKind::TargetAbsent, {}}},
        {"far.png", &big, {}, {MarkKind::TargetHere, {0, 0, 20, 20}}},
        {"absent.png", &big, {}, {MarkKind::TargetAbsent, {}}},
        {"shifted.png", &big, {20, 10}, {MarkKind::TargetHere, {139, 79, 120, 60}}},
    };
    // unmarked.png yields neither a problem nor an image, so seven sources give four problems and
    // two images.
    const PreparedExamples prepared = PrepareExamples(sources, range);
    ASSERT_EQ(prepared.problems.size(), 4u);
    EXPECT_EQ(prepared.problems[0], "当前画面 1：图片比范围小");  // 100 × 80 against a range of 150 × 100
    EXPECT_EQ(prepared.problems[1], "broken.png：无法读取");
    EXPECT_EQ(prepared.problems[2], "small.png：图片比范围小");
    EXPECT_EQ(prepared.problems[3], "far.png：目标框不在范围内");
    ASSERT_EQ(prepared.images.size(), 2u);
    EXPECT_EQ(prepared.sources, (std::vector<size_t>{5, 6}));
    EXPECT_FALSE(prepared.images[0].positive);
    EXPECT_EQ(prepared.images[0].range.left, 100);
    const LearningImage& shifted = prepared.images[1];
    EXPECT_TRUE(shifted.positive);
    // Moved by the offset {20, 10}: left 100 − 20 = 80, top 50 − 10 = 40; the box is sorted to
    // 120..139 × 60..79, then becomes left 100 and bottom 69.
    EXPECT_EQ(shifted.range.left, 80);
    EXPECT_EQ(shifted.range.top, 40);
    EXPECT_EQ(shifted.box.left, 100);  // corners put in order, moved to the frame
    EXPECT_EQ(shifted.box.bottom, 69);
    // The index counts images, not sources: 1 here, against source index 6.
    EXPECT_EQ(FirstPositive(prepared.images), std::optional<size_t>(1));
}

}  // namespace
