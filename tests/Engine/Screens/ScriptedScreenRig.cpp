/*
 * Sets up a test world for scripted screens and gives tests short ways to drive it. The fixture
 * writes a Lua class file that appends each screen callback to a global list, writes four solid
 * pictures, starts the script manager and runs that file so its classes and TakeCalls exist. Tests
 * then run script text, read globals back as text and drain the record with TakeCalls.
 * CreateScreen and CreateObject go through script calls, so screens and objects are built the way
 * game scripts build them, then are fetched back from script globals.
 */
#include "ScriptedScreenRig.h"

#include "Engine/Object/ObjectManager.h"
#include "Engine/Widgets/GameObject.h"
#include "Scripting/Binding/Binding.h"
#include "support/ScriptTesting.h"

namespace ZAV::Test {

std::string RecordingScreenClassFile()
{
    // Name turns nil into "nil", so callbacks given no object still concatenate. The class table's
    // __call metatable lets the engine call LRecordingScreen(className, screen) like a
    // constructor. The instance's metatable is the class, so method lookups fall through __index
    // to the class. LNilScreen is a plain function that records and returns nil.
    return R"lua(
calls = {}
mouseCallbacksAllowed = true
cursorUpdateAllowed = true
recordUpdates = true

local function Name(object)
    if object == nil then
        return "nil"
    end
    return object:GetName()
end

local function Record(text)
    table.insert(calls, text)
end

function TakeCalls()
    local text = table.concat(calls, " ")
    calls = {}
    return text
end

function RegisterConsoleCommands()
end

LRecordingScreen = {}
LRecordingScreen.__index = LRecordingScreen
setmetatable(LRecordingScreen, {__call = function(class, className, screen)
    local instance = setmetatable({}, class)
    instance.screen = screen
    Record("new(" .. className .. "," .. screen:GetName() .. ")")
    return instance
end})

function LRecordingScreen:OnShow() Record("OnShow") end
function LRecordingScreen:OnHide() Record("OnHide") end
function LRecordingScreen:OnGainFocus() Record("OnGainFocus") end
function LRecordingScreen:OnLostFocus() Record("OnLostFocus") end
function LRecordingScreen:MouseCallbacksAllowed() return mouseCallbacksAllowed end
function LRecordingScreen:OnUpdate(dt)
    if recordUpdates then Record("OnUpdate") end
end
function LRecordingScreen:OnMouseMove(position, previous)
    Record(string.format("OnMouseMove(%g,%g;%g,%g)", position.x, position.y, previous.x, previous.y))
end
function LRecordingScreen:OnObjectMouseEnter(object) Record("OnObjectMouseEnter(" .. Name(object) .. ")") end
function LRecordingScreen:OnObjectMouseLeave(object) Record("OnObjectMouseLeave(" .. Name(object) .. ")") end
function LRecordingScreen:CanUpdateCursorOverObject(name)
    Record("CanUpdateCursorOverObject(" .. name .. ")")
    return cursorUpdateAllowed
end
function LRecordingScreen:OnUpdateCursorOverObject(name) Record("OnUpdateCursorOverObject(" .. name .. ")") end
function LRecordingScreen:OnObjectMouseDown(object) Record("OnObjectMouseDown(" .. Name(object) .. ")") end
function LRecordingScreen:OnObjectMouseUp(object) Record("OnObjectMouseUp(" .. Name(object) .. ")") end
function LRecordingScreen:OnMouseDown(object) Record("OnMouseDown(" .. Name(object) .. ")") end
function LRecordingScreen:OnMouseUp(object) Record("OnMouseUp(" .. Name(object) .. ")") end
function LRecordingScreen:OnObjectRightMouseDown(object) Record("OnObjectRightMouseDown(" .. Name(object) .. ")") end
function LRecordingScreen:OnObjectRightMouseUp(object) Record("OnObjectRightMouseUp(" .. Name(object) .. ")") end
function LRecordingScreen:OnRightMouseDown(object) Record("OnRightMouseDown(" .. Name(object) .. ")") end
function LRecordingScreen:OnRightMouseUp(object) Record("OnRightMouseUp(" .. Name(object) .. ")") end
function LRecordingScreen:OnMouseWheelRotate(notches, object)
    Record("OnMouseWheelRotate(" .. notches .. "," .. Name(object) .. ")")
end
function LRecordingScreen:OnWidgetMouseEnter(widget) Record("OnWidgetMouseEnter(" .. Name(widget) .. ")") end
function LRecordingScreen:OnWidgetMouseLeave(widget) Record("OnWidgetMouseLeave(" .. Name(widget) .. ")") end
function LRecordingScreen:OnBeforeSendWidgetAction(widget) Record("OnBeforeSendWidgetAction(" .. Name(widget) .. ")") end
function LRecordingScreen:OnAfterSendWidgetAction(widget) Record("OnAfterSendWidgetAction(" .. Name(widget) .. ")") end
function LRecordingScreen:OnButtonPress(button) Record("OnButtonPress(" .. Name(button) .. ")") end
function LRecordingScreen:OnButtonDepress(button) Record("OnButtonDepress(" .. Name(button) .. ")") end
function LRecordingScreen:OnButtonMouseEnter(button) Record("OnButtonMouseEnter(" .. Name(button) .. ")") end
function LRecordingScreen:OnButtonMouseLeave(button) Record("OnButtonMouseLeave(" .. Name(button) .. ")") end
function LRecordingScreen:OnDestroy(className) Record("OnDestroy(" .. className .. ")") end

LNilScreen = function(className, screen)
    Record("new(" .. className .. ")")
    return nil
end
)lua";
}

