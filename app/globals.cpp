#include "app/globals.h"

Folders folders;
AppSettings settings;
AppInfo appInfo;
