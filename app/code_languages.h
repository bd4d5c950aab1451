// Where the library meets the author's languages: "粘贴代码" reads the
// lines of the three dialects and those of the languages' one-line
// templates. ("复制全部代码" needs nothing here: the active settings carry
// the chosen language's templates into every generated line.)
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "library/code_reader.h"
#include "templates/code_templates.h"

// A line of one of the languages' one-line templates as the fields of a
// pasted line; nothing when no template reads it.
std::optional<CodeLineFields> ReadLanguageLine(std::string_view line,
                                               const std::vector<CodeLanguage>& languages);

// As ReadPastedCode, with the languages' lines read too: each non-blank line
// is a dialect's line or a language's, else nothing is taken and badLine
// names it.
PastedCode ReadPastedCodeWithLanguages(std::string_view text, const std::vector<CodeLanguage>& languages);
