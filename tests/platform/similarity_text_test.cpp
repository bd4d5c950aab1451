#include "platform/similarity_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// What the live test searches with, and which texts the places that must
// not guess accept: the same value wherever both read one.
TEST(SimilarityText, OneReadingForEveryPlace) {
    struct Case {
        const char* text;
        double searched;             // SimilarityOfText
        std::optional<double> read;  // ReadSimilarity
    };
    const Case cases[] = {
        {"0.9", static_cast<double>(0.9f), static_cast<double>(0.9f)},
        {" 0.9 ", static_cast<double>(0.9f), static_cast<double>(0.9f)},
        {"\t.85\r\n", static_cast<double>(0.85f), static_cast<double>(0.85f)},
        {"1", 1.0, 1.0},
        {"0", 0.0, 0.0},
        {"1e0", 1.0, 1.0},
        {"abc", 0.0, std::nullopt},
        {"", 0.0, std::nullopt},
        {"   ", 0.0, std::nullopt},
        {"0.9abc", static_cast<double>(0.9f), std::nullopt},
        {"0.9 0.8", static_cast<double>(0.9f), std::nullopt},
        {"75", 75.0, std::nullopt},
        {"-0.5", -0.5, std::nullopt},
        {"０.８", 0.0, std::nullopt},  // full-width digits are no digits to the search either
        {"0,9", 0.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SimilarityOfText(c.text), c.searched);
        EXPECT_EQ(ReadSimilarity(c.text), c.read);
    }
}

TEST(SimilarityText, TheMessageNamesTheText) {
    EXPECT_EQ(UnreadableSimilarityMessage("abc"),
              "相似度“abc”无法识别，请填写 0 到 1 之间的小数，例如 0.9。");
    EXPECT_NE(UnreadableSimilarityMessage("０.８").find("“０.８”"), std::string::npos);
}

}  // namespace