ScriptedScreenTest::ScriptedScreenTest()
{
    // The file goes into the rig's folder before the script manager exists, so the DoFile at the
    // end of the constructor can load it.
    rig.folder.Write("Screens/Recording.lua", RecordingScreenClassFile());
    // Each picture is 40 by 40, which tests rely on when they read an animation's width back as
    // "40".
    for (const char* name : {"apple.png", "pear.png", "plum.png", "button.png"})
        rig.folder.Write(name, SolidPicture(40, 40, 0xFFFF0000u));
    scripts_ = std::make_unique<CScriptManager>();
    scripts_->InitScripts({});
    // Running the file defines the recording class, LNilScreen, TakeCalls and the steering globals
    // before any test body runs.
    scripts_->DoFile("Screens/Recording.lua");
}

ScriptedScreenTest::~ScriptedScreenTest()
{
    // The screens go while the script state is still there.
    rig.engine.manager.reset();
    // The script manager goes last, after the manager reset above.
    scripts_.reset();
}

void ScriptedScreenTest::Run(const std::string& text)
{
    RunScript(State(), text);
}

std::string ScriptedScreenTest::Global(const char* name)
{
    // Values come back as text, so booleans read as "true" or "false" and an unset global reads as
    // "nil".
    return GlobalText(State(), name);
}

std::string ScriptedScreenTest::TakeCalls()
{
    // The Lua TakeCalls empties the list after joining it, so each take sees only the calls made
    // since the previous take.
    return Lua::Call<std::string>(State(), "TakeCalls");
}

CScriptedScreen* ScriptedScreenTest::CreateScreen(const std::string& className)
{
    // The class name is pasted between single quotes into the script text, so it must not itself
    // contain a quote.
    Run("screen = CreateScriptedScreen('" + className + "', 'Screens/Recording.lua')");
    // The script stored the new screen in the global "screen", which is read back as a native
    // pointer here.
    return Lua::Global(State(), "screen").As<CScriptedScreen*>();
}

CGameObject* ScriptedScreenTest::CreateObject(CScriptedScreen& screen, const std::string& name, float x, float y,
                                              float z)
{
    // The screen is handed to the script as the global "target", so the generated text can call
    // CreateObject on it.
    Lua::SetGlobal(State(), "target", &screen);
    // The name is used three times: as the object name, as the picture "<name>.png" and as the
    // global that receives the object, so it must be a valid Lua identifier. std::to_string writes
    // 200 as "200.000000". The trailing 0, 1, 1 are the angle and the two scales.
    Run(name + " = target:CreateObject('" + name + "', CreateAnimationByPathStr('" + name + ".png'), " +
        std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ", 0, 1, 1)");
    return Lua::Global(State(), name.c_str()).As<CGameObject*>();
}

} // namespace ZAV::Test
