// The plug-in start-up step inside the whole program: the plug-in object
// appears, its version ends the title and its path is the work folder.
#include <gtest/gtest.h>

#include <string>

#include "ui/globals.h"
#include "platform/file_io.h"
#include "plugin/builtin_component_win.h"
#include "plugin/dm_plugin.h"
#include "tests/support/gui_win.h"

TEST(PluginStart, CreatesThePluginShowsItsVersionAndSetsItsPathToTheWorkFolder) {
    const std::string title = std::string("Tessel 3.0 作者：Ovand 大漠：") + kBuiltinComponentVersion;
    {
        RunningApp session;
        ASSERT_TRUE(session.Started());
        EXPECT_TRUE(PumpUntil([&] { return TextOf(session.Main()) == title; })) << TextOf(session.Main());
        EXPECT_EQ(appInfo.pluginStatus, kBuiltinComponentVersion);
        ASSERT_TRUE(plugin.IsCreated());
        EXPECT_EQ(plugin.Ver(), kBuiltinComponentVersion);

        // A bare file name means that file in the work folder.
        EXPECT_EQ(plugin.Capture(0, 0, 3, 3, "screen.bmp"), 1);
        EXPECT_TRUE(FileExistsAt(session.work.Path() + "screen.bmp"));
    }
    // Released with the globals.
    EXPECT_FALSE(plugin.IsCreated());
}
