// Program identity, the main window's title and the start-up sequence.
#pragma once

#include <string>

#include "resources/version.h"
#include "ui/globals.h"

inline constexpr char kProductName[] = "Tessel";
inline constexpr char kVersion[] = TESSEL_VERSION_TEXT;
inline constexpr char kAuthor[] = "Ovand";

// productName, " ", version, " 作者：", author, " 大漠：", pluginStatus.
std::string ComposeTitle(const AppInfo& info);
std::string ComposeTitle();

// The start-up values of appInfo (pluginStatus empty).
AppInfo StartUpAppInfo();

// Main window size (outer), as the design gives it.
inline constexpr int kMainWindowWidth = 501;
inline constexpr int kMainWindowHeight = 350;
