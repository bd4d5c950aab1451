#include "plugin/match_texts.h"

#include <cstdint>

namespace {

std::string MatchesText(std::span<const Match> matches, int originX, int originY, bool withIndex) {
    std::string text;
    for (const Match& m : matches) {
        if (!text.empty()) text += '|';
        if (withIndex) text += std::to_string(m.index) + ',';
        text += std::to_string(int64_t{m.x} + originX) + ',' + std::to_string(int64_t{m.y} + originY);
    }
    return text;
}

}  // namespace

std::string FoundPictureText(const FoundPicture& found) {
    if (found.index < 0) return "-1|-1|-1";
    return std::to_string(found.index) + "|" + std::to_string(found.x) + "|" + std::to_string(found.y);
}

std::string MatchPointsText(std::span<const Match> matches, int originX, int originY) {
    return MatchesText(matches, originX, originY, false);
}

std::string MatchPicturesText(std::span<const Match> matches, int originX, int originY) {
    return MatchesText(matches, originX, originY, true);
}
