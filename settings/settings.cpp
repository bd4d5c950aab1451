#include "settings/settings.h"

#include "platform/file_io.h"
#include "platform/folders.h"
#include "settings/json_doc.h"

AppSettings settings;

namespace {

// Section keys; also the fixed dialect names of the records.
constexpr std::string_view kYiyuyan = "易语言";
constexpr std::string_view kAnjian = "按键";
constexpr std::string_view kLewan = "乐玩";
constexpr std::string_view kDamo = "大漠";

constexpr std::string_view kHasReturn = "是否有返回值";
constexpr std::string_view kReturnName = "返回名称";
constexpr std::string_view kObjectName = "对象名称";
constexpr std::string_view kReturnX = "返回X";
constexpr std::string_view kReturnY = "返回Y";
constexpr std::string_view kClickWhenFound = "找到点击";
constexpr std::string_view kDmUrl = "dm";
constexpr std::string_view kDmregUrl = "dmreg";

constexpr std::string_view kDictFileKey = "字库文件";
constexpr std::string_view kColourFormatKey = "颜色格式";

constexpr std::string_view kTrueText = "真";
constexpr std::string_view kFalseText = "假";

constexpr std::string_view kDmPath = "/public/uploads/360/dm.dll";
constexpr std::string_view kDmregPath = "/public/uploads/360/dmreg.dll";

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string SettingsPath(const std::string& workFolder) {
    return workFolder + std::string(kSettingsFileName);
}

std::string KeyPath(std::string_view section, std::string_view key) {
    std::string path(section);
    path += '.';
    path += key;
    return path;
}

// The file is UTF-8 without a byte order mark; one added by an editor is
// skipped rather than making the whole file unreadable.
std::string_view WithoutBom(std::string_view text) {
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
    return text;
}

template <typename Record>
void ReadDialect(const JsonDoc& file, std::string_view section, Record& out) {
    out.dialect = section;
    out.hasReturn = TextToBool(file.GetText(KeyPath(section, kHasReturn)));
    out.returnName = file.GetText(KeyPath(section, kReturnName));
    out.objectName = file.GetText(KeyPath(section, kObjectName));
    out.returnX = file.GetText(KeyPath(section, kReturnX));
    out.returnY = file.GetText(KeyPath(section, kReturnY));
}

AppSettings SettingsFromDoc(const JsonDoc& file) {
    AppSettings result;
    ReadDialect(file, kYiyuyan, result.yiyuyan);
    ReadDialect(file, kAnjian, result.anjian);
    ReadDialect(file, kLewan, result.lewan);
    result.lewan.clickWhenFound = TextToBool(file.GetText(KeyPath(kLewan, kClickWhenFound)));
    result.damo.dmUrl = file.GetText(KeyPath(kDamo, kDmUrl));
    result.damo.dmregUrl = file.GetText(KeyPath(kDamo, kDmregUrl));
    return result;
}

void SetDialectKeys(JsonDoc& section, std::string_view hasReturn, std::string_view returnName,
                    std::string_view objectName) {
    section.SetText(kHasReturn, hasReturn);
    section.SetText(kReturnName, returnName);
    section.SetText(kObjectName, objectName);
    section.SetText(kReturnX, "intX");
    section.SetText(kReturnY, "intY");
}

}  // namespace

bool TextToBool(std::string_view text) { return text == kTrueText; }

std::string BoolToText(bool flag) { return std::string(flag ? kTrueText : kFalseText); }

bool FileExists(const std::string& path) { return FileExistsAt(path); }

std::string DefaultSettingsJson() {
    JsonDoc file;
    // The section document is reused without clearing for the three dialects:
    // "找到点击", set last, therefore comes after "返回Y" in "乐玩".
    JsonDoc section;
    SetDialectKeys(section, kFalseText, "局_返回", "dm");
    file.SetText(kYiyuyan, section.ToJson(), true);
    SetDialectKeys(section, kTrueText, "dm_ret", "dm");
    file.SetText(kAnjian, section.ToJson(), true);
    SetDialectKeys(section, kTrueText, "局_返回", "乐玩");
    section.SetText(kClickWhenFound, kTrueText);
    file.SetText(kLewan, section.ToJson(), true);
    section.Clear();
    section.SetText(kDmUrl, std::string(kDefaultDownloadHost) + std::string(kDmPath));
    section.SetText(kDmregUrl, std::string(kDefaultDownloadHost) + std::string(kDmregPath));
    file.SetText(kDamo, section.ToJson(), true);
    return file.ToJson();
}

