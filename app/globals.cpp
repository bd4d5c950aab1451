/*
 * Defines appInfo, whose four texts make the main window's title.
 */
#include "ui/globals.h"

AppInfo appInfo;
