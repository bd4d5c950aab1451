/*
 * Compares each dictionary glyph with every other one, marking three things: identical bits under
 * another label, a look-alike of nearly the same size that scores at least the similarity, and a
 * height above the row count the plug-in is known to read. The warnings come back in the order of
 * the glyph span, and GlyphWarningText looks labels up by index in that same span. The look-alike
 * test is the costly part: it runs Agreement at nine offsets for each pair of glyphs that stays in
 * play.
 */
#include "textdict/dict_warnings.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A point outside the image counts as background, which lets Agreement shift one bitmap past the
// other's edge.
bool InkAt(const BitImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    return image.bits[static_cast<size_t>(y) * image.width + x] != 0;
}

bool SameBits(const BitImage& a, const BitImage& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

}  // namespace

// Only a's box is counted, so ink of b outside it is ignored: a 2×2 glyph that is all ink, set
// over an empty b, agrees on 0 of 4 pixels and scores 0.
double Agreement(const BitImage& a, const BitImage& b, int dx, int dy) {
    const int area = a.width * a.height;
    if (area <= 0) return 0;
    int agree = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (InkAt(a, x, y) == InkAt(b, x + dx, y + dy)) ++agree;
    return static_cast<double>(agree) / area;
}

std::vector<GlyphWarning> FindGlyphWarnings(std::span<const Glyph> glyphs, double similarity) {
    std::vector<GlyphWarning> warnings(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const BitImage& mine = glyphs[i].bits;
        warnings[i].tall = mine.height > kPluginGlyphRows;
        for (size_t j = 0; j < glyphs.size(); ++j) {
            if (i == j) continue;
            const BitImage& other = glyphs[j].bits;
            if (SameBits(mine, other)) {
                // Only the first such glyph is kept in sameAs. Identical bits under the same label
                // are passed over without a look-alike test.
                if (glyphs[i].label != glyphs[j].label && warnings[i].sameAs < 0)
                    warnings[i].sameAs = static_cast<int>(j);
                continue;
            }
            // Once a look-alike is recorded, the nine offset comparisons are skipped for all later
            // glyphs.
            if (warnings[i].lookAlike >= 0) continue;
            if (std::abs(mine.width - other.width) > 1 || std::abs(mine.height - other.height) > 1) continue;
            if (glyphs[i].label == glyphs[j].label) continue;  // two shapes of one text do no harm
            double best = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) best = std::max(best, Agreement(other, mine, dx, dy));
            if (best >= similarity) warnings[i].lookAlike = static_cast<int>(j);
        }
    }
    return warnings;
}

std::string GlyphWarningText(const GlyphWarning& warning, std::span<const Glyph> glyphs) {
    std::string text;
    auto add = [&](const std::string& part) {
        if (!text.empty()) text += "；";
        text += part;
    };
    if (warning.sameAs >= 0) add("与“" + glyphs[warning.sameAs].label + "”点阵相同");
    if (warning.lookAlike >= 0) add("与“" + glyphs[warning.lookAlike].label + "”相似，可能认错");
    if (warning.tall) add("高于11行，大漠可能读法不同");
    return text;
}
