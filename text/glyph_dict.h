// Glyph dictionaries ("字库") as the plug-in keeps them: one glyph a line,
//
//   HEX$LABEL$0.0.N$H
//
// HEX is the glyph's bit matrix column by column from left to right, each
// column kPluginColumnBits bits from top to bottom (the glyph standing at the
// top of the column), most significant bit first, packed without gaps, the
// last hex digit padded with zero bits, upper-case; LABEL is the text the
// glyph stands for (never empty, never "$"); N is the number of set bits; H
// the glyph's height in rows. That layout is certain for glyphs of up to 11
// rows; taller glyphs are written with columns of H bits in the same line
// form, which the plug-in may read differently (HasPluginLayout says which).
//
// Files are read as UTF-8 (with or without BOM) when they are valid UTF-8,
// otherwise as GBK, and written as the plug-in writes them: GBK without BOM,
// lines ending in CR LF. A bad line gets a message naming its number and the
// good lines are still used; nothing here writes a file unasked.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/bit_image.h"

inline constexpr int kPluginColumnBits = 11;
// Larger glyphs are refused as malformed: no screen text is that large, and
// it keeps a damaged file from asking for huge images.
inline constexpr int kMaxGlyphSide = 256;

struct Glyph {
    std::string label;  // UTF-8
    BitImage bits;      // trimmed to its set pixels when made by FetchWord
};

struct GlyphDict {
    std::vector<Glyph> glyphs;
};

// Whether the plug-in's own layout is known for the glyph (up to 11 rows).
bool HasPluginLayout(const Glyph& glyph);

// Why a label cannot stand in a dictionary line (empty, "$", a line break
// or another control character); empty when it can.
std::string LabelProblem(std::string_view label);

struct DictLineResult {
    std::optional<Glyph> glyph;
    std::string message;  // why the line is not a glyph; empty when it is
};

// One line (without its line break; blanks at both ends are ignored), label
// in UTF-8.
DictLineResult ParseDictLine(std::string_view line);

// The line of a glyph, label in UTF-8; empty when the glyph has no pixels or
// is larger than kMaxGlyphSide, or its label has a LabelProblem.
std::string FormatDictLine(const Glyph& glyph);

struct DictTextResult {
    GlyphDict dict;
    std::vector<std::string> messages;  // one a bad line, naming its number
    bool gbk = false;                   // the bytes were read as GBK
    bool unreadable = false;            // ReadDictFile: the file could not be read at all
};

// A file's bytes. `fileName` (UTF-8) is named in the messages when given.
// Empty lines are skipped without a message.
DictTextResult ReadDictText(std::string_view bytes, std::string_view fileName = {});

struct DictBytesResult {
    std::optional<std::string> bytes;  // GBK, lines ending in CR LF
    std::string message;               // names every label that stopped it
};

// The file's bytes for the dictionary; nothing when a label cannot be
// written (GBK cannot hold it, or it has a LabelProblem) or a glyph cannot.
DictBytesResult WriteDictText(const GlyphDict& dict);

// The file at `utf8Path`; a file that cannot be read gets a message naming it
// and an empty dictionary.
DictTextResult ReadDictFile(const std::string& utf8Path);

// Writes the dictionary to `utf8Path` (whole, or not at all); the message
// naming the file or the label that stopped it, empty when written.
std::string WriteDictFile(const std::string& utf8Path, const GlyphDict& dict);
