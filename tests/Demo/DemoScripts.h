#pragma once

#include "Engine/Credits/CreditsServices.h"
#include "Scripting/Binding/Binding.h"
#include "../Engine/Screens/SceneTestRig.h"
#include "support/LogLines.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <string>

namespace ZAV::Test {

// The demo's first scripts in a headless rig, as its application manager runs them: the engine's
// string function over the rig's own tables (the rig has no engine), the virtual screen, a cursor
// manager that takes the custom cursor and does nothing, then Class, Settings, Texts and
// BaseScreen. standIns: more stand-ins for engine globals the test's screens read, run first.
// The rig's game folder sees the demo's assets as they are, and its string tables are the demo's.
inline void UseDemoAssets(CSceneRig& rig)
{
    boost::filesystem::create_directory_symlink(boost::filesystem::path(ZAV_TEST_SOURCE_DIR) / "demo" / "assets",
                                                rig.folder.Path() / "assets");
    rig.strings.AddStringTableFile(rig.folder.Path() / "assets/Text/CommonText/text_common.txt");
    rig.strings.AddStringTableFile(rig.folder.Path() / "assets/Text/text_project.txt");
    rig.strings.LoadStringTables();
}

inline void RunDemoBaseScripts(CSceneRig& rig, const std::string& standIns = "")
{
    Lua::Function(rig.L(), "GetStringOfTest",
                  [&rig](const std::string& key) { return rig.strings.GetString(key); });
    rig.Run("GetString = GetStringOfTest\n"
            "SCR_W = 1366\n"
            "SCR_H = 768\n"
            "CursorManager = { SetCustomCursor = function() end }\n" +
            standIns +
            "\ndofile('assets/Scripts/Class.lua')\n"
            "dofile('assets/Scripts/Settings.lua')\n"
            "dofile('assets/Scripts/Texts.lua')\n"
            "dofile('assets/Scripts/Screens/BaseScreen.lua')\n");
}

// The demo's screens headless: its assets, string tables and first scripts over the scene rig,
// with the services its credits roll reads; no error line in the log by the end.
class CDemoScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDemoAssets(rig);
        SetCreditsServices({&rig.strings, rig.resources.get()});
        RunDemoBaseScripts(rig, "ENGINE = { IsKeyDown = function() return false end }");
    }

    void TearDown() override
    {
        SetCreditsServices({});
        EXPECT_EQ(ErrorLineCount(rig.log.Text()), 0u) << rig.log.Text();
    }

    CSceneRig rig;
};

} // namespace ZAV::Test