AppSettings ReadSettingsFile(const std::string& workFolder) {
    const std::string path = SettingsPath(workFolder);
    JsonDoc file;
    if (!FileExists(path)) {
        const std::string defaults = DefaultSettingsJson();
        // One retry; a folder that stays unwritable leaves the defaults in
        // memory only, rather than looping on a file that never appears.
        if (!WriteWholeFileAtomic(path, defaults)) WriteWholeFileAtomic(path, defaults);
        if (!FileExists(path)) {
            file.Parse(defaults);
            return SettingsFromDoc(file);
        }
    }
    // An unreadable or broken file leaves the fields empty and the flags false.
    const std::string text = ReadWholeFile(path).value_or(std::string());
    file.Parse(WithoutBom(text));
    return SettingsFromDoc(file);
}

void LoadSettings() { settings = ReadSettingsFile(folders.workFolder); }

bool SaveSettingsSectionIn(const std::string& workFolder, const std::vector<SettingsSection>& sections) {
    const std::string path = SettingsPath(workFolder);
    JsonDoc file;
    const auto text = ReadWholeFile(path);
    // Without an object to merge into, the sections go into the default
    // content: a missing or broken file must not cost the user the save.
    if (!text || !file.Parse(WithoutBom(*text)) || file.TypeOf("") != kJsonObject)
        file.Parse(DefaultSettingsJson());
    // Not cleared between sections: a later section also receives the keys
    // of an earlier one that it does not set itself.
    JsonDoc section;
    std::vector<std::pair<std::string, std::string>> saved;  // (path, text) that the file must hold
    for (const SettingsSection& s : sections) {
        for (const auto& [key, value] : s.values) section.SetText(key, value);
        // A section or member of another shape (an array, an object where a
        // text belongs) would swallow a merge or keep its shape: it is
        // replaced in its place by what the author saved.
        if (file.TypeOf(s.key) != kJsonObject) file.SetRaw(s.key, "{}");
        std::vector<std::string> keys;
        section.GetMemberNames(keys, "");
        for (const std::string& key : keys) {
            std::string keyPath = KeyPath(s.key, key);
            std::string value = section.GetText(key);
            file.SetText(keyPath, value);
            saved.emplace_back(std::move(keyPath), std::move(value));
        }
    }
    if (!WriteWholeFileAtomic(path, file.ToJson())) return false;
    // Success means the values are in the file, as the next start reads it.
    JsonDoc written;
    const auto check = ReadWholeFile(path);
    if (!check || !written.Parse(WithoutBom(*check))) return false;
    for (const auto& [keyPath, value] : saved) {
        if (written.TypeOf(keyPath) != kJsonText || written.GetText(keyPath) != value) return false;
    }
    return true;
}

bool SaveSettingsSection(const std::vector<SettingsSection>& sections) {
    return SaveSettingsSectionIn(folders.workFolder, sections);
}

TextDictMemory ReadTextDictMemory(const std::string& workFolder) {
    JsonDoc file;
    file.Parse(WithoutBom(ReadWholeFile(SettingsPath(workFolder)).value_or(std::string())));
    TextDictMemory memory;
    memory.dictFile = file.GetText(KeyPath(kTextDictSection, kDictFileKey));
    memory.colourFormat = file.GetText(KeyPath(kTextDictSection, kColourFormatKey));
    return memory;
}

bool SaveTextDictMemory(const std::string& workFolder, const TextDictMemory& memory) {
    SettingsSection section{
        kTextDictSection,
        {{std::string(kDictFileKey), memory.dictFile}, {std::string(kColourFormatKey), memory.colourFormat}}};
    return SaveSettingsSectionIn(workFolder, {section});
}
