// STUB on this branch only, replaced by the text engine's own header.
#pragma once

#include <string>
#include <vector>

#include "text/bit_image.h"

struct Glyph {
    std::string label;  // UTF-8
    BitImage bits;      // trimmed to its set pixels when made by FetchWord
};

struct GlyphDict {
    std::vector<Glyph> glyphs;
};
