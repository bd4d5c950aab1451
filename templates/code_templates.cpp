/*
 * Builds, checks, stores and reads back the author's code languages. The shipped examples are made
 * from fixed template lines. CheckLanguages runs CheckLanguage over a list so that each name is
 * compared only with the names before it, and both templates of a language go through
 * ParseTemplate. LoadTemplateFile reads the JSON file through LanguagesFromJson and falls back to
 * the shipped examples, renaming an unreadable file out of the way; SaveTemplateFile writes the
 * output of LanguagesToJson atomically. SelectLanguage copies a language into ActiveCodeSettings
 * along with a writer that parses its template at each call, and ReadBackWithLanguages tries every
 * language's templates against a line.
 */
#include "templates/code_templates.h"

#include <charconv>

#include "platform/file_io.h"
#include "settings/json_doc.h"

// Default-constructed: it has no folder and no languages, and saveRefused is false, until they are
// assigned.
TemplateStore templateStore;

namespace {

// The file's format; a file of a later one is not read.
constexpr int kFormatVersion = 1;

// Keys of the file. The top level holds the version and the languages array; each array entry is
// an object with the other eight keys.
constexpr char kVersionKey[] = "version";
constexpr char kLanguagesKey[] = "languages";
constexpr char kNameKey[] = "name";
constexpr char kHasReturnKey[] = "hasReturn";
constexpr char kReturnNameKey[] = "returnName";
constexpr char kObjectNameKey[] = "objectName";
constexpr char kReturnXKey[] = "returnX";
constexpr char kReturnYKey[] = "returnY";
constexpr char kMultiPointKey[] = "multiPoint";
constexpr char kPictureKey[] = "picture";

// The UTF-8 byte order mark, which an editor may put before the JSON; WithoutBom strips it before
// parsing.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Where an unreadable file is set aside: the name with this before ".json",
// and a number after it when that is taken too.
constexpr char kSetAsideStem[] = "代码模板.无法读取";

// Texts for LoadTemplateFile's message. Each of the first two is followed by a path and then by
// kShippedInUseMessage.
constexpr char kUnreadableMessage[] = "代码模板文件无法读取，已改名保留为：\r\n";
constexpr char kUnreadableKeptMessage[] =
    "代码模板文件无法读取，也无法改名保留，保存模板前请先处理该文件：\r\n";
constexpr char kShippedInUseMessage[] = "\r\n现在使用自带的示例模板。";

// In the Python lines, {IF_R}{R}{ELSE}_{END} writes the result name when a result is wanted and an
// underscore otherwise, so the tuple unpacking keeps its three targets.
constexpr char kPythonLine[] =
    "{IF_R}{R}{ELSE}_{END}, {X}, {Y} = {O}.FindMultiColor({RANGE},\"{FIRST}\",\"{OFFS}\",{SIM},{DIR})";
constexpr char kPythonPictureLine[] =
    "{IF_R}{R}{ELSE}_{END}, {X}, {Y} = {O}.FindPic({RANGE},\"{PIC}\",\"{DELTA}\",{SIM},{DIR})";

// Waits up to ten seconds, then clicks the centre of what was found.
std::string PythonWaitTemplate(std::string_view findLine) {
    // The find line becomes the first statement of the loop body, indented four spaces. The loop
    // ends after a click once both outputs are non-negative, or once ten seconds have passed,
    // polling every 0.2 seconds; the click position is the found X,Y plus {CX},{CY}.
    std::string text =
        "import time\n"
        "deadline = time.time() + 10\n"
        "while True:\n"
        "    ";
    text += findLine;
    text +=
        "\n"
        "    if {X} >= 0 and {Y} >= 0:\n"
        "        {O}.MoveTo({X} + {CX}, {Y} + {CY})\n"
        "        {O}.LeftClick()\n"
        "        break\n"
        "    if time.time() > deadline:\n"
        "        break\n"
        "    time.sleep(0.2)";
    return text;
}

// Here the block writes the assignment only when a result is wanted; without one, the call stands
// alone and still fills {X} and {Y} through the out-parameters.
constexpr char kAutoHotkeyLine[] =
    "{IF_R}{R} := {END}{O}.FindMultiColor({RANGE},\"{FIRST}\",\"{OFFS}\",{SIM},{DIR},&{X},&{Y})";
constexpr char kAutoHotkeyPictureLine[] =
    "{IF_R}{R} := {END}{O}.FindPic({RANGE},\"{PIC}\",\"{DELTA}\",{SIM},{DIR},&{X},&{Y})";

// Every shipped example uses these same names and wants a result; only the name and the two
// templates differ between them.
CodeLanguage MakeLanguage(std::string name, std::string multiPoint, std::string picture) {
    CodeLanguage language;
    language.name = std::move(name);
    language.hasReturn = true;
    language.returnName = "ret";
    language.objectName = "dm";
    language.returnX = "x";
    language.returnY = "y";
    language.multiPointTemplate = std::move(multiPoint);
    language.pictureTemplate = std::move(picture);
    return language;
}

std::string_view WithoutBom(std::string_view text) {
    // substr clamps to the text's length, so text shorter than the mark compares unequal and is
    // returned unchanged.
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
    return text;
}

// `folder` must already end in a separator, since the file name is appended directly to it.
std::string TemplatesPath(const std::string& folder) { return folder + kTemplatesFileName; }

// A free name beside the file for setting it aside.
std::string SetAsidePath(const std::string& folder) {
    std::string path = folder + kSetAsideStem + ".json";
    // Tries the plain stem first, then stem2, stem3 and so on up to stem999. For example, with the
    // plain name and stem2 both taken, the loop stops at stem3.
    for (int n = 2; FileExistsAt(path) && n < 1000; ++n) {
        path = folder + kSetAsideStem + std::to_string(n) + ".json";
    }
    return path;
}

}  // namespace

