/*
 * Reads pasted code, line by line, into the fields of scheme rows or pictures. Each trimmed,
 * non-blank line is tried first as a line of a built-in dialect (ReadCodeLine), then against the
 * languages' one-line templates (ReadLanguageLine). The first line that neither reads ends the
 * whole read: every line taken so far is dropped, and badLine records that line's number. When one
 * of a language's multi-line templates could have written that line, multiLineLanguage names the
 * language.
 */
#include "app/code_languages.h"

#include "colour/colour_table.h"
#include "platform/text_convert.h"
#include "settings/settings.h"
#include "templates/template_text.h"

std::optional<CodeLineFields> ReadLanguageLine(std::string_view line,
                                               const std::vector<CodeLanguage>& languages) {
    const std::optional<ReadBackValues> values = ReadBackWithLanguages(line, languages);
    if (!values) return std::nullopt;
    CodeLineFields fields;
    fields.isPicture = values->kind == CodeKind::Picture;
    // clickWhenFound is set only when the click text is exactly one of the two boolean texts; any
    // other text leaves the field at its default.
    if (values->click == BoolToText(true) || values->click == BoolToText(false))
        fields.clickWhenFound = TextToBool(values->click);
    if (!fields.isPicture) {
        fields.scheme.range = values->range;
        fields.scheme.colours = values->colourList;
        fields.scheme.similarity = values->similarity;
        fields.scheme.direction = values->direction;
        return fields;
    }
    PictureCodeFields& picture = fields.picture;
    std::string_view range = values->range;
    // Each edit takes the trimmed text up to the next comma, in order. Once the commas run out,
    // the edits left over get empty text, and any fields beyond the last edit are dropped. For
    // example, "1, 2 ,3" fills the edits with "1", "2" and "3", and any later edit is left empty.
    for (std::string& edit : picture.rangeEdits) {
        const size_t comma = range.find(',');
        edit = std::string(Trim(range.substr(0, comma)));
        range = comma == std::string_view::npos ? std::string_view() : range.substr(comma + 1);
    }
    // The picture's name is its file without ".bmp", as the page's edit holds it.
    picture.name = values->picture;
    // The size check keeps a name that is only ".bmp" whole; "a.bmp" becomes "a".
    if (picture.name.size() > 4 && picture.name.ends_with(".bmp"))
        picture.name.resize(picture.name.size() - 4);
    picture.delta = values->delta;
    picture.similarity = values->similarity;
    picture.direction = values->direction;
    return fields;
}

namespace {

// The first language whose template of several lines may have written
// `line`; empty when none.
std::string MultiLineLanguageOf(std::string_view line, const std::vector<CodeLanguage>& languages) {
    for (const CodeLanguage& language : languages) {
        // Each language's multi-point template is tried before its picture template, and the
        // languages are tried in order, so the first match gives the name.
        for (const CodeKind kind : {CodeKind::MultiPoint, CodeKind::Picture}) {
            const ParsedTemplate parsed = ParseTemplate(TemplateOf(language, kind).text, kind);
            if (IsLineOfMultiLineTemplate(line, parsed.pieces, language.hasReturn)) return language.name;
        }
    }
    return {};
}

}  // namespace

PastedCode ReadPastedCodeWithLanguages(std::string_view text, const std::vector<CodeLanguage>& languages) {
    PastedCode pasted;
    int number = 0;
    size_t start = 0;
    // The test is <= so that the text after the last newline is read too. Blank lines still count
    // in `number`, so badLine and lineNumber match the lines of the pasted text.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        ++number;
        start = end + 1;
        if (line.empty()) continue;
        // Dialect lines come first, so a line that both a dialect and a template could read is
        // taken as the dialect's.
        std::optional<CodeLineFields> fields = ReadCodeLine(line);
        if (!fields) fields = ReadLanguageLine(line, languages);
        if (!fields) {
            // One unreadable line means nothing is taken, even the lines that read well before it.
            pasted.lines.clear();
            pasted.badLine = number;
            pasted.multiLineLanguage = MultiLineLanguageOf(line, languages);
            return pasted;
        }
        fields->lineNumber = number;
        pasted.lines.push_back(std::move(*fields));
    }
    return pasted;
}
