#pragma once

#include "Engine/Screens/ScriptedScreen.h"
#include "Scripting/ScriptManager.h"
#include "support/WidgetTestRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ZAV::Test {

// A script class file for screens that records every callback of the screen, with its
// arguments, as one word of the global list "calls" ("OnObjectMouseDown(apple)", "OnMouseDown(nil)",
// "OnMouseMove(200,200;10,10)"). Globals steer its answers: "mouseCallbacksAllowed" and
// "cursorUpdateAllowed" (both true at first); "recordUpdates" (true) adds "OnUpdate" per frame.
// Loading the class named <className> gives an instance; the class "LNilScreen" gives nil.
std::string RecordingScreenClassFile();

// The widget rig with the game's script manager over it, the recording class written as
// "Screens/Recording.lua" and four solid pictures of 40 x 40 ("apple.png", "pear.png",
// "plum.png", "button.png"), each centred on its object.
class ScriptedScreenTest : public testing::Test {
protected:
    ScriptedScreenTest();
    ~ScriptedScreenTest() override;

    lua_State* State() const { return scripts_->GetState(); }
    void Run(const std::string& text);
    std::string Global(const char* name);
    // The calls recorded since the last take, separated by blanks; the record starts again.
    std::string TakeCalls();
    // A screen of the recording class, created as the scripts create it, also set as the script
    // global "screen".
    CScriptedScreen* CreateScreen(const std::string& className = "LRecordingScreen");
    // A registered object of the screen with the picture, at (x, y), also the script global of
    // the object's name.
    CGameObject* CreateObject(CScriptedScreen& screen, const std::string& name, float x, float y, float z = 0.0f);
    void Frame() { rig.Frame(); }

    CWidgetRig rig;
    std::unique_ptr<CScriptManager> scripts_;
};

} // namespace ZAV::Test