// Copies the template text of the requested kind; any kind other than MultiPoint takes the picture
// template.
CodeTemplate TemplateOf(const CodeLanguage& language, CodeKind kind) {
    return {language.name, kind,
            kind == CodeKind::MultiPoint ? language.multiPointTemplate : language.pictureTemplate};
}

// The waiting example wraps the same one-line calls as the first, so the two Python examples
// differ only in the loop around the call.
std::vector<CodeLanguage> ShippedLanguages() {
    return {
        MakeLanguage(kPythonLanguage, kPythonLine, kPythonPictureLine),
        MakeLanguage(kPythonWaitLanguage, PythonWaitTemplate(kPythonLine),
                     PythonWaitTemplate(kPythonPictureLine)),
        MakeLanguage(kAutoHotkeyLanguage, kAutoHotkeyLine, kAutoHotkeyPictureLine),
    };
}

// Checks run in a fixed order and the first failure is returned: empty name, line break, built-in
// dialect name, clash with `others`, then the multi-point template before the picture template.
// Name problems leave field as Name and where empty.
std::optional<LanguageProblem> CheckLanguage(const CodeLanguage& language,
                                             const std::vector<const CodeLanguage*>& others) {
    LanguageProblem problem;
    if (language.name.empty()) {
        problem.message = "语言名称不能为空";
        return problem;
    }
    if (language.name.find_first_of("\r\n") != std::string::npos) {
        problem.message = "语言名称不能换行";
        return problem;
    }
    if (IsBuiltInDialect(language.name)) {
        problem.message = "语言名称“" + language.name + "”与自带的方言重名";
        return problem;
    }
    // Names are compared byte for byte, so a name that differs only in case or spacing is not a
    // duplicate.
    for (const CodeLanguage* other : others) {
        if (other->name == language.name) {
            problem.message = "语言名称“" + language.name + "”重复";
            return problem;
        }
    }
    const struct {
        CodeKind kind;
        const std::string* text;
        LanguageProblem::Field field;
        const char* caption;
    } templates[] = {
        {CodeKind::MultiPoint, &language.multiPointTemplate, LanguageProblem::Field::MultiPoint,
         "多点找色模板"},
        {CodeKind::Picture, &language.pictureTemplate, LanguageProblem::Field::Picture, "找图模板"},
    };
    // Each template is parsed for its own kind, so a placeholder of the other kind of call is
    // reported here as an error.
    for (const auto& t : templates) {
        const ParsedTemplate parsed = ParseTemplate(*t.text, t.kind);
        if (parsed.error) {
            problem.field = t.field;
            problem.where = parsed.error;
            // The message joins the language name, the template's caption, and the line-and-column
            // text from DescribeTemplateError.
            problem.message = "“" + language.name + "”的" + t.caption + DescribeTemplateError(*parsed.error);
            return problem;
        }
    }
    return std::nullopt;
}

