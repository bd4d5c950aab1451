// The settings file tessel.json in workFolder and its in-memory form.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DialectSettings {
    std::string dialect;
    std::string returnName;
    bool hasReturn = false;
    std::string objectName;
    std::string returnX;
    std::string returnY;
};

struct LewanSettings {
    std::string dialect;
    std::string returnName;
    bool hasReturn = false;
    bool clickWhenFound = false;
    std::string objectName;
    std::string returnX;
    std::string returnY;
};

struct PluginSettings {
    std::string dmUrl;
    std::string dmregUrl;
};

struct AppSettings {
    DialectSettings yiyuyan;
    DialectSettings anjian;
    LewanSettings lewan;
    PluginSettings damo;
};

// The settings as the file held them at start or at the last save (the list
// of every program-wide variable is ui/globals.h).
extern AppSettings settings;  // settings (LoadSettings)

// One section of a save: its key ("易语言", "按键", "乐玩" or "大漠") and the
// (key, text) pairs written into it, in order.
struct SettingsSection {
    std::string key;
    std::vector<std::pair<std::string, std::string>> values;
};

// Name of the settings file in workFolder.
inline constexpr std::string_view kSettingsFileName = "tessel.json";

// Host of the default download addresses of the plug-in's DLLs.
inline constexpr std::string_view kDefaultDownloadHost = "https://plugin-downloads.invalid";

// Fills the global settings from workFolder's settings file, writing the
// default file first when there is none.
void LoadSettings();

// Merges the sections, in order, into the settings file in one read and one
// write. Keys and sections the file has besides them stay; a section that is
// not an object, or a key whose value is not a text, is replaced. True only
// when the file, read back, holds every saved value.
bool SaveSettingsSection(const std::vector<SettingsSection>& sections);

// Flags are stored as texts: exactly "真" is true, any other text false.
bool TextToBool(std::string_view text);
std::string BoolToText(bool flag);

bool FileExists(const std::string& path);

// What the window "字库" remembers between runs, in a section of its own
// ("字库"; the other sections and keys are never touched by it): the
// dictionary file used last and its colour format.
struct TextDictMemory {
    std::string dictFile;
    std::string colourFormat;
};
inline constexpr char kTextDictSection[] = "字库";
TextDictMemory ReadTextDictMemory(const std::string& workFolder);
bool SaveTextDictMemory(const std::string& workFolder, const TextDictMemory& memory);

// The forms behind LoadSettings and SaveSettingsSection, for a given folder
// (with its trailing separator) instead of workFolder.
AppSettings ReadSettingsFile(const std::string& workFolder);
bool SaveSettingsSectionIn(const std::string& workFolder, const std::vector<SettingsSection>& sections);

// The content of a new settings file.
std::string DefaultSettingsJson();
