#include "ui/globals.h"

Folders folders;
AppInfo appInfo;