std::optional<ListProblem> CheckLanguages(const std::vector<CodeLanguage>& languages) {
    // Each language is checked only against those before it, so of two equal names the later one
    // is reported. For example, the names A, B, A give index 2.
    std::vector<const CodeLanguage*> earlier;
    for (size_t i = 0; i < languages.size(); ++i) {
        if (auto problem = CheckLanguage(languages[i], earlier)) return ListProblem{i, std::move(*problem)};
        earlier.push_back(&languages[i]);
    }
    return std::nullopt;
}

std::string LanguagesToJson(const std::vector<CodeLanguage>& languages) {
    JsonDoc file;
    file.SetNumber(kVersionKey, kFormatVersion);
    // The array starts empty, so a list with no languages still writes an empty languages array,
    // which LanguagesFromJson accepts.
    file.SetRaw(kLanguagesKey, "[]");
    for (const CodeLanguage& language : languages) {
        JsonDoc entry;
        entry.SetText(kNameKey, language.name);
        // Written as a JSON literal rather than as text, so it reads back as the raw value that
        // LanguagesFromJson compares against.
        entry.SetRaw(kHasReturnKey, language.hasReturn ? "true" : "false");
        entry.SetText(kReturnNameKey, language.returnName);
        entry.SetText(kObjectNameKey, language.objectName);
        entry.SetText(kReturnXKey, language.returnX);
        entry.SetText(kReturnYKey, language.returnY);
        entry.SetText(kMultiPointKey, language.multiPointTemplate);
        entry.SetText(kPictureKey, language.pictureTemplate);
        file.Push(entry.ToJson(), kLanguagesKey, true);
    }
    return file.ToJson();
}

std::optional<std::vector<CodeLanguage>> LanguagesFromJson(std::string_view json) {
    JsonDoc file;
    // The mark is removed before parsing, and the whole document must be an object.
    if (!file.Parse(WithoutBom(json)) || file.TypeOf("") != kJsonObject) return std::nullopt;
    // A missing or non-numeric version fails, as does one above kFormatVersion; a version equal to
    // it or lower is read.
    if (file.TypeOf(kVersionKey) != kJsonNumber || file.GetNumber(kVersionKey) > kFormatVersion)
        return std::nullopt;
    if (file.TypeOf(kLanguagesKey) != kJsonArray) return std::nullopt;
    std::vector<CodeLanguage> languages;
    const int count = file.GetArrayLength(kLanguagesKey);
    for (int i = 0; i < count; ++i) {
        const JsonDoc entry = file.GetElementObject(i, kLanguagesKey);
        // One bad entry rejects the whole file rather than dropping only that language. Only the
        // type of the name is checked here; the types of the other fields are not.
        if (entry.TypeOf("") != kJsonObject || entry.TypeOf(kNameKey) != kJsonText) return std::nullopt;
        CodeLanguage language;
        language.name = entry.GetText(kNameKey);
        // Any raw value other than the literal false counts as wanting a result.
        language.hasReturn = entry.GetJson(kHasReturnKey) != "false";
        language.returnName = entry.GetText(kReturnNameKey);
        language.objectName = entry.GetText(kObjectNameKey);
        language.returnX = entry.GetText(kReturnXKey);
        language.returnY = entry.GetText(kReturnYKey);
        // Templates are normalised as they are read, so line endings typed into the file become
        // single newlines and trailing newlines are dropped.
        language.multiPointTemplate = NormaliseTemplateText(entry.GetText(kMultiPointKey));
        language.pictureTemplate = NormaliseTemplateText(entry.GetText(kPictureKey));
        languages.push_back(std::move(language));
    }
    return languages;
}

