/*
 * Builds the main window's title from the four texts of appInfo, and gives appInfo its start-up
 * values with pluginStatus left empty.
 */
#include "app/app.h"

std::string ComposeTitle(const AppInfo& info) {
    return info.productName + " " + info.version + " 作者：" + info.author + " 大漠：" + info.pluginStatus;
}

std::string ComposeTitle() { return ComposeTitle(appInfo); }

AppInfo StartUpAppInfo() {
    AppInfo info;
    info.author = kAuthor;
    info.version = kVersion;
    info.productName = kProductName;
    return info;
}
