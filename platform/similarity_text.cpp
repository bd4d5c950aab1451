/*
 * Turns a similarity box's text into a number, either leniently for a search or strictly as one
 * whole decimal from 0 to 1.
 */
#include "platform/similarity_text.h"

#include "platform/text_convert.h"

double SimilarityOfText(std::string_view text) { return static_cast<double>(TextToFloat(Trim(text))); }

std::optional<double> ReadSimilarity(std::string_view text) {
    const std::string_view number = Trim(text);
    // The whole text must be the number: in "0.9x" only three of four characters scan, so it fails
    // here.
    if (number.empty() || NumberLength(number) != number.size()) return std::nullopt;
    const double value = SimilarityOfText(number);
    if (!(value >= 0.0 && value <= 1.0)) return std::nullopt;
    return value;
}

std::string UnreadableSimilarityMessage(std::string_view text) {
    return "相似度“" + std::string(text) + "”无法识别，请填写 0 到 1 之间的小数，例如 0.9。";
}