TemplateFileLoad LoadTemplateFile(const std::string& folder) {
    TemplateFileLoad load;
    const std::string path = TemplatesPath(folder);
    // A missing file is not an error: the shipped examples are used with no message, and saving
    // stays allowed.
    if (!FileExistsAt(path)) {
        load.languages = ShippedLanguages();
        return load;
    }
    // A failed read and unreadable content are handled alike, by the setting-aside path below.
    if (const auto text = ReadWholeFile(path)) {
        if (auto languages = LanguagesFromJson(*text)) {
            load.languages = std::move(*languages);
            load.fromFile = true;
            return load;
        }
    }
    // Kept whole under a new name: the author may still want what is in it.
    load.languages = ShippedLanguages();
    const std::string aside = SetAsidePath(folder);
    // When renaming fails, the file stays at its path. saveRefused is then set so that a later
    // save does not overwrite it, and the message names the original path instead of a new one.
    if (RenameFileAt(path, aside)) {
        load.message = kUnreadableMessage + aside + kShippedInUseMessage;
    } else {
        load.message = kUnreadableKeptMessage + path + kShippedInUseMessage;
        load.saveRefused = true;
    }
    return load;
}

bool SaveTemplateFile(const std::string& folder, const std::vector<CodeLanguage>& languages) {
    // An empty folder means the bare file name, and no directory is made.
    if (!folder.empty() && !EnsureDirectoryAt(folder)) return false;
    return WriteWholeFileAtomic(TemplatesPath(folder), LanguagesToJson(languages));
}

// Works on a temporary ActiveCodeSettings, so the line comes from the language's own names and
// templates and the program's active settings are left untouched.
std::string LanguageLine(const CodeLanguage& language, bool clickWhenFound, const CodeLineValues& values) {
    ActiveCodeSettings names;
    SelectLanguage(language, names);
    names.clickWhenFound = clickWhenFound;
    // authorLine is given the settings it belongs to, so {R}, {O}, {X}, {Y} and the click flag all
    // come from `names`.
    return names.authorLine(names, values);
}

void SelectLanguage(const CodeLanguage& language, ActiveCodeSettings& active) {
    // Only these names and the writer are set; every other field of `active`, including
    // clickWhenFound, keeps its value.
    active.dialect = language.name;
    active.hasReturn = language.hasReturn;
    active.returnName = language.returnName;
    active.objectName = language.objectName;
    active.returnX = language.returnX;
    active.returnY = language.returnY;
    // The templates are copied with the names, as the dialects' settings
    // are: an edit takes effect at the next choice.
    active.authorLine = [multiPoint = language.multiPointTemplate, picture = language.pictureTemplate](
                            const ActiveCodeSettings& settings, const CodeLineValues& values) {
        // The template is parsed at each call rather than at selection; this is why an unreadable
        // template is found only here.
        const CodeKind kind = values.kind;
        const ParsedTemplate parsed =
            ParseTemplate(kind == CodeKind::MultiPoint ? multiPoint : picture, kind);
        // A template that does not read writes nothing rather than half a call.
        if (parsed.error) return std::string();
        return ExpandTemplate(parsed.pieces, settings, values);
    };
}

std::optional<ReadBackValues> ReadBackWithLanguages(std::string_view line,
                                                    const std::vector<CodeLanguage>& languages) {
    // Languages are tried in list order, with multi-point before picture within each. The first
    // match wins, so an earlier language whose template also reads the line hides the later ones.
    for (const CodeLanguage& language : languages) {
        for (CodeKind kind : {CodeKind::MultiPoint, CodeKind::Picture}) {
            const ParsedTemplate parsed = ParseTemplate(
                kind == CodeKind::MultiPoint ? language.multiPointTemplate : language.pictureTemplate, kind);
            if (parsed.error) continue;
            // Either form of the result switch: the line may be older than it.
            for (bool hasReturn : {language.hasReturn, !language.hasReturn}) {
                // The language's own switch is tried first. For example, a language with hasReturn
                // false first reads the line without the result part and only then with it.
                if (auto values = ReadBackLine(line, parsed.pieces, kind, hasReturn)) return values;
            }
        }
    }
    return std::nullopt;
}
