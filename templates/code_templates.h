// The author's own code languages: each is a name, its names for the result,
// the plug-in object and the two output variables, whether a result is
// wanted, and two templates of that name, one for the multi-point colour
// search and one for the picture search. They live in their own JSON file in
// Tessel's folder under the roaming application data; the shipped examples
// stand in while there is none (or while it cannot be read).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour/code_gen.h"
#include "templates/template_text.h"

struct CodeLanguage {
    std::string name;
    bool hasReturn = true;           // {IF_R}…{END} is written
    std::string returnName;          // {R}
    std::string objectName;          // {O}
    std::string returnX;             // {X}
    std::string returnY;             // {Y}
    std::string multiPointTemplate;  // normalised (see NormaliseTemplateText)
    std::string pictureTemplate;

    bool operator==(const CodeLanguage&) const = default;
};

// One template as the author sees it: a name, a kind and a text. The two
// templates of a language carry its name.
struct CodeTemplate {
    std::string name;
    CodeKind kind = CodeKind::MultiPoint;
    std::string text;
};
CodeTemplate TemplateOf(const CodeLanguage& language, CodeKind kind);

inline constexpr char kTemplatesFileName[] = "代码模板.json";
// The shipped examples' names.
inline constexpr char kPythonLanguage[] = "Python";
inline constexpr char kPythonWaitLanguage[] = "Python 等待并点击";
inline constexpr char kAutoHotkeyLanguage[] = "AutoHotkey v2";

// "Python" (one line, late-bound through win32com.client.Dispatch, the
// out-parameters unpacked from the returned tuple), "Python 等待并点击"
// (waits up to ten seconds for the target, then clicks its centre) and
// "AutoHotkey v2" (ComObject, VarRef out-parameters).
std::vector<CodeLanguage> ShippedLanguages();

// What is wrong with a language, or nothing: a name that is empty, holds a
// line break, is one of the three dialects' or an earlier language's; a
// template that ParseTemplate refuses (the message says which template and
// where). `others` are the languages it must not share its name with.
struct LanguageProblem {
    std::string message;
    enum class Field { Name, MultiPoint, Picture } field = Field::Name;
    std::optional<TemplateError> where;  // for a template
};
std::optional<LanguageProblem> CheckLanguage(const CodeLanguage& language,
                                             const std::vector<const CodeLanguage*>& others);
// The first problem of a list, with the language's index.
struct ListProblem {
    size_t index = 0;
    LanguageProblem problem;
};
std::optional<ListProblem> CheckLanguages(const std::vector<CodeLanguage>& languages);

// The file's content and back. Reading fails (nothing) for text that is no
// such file, for a language without a name, and for a newer format.
std::string LanguagesToJson(const std::vector<CodeLanguage>& languages);
std::optional<std::vector<CodeLanguage>> LanguagesFromJson(std::string_view json);

// The languages of the file in `folder` (with its trailing separator).
struct TemplateFileLoad {
    std::vector<CodeLanguage> languages;
    bool fromFile = false;     // false: the shipped examples
    std::string message;       // for a message box, when the file could not be used
    bool saveRefused = false;  // the file could not be set aside: saving would overwrite it
};
TemplateFileLoad LoadTemplateFile(const std::string& folder);

// Writes the languages to the file in `folder` (the folder is made when
// missing) through a new file that replaces the old. False when it failed;
// the old file is then as it was.
bool SaveTemplateFile(const std::string& folder, const std::vector<CodeLanguage>& languages);

// The program's languages and where they are kept. Written by the template
// window (and at start); read by the dialect boxes and the code generators.
struct TemplateStore {
    std::string folder;  // Tessel's folder under the roaming application data
    std::vector<CodeLanguage> languages;
    bool saveRefused = false;
};
extern TemplateStore templateStore;

// Makes `language` the active one: its names and result switch, and its
// templates for both code generators. clickWhenFound keeps its value.
void SelectLanguage(const CodeLanguage& language, ActiveCodeSettings& active);

// The line the language gives for the values (the language's own names, the
// active click flag), and the same as a writer for ActiveCodeSettings.
std::string LanguageLine(const CodeLanguage& language, bool clickWhenFound, const CodeLineValues& values);

// Reads a line with the one-line templates of the languages, in their order:
// the first that reads it gives its values.
std::optional<ReadBackValues> ReadBackWithLanguages(std::string_view line,
                                                    const std::vector<CodeLanguage>& languages);
