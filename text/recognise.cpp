/*
 * Drives the engine's text calls. Each call binarises the range into packed bits, scans the
 * prepared glyphs for matches, and then does one of two things. It either reads the matches into
 * lines (ReadText, for Ocr and OcrEx) or chains them into texts (FindTextHits, for the FindStr
 * calls). Positions are then shifted from range to view coordinates. PrepareDict must run on the
 * dictionary first, and the formatters turn finished lines or hits into the plug-in's strings.
 */
#include "text/recognise.h"

#include <algorithm>
#include <memory>

#include "text/glyph_scan.h"

namespace {

// Adds the clipped range's corner, turning positions counted from the binarised image's top-left
// into view coordinates.
void MoveBy(std::vector<std::vector<PlacedGlyph>>& lines, int dx, int dy) {
    for (auto& line : lines) {
        for (PlacedGlyph& g : line) {
            g.x += dx;
            g.y += dy;
        }
    }
}

}  // namespace

// Keeps glyphs and labels in step: index i of both is dictionary glyph i, the number every match
// carries.
PreparedDict PrepareDict(const GlyphDict& dict) {
    PreparedDict prepared;
    for (const Glyph& glyph : dict.glyphs) {
        prepared.glyphs.push_back(PackGlyph(glyph.bits));
        prepared.labels.push_back(glyph.label);
    }
    return prepared;
}

std::vector<std::vector<PlacedGlyph>> ReadText(const PixelView& view, const SearchRect& rect,
                                               const ColourFormat& format, const PreparedDict& dict,
                                               double similarity) {
    // Only the corner is used here, added back by MoveBy after the scan.
    const SearchRect clipped = ClipToView(view, rect);
    const PackedBits image = BinarisePacked(view, rect, format);
    // An empty flag span here, where FindTextHits passes one flag per glyph.
    const std::vector<GlyphHit> hits = ScanGlyphs(image, dict.glyphs, {}, similarity);
    std::vector<std::vector<PlacedGlyph>> lines = ReadLines(hits, dict.glyphs, image.width, image.height);
    MoveBy(lines, clipped.left, clipped.top);
    return lines;
}

std::string OcrText(const std::vector<std::vector<PlacedGlyph>>& lines,
                    const std::vector<std::string>& labels, const ColourFormat& format) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The separator goes only between lines. With no separator, lines run together, so lines
        // "ab" and "cd" give "abcd".
        if (i > 0 && format.separator) text += *format.separator;
        for (const PlacedGlyph& g : lines[i]) text += labels[static_cast<size_t>(g.glyph)];
    }
    return text;
}

std::string OcrExText(const std::vector<std::vector<PlacedGlyph>>& lines,
                      const std::vector<std::string>& labels) {
    std::string text;
    for (const auto& line : lines) {
        for (const PlacedGlyph& g : line) {
            // A bar goes before every entry but the first. Each entry holds at least its two
            // coordinates, so the text is never empty after one entry.
            if (!text.empty()) text += '|';
            text +=
                labels[static_cast<size_t>(g.glyph)] + "$" + std::to_string(g.x) + "$" + std::to_string(g.y);
        }
    }
    return text;
}

std::string TextHitsText(const std::vector<TextHit>& hits) {
    std::string text;
    for (const TextHit& hit : hits) {
        if (!text.empty()) text += '|';
        // Same layout rule as OcrEx: two hits give "0,10,20|1,5,30".
        text += std::to_string(hit.index) + "," + std::to_string(hit.x) + "," + std::to_string(hit.y);
    }
    return text;
}

std::string Ocr(const PixelView& view, const SearchRect& rect, const ColourFormat& format,
                const PreparedDict& dict, double similarity) {
    return OcrText(ReadText(view, rect, format, dict, similarity), dict.labels, format);
}

std::string OcrEx(const PixelView& view, const SearchRect& rect, const ColourFormat& format,
                  const PreparedDict& dict, double similarity) {
    return OcrExText(ReadText(view, rect, format, dict, similarity), dict.labels);
}

std::vector<TextHit> FindTextHits(const PixelView& view, const SearchRect& rect, std::string_view texts,
                                  const ColourFormat& format, const PreparedDict& dict, double similarity) {
    // An empty part, as from "a||b", keeps its place, so later texts keep their indices.
    const std::vector<std::string> parts = SplitTexts(texts);
    const std::vector<bool> use = LabelsOfTexts(dict.labels, parts);
    std::vector<TextHit> found;
    // When no label appears in any text nothing can match, so the call returns before binarising.
    if (std::find(use.begin(), use.end(), true) == use.end()) return found;
    const SearchRect clipped = ClipToView(view, rect);
    const PackedBits image = BinarisePacked(view, rect, format);
    // std::vector<bool> has no span; the scan takes plain flags.
    std::unique_ptr<bool[]> flags(new bool[use.size()]);
    for (size_t i = 0; i < use.size(); ++i) flags[i] = use[i];
    // The flags limit the scan to glyphs whose labels occur in some text.
    const std::vector<GlyphHit> hits = ScanGlyphs(image, dict.glyphs, {flags.get(), use.size()}, similarity);
    found = FindTexts(image, hits, dict.glyphs, dict.labels, parts);
    // FindTexts reports each text at its first glyph's corner in image coordinates; the clipped
    // corner turns that into view coordinates.
    for (TextHit& hit : found) {
        hit.x += clipped.left;
        hit.y += clipped.top;
    }
    return found;
}

TextHit FindStr(const PixelView& view, const SearchRect& rect, std::string_view texts,
                const ColourFormat& format, const PreparedDict& dict, double similarity) {
    // FirstText keeps the first occurrence of the lowest-indexed text found.
    return FirstText(FindTextHits(view, rect, texts, format, dict, similarity));
}

TextHit FindStrFast(const PixelView& view, const SearchRect& rect, std::string_view texts,
                    const ColourFormat& format, const PreparedDict& dict, double similarity) {
    return FindStr(view, rect, texts, format, dict, similarity);
}

std::string FindStrEx(const PixelView& view, const SearchRect& rect, std::string_view texts,
                      const ColourFormat& format, const PreparedDict& dict, double similarity) {
    return TextHitsText(FindTextHits(view, rect, texts, format, dict, similarity));
}
