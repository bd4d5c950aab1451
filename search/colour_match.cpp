#include "search/colour_match.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int SimilarityWidening(double similarity) {
    if (std::isnan(similarity)) return 0;
    double s = std::clamp(similarity, 0.0, 1.0);
    // Halves round up. Similarities usually arrive as single-precision
    // numbers (0.3f is 0.30000001…), so a product within a hair of a half
    // counts as the half it stands for.
    return static_cast<int>(std::floor(255.0 * (1.0 - s) + 0.5 + 1e-4));
}

bool ColourMatches(uint32_t pixel, uint32_t colour, const ColourAllowance& allowance) {
    auto channel = [](uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); };
    return std::abs(channel(pixel, 16) - channel(colour, 16)) <= allowance.red &&
           std::abs(channel(pixel, 8) - channel(colour, 8)) <= allowance.green &&
           std::abs(channel(pixel, 0) - channel(colour, 0)) <= allowance.blue;
}

bool ChoiceMatches(uint32_t pixel, const ColourChoice& choice) {
    return std::any_of(
        choice.alternatives.begin(), choice.alternatives.end(),
        [pixel](const ColourTerm& term) { return ColourMatches(pixel, term.colour, term.allowance); });
}
