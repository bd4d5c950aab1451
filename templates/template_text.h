// The author's code templates as text: reading one into pieces (fixed text
// and placeholders), reporting where it is wrong, writing a line from it, and
// reading a line written from a one-line template back into its values.
//
// A template is text with placeholders in braces: the values {RANGE} {FIRST}
// {OFFS} {SIM} {DIR} {PIC} {DELTA} {X1} {Y1} {X2} {Y2} {NAME} {CX} {CY}
// {CLICK} and the language's names {R} {O} {X} {Y}. {IF_R}…{END} (or
// {IF_R}…{ELSE}…{END}) holds text written only when the language wants the
// call's result (or only when it does not). "{{" and "}}" stand for single
// braces. Lines are separated by LF inside; written lines end with CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour/code_gen.h"

enum class Placeholder {
    R,
    O,
    Range,
    First,
    Offs,
    Sim,
    Dir,
    X,
    Y,
    Click,
    Pic,
    Delta,
    X1,
    Y1,
    X2,
    Y2,
    Name,
    CX,
    CY,
    IfResult,
    Else,
    End,
};

struct TemplatePiece {
    bool isText = true;
    std::string text;  // fixed text (LF between lines) when isText
    Placeholder placeholder = Placeholder::R;
};

// Where a template is wrong: line and column from 1 (columns count
// characters), and what is wrong there.
struct TemplateError {
    int line = 1;
    int column = 1;
    std::string message;
};

struct ParsedTemplate {
    std::vector<TemplatePiece> pieces;
    std::optional<TemplateError> error;  // when set, pieces is empty
};

// The line end of written code: Windows', as the clipboard carries it.
inline constexpr char kCodeLineEnd[] = "\r\n";

// The text with CR LF and lone CR made LF and the line breaks at its end
// removed: the form templates are kept and checked in.
std::string NormaliseTemplateText(std::string_view text);

// Reads a (normalised) template of the given kind. Refused: an unknown
// placeholder, a brace not closed on its line, a value of the other kind
// ({PIC} in a multi-point template, say), {ELSE} or {END} without {IF_R},
// {IF_R} inside {IF_R} or without its {END}.
ParsedTemplate ParseTemplate(std::string_view text, CodeKind kind);

// "第2行第5列：" followed by the message.
std::string DescribeTemplateError(const TemplateError& error);

// The brace name of a placeholder, "{R}" and so on.
std::string_view PlaceholderName(Placeholder placeholder);

// The line (or lines, joined by CR LF) the pieces give for the values, with
// the names, the result switch and {CLICK} ("真"/"假") of `active`.
std::string ExpandTemplate(const std::vector<TemplatePiece>& pieces, const ActiveCodeSettings& active,
                           const CodeLineValues& values);

// What a line of a one-line template gives back.
struct ReadBackValues {
    CodeKind kind = CodeKind::MultiPoint;
    std::string range;       // from {RANGE}, or {X1},{Y1},{X2},{Y2}
    std::string colourList;  // multi-point: {FIRST}, then "," and {OFFS} when that is not empty
    std::string picture;     // picture: {PIC}
    std::string delta;
    std::string similarity;  // empty when the template has no {SIM}
    std::string direction;   // empty when the template has no {DIR}
    std::string click;       // {CLICK} as written; empty when the template has none
};

// Whether lines of the template can be read back: one line, and between any
// two placeholders some fixed text; it must name the range and, for
// multi-point, {FIRST}, for a picture {PIC}.
bool IsReadableTemplate(const std::vector<TemplatePiece>& pieces, CodeKind kind, bool hasReturn);

// The values of a line written from the pieces (spaces, tabs and line ends
// around the line are ignored). Nothing when the line is not such a line.
std::optional<ReadBackValues> ReadBackLine(std::string_view line, const std::vector<TemplatePiece>& pieces,
                                           CodeKind kind, bool hasReturn);

// Whether `line` may be one line of what a template of several lines
// writes: a line of the template's own fixed text, or one in which the fixed
// pieces of a template line stand in order. Such lines cannot be read back;
// this lets the reader say why, rather than call them no code of Tessel's.
// False for a one-line template.
bool IsLineOfMultiLineTemplate(std::string_view line, const std::vector<TemplatePiece>& pieces,
                               bool hasReturn);
