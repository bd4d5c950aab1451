// The colour formats of the plug-in's text calls: which pixels of a range
// are text. One parser serves every reader of such a text (the built-in
// component, the window "字库", the code reader), so they all accept and
// refuse the same texts with the same messages.
//
//   RRGGBB-DRDGDB        a text colour and its tolerance per channel (hex;
//                        "RRGGBB" alone means no tolerance)
//   #NN-DD               a grey level and its tolerance (decimal, 0–255);
//                        a pixel's grey is its channels' mean, rounded
//   a|b|…                up to kMaxFormatColours alternatives, of either kind
//   b@…                  the colours describe the background: a pixel is
//                        text when it matches none of them
//   …,SEP                the separator put between the lines Ocr reads
//                        (everything after the first comma)
//
// HSV forms ("H.S.V-DH.DS.DV") are recognised only to say that this
// version does not read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxFormatColours = 10;

// One colour of a format.
struct FormatColour {
    bool grey = false;
    // Colour form: 0x00RRGGBB and the tolerance per channel.
    uint32_t colour = 0;
    int toleranceRed = 0;
    int toleranceGreen = 0;
    int toleranceBlue = 0;
    // Grey form: the level and its tolerance, both 0…255.
    int level = 0;
    int toleranceGrey = 0;

    friend bool operator==(const FormatColour&, const FormatColour&) = default;
};

struct ColourFormat {
    std::vector<FormatColour> colours;     // 1…kMaxFormatColours once parsed
    bool background = false;               // "b@"
    std::optional<std::string> separator;  // ",SEP"; none: lines are joined directly

    friend bool operator==(const ColourFormat&, const ColourFormat&) = default;
};

struct ColourFormatResult {
    std::optional<ColourFormat> format;
    std::string message;  // empty when the text was read; else names the text
};

ColourFormatResult ParseColourFormat(std::string_view text);

// The format as text: upper-case hex, the tolerance always written, "b@"
// and ",SEP" where set. Parsing the text gives the format back.
std::string FormatColourFormat(const ColourFormat& format);

// Whether a pixel (0x00RRGGBB, top byte ignored) matches the colour.
bool FormatColourMatches(const FormatColour& colour, uint32_t pixel);

// Whether a pixel is text under the format (background formats inverted).
bool IsTextPixel(const ColourFormat& format, uint32_t pixel);
