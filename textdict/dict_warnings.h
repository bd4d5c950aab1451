// The warnings the dictionary list of the window "字库" shows beside an
// entry: its bits equal another entry's under another label; another entry
// matches it at the similarity shown (a look-alike the recognition may
// confuse with it); it is taller than the 11 rows whose layout the plug-in
// is known to read.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "text/glyph_dict.h"

inline constexpr int kPluginGlyphRows = 11;

struct GlyphWarning {
    int sameAs = -1;     // an entry with the same bits and another label
    int lookAlike = -1;  // another entry that matches this one at the similarity
    bool tall = false;   // more than kPluginGlyphRows rows
};

// Share of `a`'s box that agrees with `b` when a's top-left stands at
// (dx, dy) of b's (b's surroundings are background).
double Agreement(const BitImage& a, const BitImage& b, int dx, int dy);

// One warning a glyph. Look-alikes are looked for among glyphs of nearly
// the same size (a row or column more or less, moved by up to one), the
// way a recognition on the other glyph would meet them.
std::vector<GlyphWarning> FindGlyphWarnings(std::span<const Glyph> glyphs, double similarity);

// The warning as the list shows it; empty for none.
std::string GlyphWarningText(const GlyphWarning& warning, std::span<const Glyph> glyphs);
