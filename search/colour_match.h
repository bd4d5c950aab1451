// The colours a search looks for and when a pixel matches one: a wanted
// colour with a per-channel allowance, alternatives, and the points of a
// multi-point scheme. The texts these come from are read in
// plugin/colour_pattern.h.
#pragma once

#include <cstdint>
#include <vector>

// Largest difference allowed per channel (0…255) between a wanted colour and
// a pixel.
struct ColourAllowance {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// One wanted colour, 0x00RRGGBB, with its allowance already widened by the
// similarity. A pixel matches when every channel differs by at most its
// allowance.
struct ColourTerm {
    uint32_t colour = 0;
    ColourAllowance allowance;
};

// A colour that may be any of several alternatives (never empty once parsed).
struct ColourChoice {
    std::vector<ColourTerm> alternatives;
};

// A point of a multi-point scheme, relative to the first colour's position.
struct OffsetColour {
    int dx = 0;
    int dy = 0;
    ColourChoice colour;
};

struct MultiColourScheme {
    ColourChoice first;
    std::vector<OffsetColour> offsets;
};

// How far a similarity widens every allowance of a multi-point scheme:
// round(255 × (1 − similarity)) with the similarity clamped to 0…1 (NaN: 0).
int SimilarityWidening(double similarity);

// Whether `pixel` (0x00RRGGBB; the top byte is ignored) lies within `allowance`
// of `colour`.
bool ColourMatches(uint32_t pixel, uint32_t colour, const ColourAllowance& allowance);
bool ChoiceMatches(uint32_t pixel, const ColourChoice& choice);
