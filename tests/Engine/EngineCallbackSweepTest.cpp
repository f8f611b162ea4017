#include "EngineFixture.h"

#include "Engine/Console/Console.h"
#include "Helpers/Log.h"
#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"
#include "Strings/StringUtils.h"
#include "System/Linux/ScopedSdlVideo.h"
#include "support/AudioTesting.h"
#include "support/BoxFont.h"
#include "support/EnvironmentOverride.h"
#include "support/ScriptTesting.h"
#include "core/nreKeys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace ZAV {
namespace {

// A game whose every script function the engine calls records the call under a key (the
// function's name; "<class>.<method>" for the methods of the application, the cursors and the
// screens) and, when that key is armed, does what the global ACTION names before it answers:
//   "caller"  destroys the object the call is about (its first object argument, else its screen,
//             else the current screen),
//   "screen"  destroys the current screen,
//   "player"  deletes the current player,
//   "players" deletes every player,
//   "gc"      drops what the game keeps and collects the garbage,
//   "held"    empties what the caller holds: its actions, handlers, callbacks, end actions,
//             effectors, children, sounds, registered objects and layers.
// While "armAll" is set, every key acts the first time it is called. Besides the functions the
// engine calls by name, the callbacks that the game hands to engine objects record themselves as
// "Kept.<name>".
constexpr const char* kSweepGame = R"lua(
hits = {}
armed = {}
armAll = true
kept = {}

local function Forget()
    for name in pairs(kept) do kept[name] = nil end
end

-- A value the script may destroy: a live engine object.
local function Destroyable(value)
    if type(value) ~= "userdata" then return false end
    local found, destroy = pcall(function() return value.Destroy end)
    return found and type(destroy) == "function"
end

local function CallerOf(self, ...)
    for index = 1, select("#", ...) do
        local value = select(index, ...)
        if Destroyable(value) then return value end
    end
    if type(self) == "table" and self.screen then return self.screen end
    return GM and GM:GetCurrentScreen()
end

local function Try(object, method, ...)
    local found, callable = pcall(function() return object[method] end)
    if found and type(callable) == "function" then
        local done, result = pcall(callable, object, ...)
        if done then return result end
    end
end

-- Removes what the container lists, by name, from the last name on.
local function RemoveNamed(names, remove)
    if names == nil then return end
    for index = names:size() - 1, 0, -1 do remove(names:get(index)) end
end

local function EmptyHeld(caller)
    for _, method in ipairs({"ClearActions", "ClearEndActions", "ClearEventHandlerOnEnter", "ClearEventHandlerOnLeave",
        "ClearScriptOnBasePropertyChangedCallbacks", "DestroyEffectors", "DestroySounds", "DestroyMusics",
        "DestroyAmbientSounds"}) do
        Try(caller, method)
    end
    RemoveNamed(Try(caller, "GetObjectNames"), function(name) Try(caller, "DeleteObject", name) end)
    RemoveNamed(Try(caller, "GetAllLayerFullNames"),
        function(name) Try(caller, "RemoveLayer", Try(caller, "GetLayerByFullName", name)) end)
    Try(caller, "DestroyChildren")
end

local function Act(self, ...)
    if ACTION == "held" then
        local caller = CallerOf(self, ...)
        if caller then EmptyHeld(caller) end
    elseif ACTION == "caller" then
        local caller = CallerOf(self, ...)
        if caller then pcall(caller.Destroy, caller) end
    elseif ACTION == "screen" then
        local screen = GM and GM:GetCurrentScreen()
        if screen then pcall(screen.Destroy, screen) end
    elseif ACTION == "player" then
        local name = GM and GM:GetCurrPlayerName() or ""
        if name ~= "" then GM:DeletePlayer(name) end
    elseif ACTION == "players" then
        if GM then GM:DeleteAllPlayers() end
    elseif ACTION == "gc" then
        Forget()
        collectgarbage("collect")
    end
end

function Hit(key, self, ...)
    hits[key] = (hits[key] or 0) + 1
    if armed[key] or armAll then
        armed[key] = nil
        acted = acted or {}
        if armAll and acted[key] then return end
        acted[key] = true
        Act(self, ...)
    end
end

-- Keys as "a b c", sorted.
local function Keys(set)
    local keys = {}
    for key in pairs(set or {}) do keys[#keys + 1] = key end
    table.sort(keys)
    return table.concat(keys, " ")
end
function HitKeys() return Keys(hits) end
function ActedKeys() return Keys(acted) end
function ArmedKeys() return Keys(armed) end

-- What a method answers, by its name; nil for the rest.
Answers = {
    IsAppFullyInitialized = true, GetMaxProfilesCount = 0,
    GetCursorAngle = 0, GetCursorScaleX = 1, GetCursorScaleY = 1, GetCursorDeltaX = 0, GetCursorDeltaY = 0,
    GetCursorColor = "FFFFFFFF", GetStartCursorAngle = 0, GetStartCursorScaleX = 1, GetStartCursorScaleY = 1,
    GetStartCursorDeltaX = 0, GetStartCursorDeltaY = 0, GetStartCursorColor = "FFFFFFFF",
    MouseCallbacksAllowed = true, CanUpdateCursorOverObject = true,
    CanFillHoTaskList = true, GetDefaultHoTaskListTextFontScale = 1, GetHoTaskListTextActionColor = "FFFF0000",
    GetHoTaskListTextOrdinaryColor = "FF00FF00", GetHoTaskListImageActionColor = "FFFF8080",
    GetHoTaskListImageOrdinaryColor = "FFFFFFFF", GetHoTaskListImageActionBlendMode = 3,
    GetHoTaskListImageOrdinaryBlendMode = 2, GetHoTaskListTextStartX = 300, GetHoTaskListTextStartY = 700,
    GetHoTaskListTextStartXMin = 200, GetHoTaskListTextDefaultCols = 3, GetHoTaskListTextCaptionsDY = 25,
    GetHoTaskListTextWidth = 600, GetHoTaskListTextMinColumnsDX = 20, GetHoTaskListTextWidthMax = 800,
    GetHoTaskListTextFontScaleStep = 0.1, GetHoTaskListImageCenterX = 683, GetHoTaskListImageCenterY = 720,
    GetHoTaskListImageWidthMax = 400, GetHoTaskListMultipleImagesTextToNextDX = 10,
}
-- Answers that the game decides as it goes.
Decided = {
    GetHoType = function() return PanelType or 0 end,
    CreateCursorAnimation = function() return CreateAnimationByPathStr("pics/cursor.png") end,
    CreateStartCursorAnimation = function() return CreateAnimationByPathStr("pics/cursor.png") end,
}

-- An object whose methods of those names record, act and answer; a class, when made with a
-- class name, calls its instances' game part (self.Play[name]) after the answer is fixed.
function Recorder(className, names)
    local object = {}
    for _, name in ipairs(names) do
        local key = className .. "." .. name
        object[name] = function(self, ...)
            Hit(key, self, ...)
            local answer = Answers[name]
            if Decided[name] then answer = Decided[name]() end
            local play = object.Play and object.Play[name]
            if play then pcall(play, self, ...) end
            return answer
        end
    end
    return object
end

ApplicationCalls = {"InitResources", "SetBackgroundPattern", "StartApplication", "OnUpdate",
    "AppFocusWillBeLost", "AppFocusLost", "AppFocusGain", "AppShouldExit", "FullscreenChanged",
    "IsAppFullyInitialized", "GetMaxProfilesCount", "CurrPlayerChanged"}
CursorCalls = {"RegisterCursors", "CreateCursorAnimation", "CreateStartCursorAnimation", "GetCursorAngle",
    "GetCursorScaleX", "GetCursorScaleY", "GetCursorDeltaX", "GetCursorDeltaY", "GetCursorColor",
    "GetStartCursorAngle", "GetStartCursorScaleX", "GetStartCursorScaleY", "GetStartCursorDeltaX",
    "GetStartCursorDeltaY", "GetStartCursorColor"}
ScreenCalls = {"OnShow", "OnHide", "OnGainFocus", "OnLostFocus", "OnDestroy", "MouseCallbacksAllowed",
    "OnUpdate", "OnMouseMove", "OnObjectMouseEnter", "OnObjectMouseLeave", "CanUpdateCursorOverObject",
    "OnUpdateCursorOverObject", "OnObjectMouseDown", "OnObjectMouseUp", "OnObjectRightMouseDown",
    "OnObjectRightMouseUp", "OnMouseDown", "OnMouseUp", "OnRightMouseDown", "OnRightMouseUp",
    "OnMouseWheelRotate", "OnWidgetMouseEnter", "OnWidgetMouseLeave", "OnBeforeSendWidgetAction",
    "OnAfterSendWidgetAction", "OnButtonPress", "OnButtonDepress", "OnButtonMouseEnter", "OnButtonMouseLeave",
    "Init"}
SceneCalls = {"OnLoaded", "OnItemApply", "OnHoTaskObjectFound", "OnLastHoTaskObjectFound",
    "OnHoTaskObjectFindAnimationFinished", "OnAllHoTaskObjectsFound"}
PanelCalls = {"CanFillHoTaskList", "GetHoType", "GetHoTaskListBgObject", "GetDefaultHoTaskListTextFontScale",
    "GetHoTaskListTextActionColor", "GetHoTaskListTextOrdinaryColor", "GetHoTaskListTextStartX",
    "GetHoTaskListTextStartY", "GetHoTaskListTextStartXMin", "GetHoTaskListTextDefaultCols",
    "GetHoTaskListTextCaptionsDY", "GetHoTaskListTextWidth", "GetHoTaskListTextMinColumnsDX",
    "GetHoTaskListTextWidthMax", "GetHoTaskListTextFontScaleStep", "GetHoTaskListImageCenterX",
    "GetHoTaskListImageCenterY", "GetHoTaskListMultipleImagesTextToNextDX", "GetHoTaskListImageWidthMax",
    "GetHoTaskListImageActionColor", "GetHoTaskListImageOrdinaryColor", "GetHoTaskListImageActionBlendMode",
    "GetHoTaskListImageOrdinaryBlendMode", "StrikeOutHoTaskTextRepresentation",
    "StrikeOutHoTaskImageRepresentation"}

local function Join(...)
    local all = {}
    for _, list in ipairs({...}) do
        for _, name in ipairs(list) do all[#all + 1] = name end
    end
    return all
end

-- A screen class: the global of that name, called with (class name, screen) for an instance.
function ScreenClass(className, extra)
    local class = Recorder(className, Join(ScreenCalls, extra or {}))
    class.__index = class
    class.Play = {}
    setmetatable(class, {__call = function(made, name, screen)
        Hit("<ScreenClass>", nil, screen)
        return setmetatable({screen = screen}, made)
    end})
    _G[className] = class
    return class
end

App = Recorder("App", ApplicationCalls)
App.Play = {
    StartApplication = function()
        GM:AddPlayer("Ann")
        GM:SetCurrPlayer("Ann")
    end,
}
Cursors = Recorder("Cursors", CursorCalls)

function GetScriptApplicationManager() Hit("GetScriptApplicationManager") return App end
function GetCursorManager() Hit("GetCursorManager") return Cursors end
function DisplayMessage(text, title) Hit("DisplayMessage") end
function RegisterConsoleCommands() Hit("RegisterConsoleCommands") end
function ProcessConsoleCommand(line) Hit("ProcessConsoleCommand") return "" end
function GetAutocompletion(typed, line) Hit("GetAutocompletion") return nil end
function PlayHoTaskFindAnimation(object) Hit("PlayHoTaskFindAnimation", nil, object) return 0.2 end
function GetDefaultHoTasksNumber() Hit("GetDefaultHoTasksNumber") return 2 end
function GetCurrentItemName() Hit("GetCurrentItemName") return CurrentItem or "" end
function PlayRandomMusic(name, ended) Hit("PlayRandomMusic") end
function ButtonAction(button) Hit("Kept.ButtonAction", nil, button) end
function ButtonEntered(button) Hit("Kept.ButtonEntered", nil, button) end
function ButtonLeft(button) Hit("Kept.ButtonLeft", nil, button) end
function KeyMoved(object, what) Hit("Kept.KeyMoved", nil, object) end
function LayerMoved(layer, what) Hit("Kept.LayerMoved", nil, layer) end
function CompositionEnded(composition) Hit("Kept.CompositionEnded", nil, composition) end

local engineDofile = dofile
dofile = function(...)
    Hit("dofile")
    return engineDofile(...)
end
)lua";

constexpr const char* kInventoryScript = R"lua(
local Inventory = ScreenClass("LInventory")
Inventory.Play.Init = function(self)
    kept.lamp = self.screen:CreateObject("lamp", CreateAnimationByPathStr("pics/box.png"), 1000, 600, 1, 0, 1, 1)
end
)lua";

constexpr const char* kPanelScript = R"lua(
local Panel = ScreenClass("LPanel", PanelCalls)
Panel.Play.Init = function(self)
    self.screen:SetHoTaskListFontName("pics/box.fnt")
    self.screen:SetHoTaskListVisible(true)
end
)lua";

constexpr const char* kPlainScript = R"lua(
ScreenClass("LPlain")
)lua";

// The room: a hidden key (its task the only one) that an effector moves a little, a vase to
// apply items to, a button, and a short composition of one moving layer.
constexpr const char* kRoomScript = R"lua(
local Room = ScreenClass("Room", SceneCalls)
Room.Play.Init = function(self)
    local screen = self.screen
    kept.room = screen
    kept.key = screen:CreateObject("key", CreateAnimationByPathStr("pics/box.png"), 200, 200, 1, 0, 1, 1)
    kept.key:GetTooltip()
    kept.vase = screen:CreateObject("vase", CreateAnimationByPathStr("pics/box.png"), 400, 200, 1, 0, 1, 1)
    local task = PanelType == 1 and CreateHoTaskObject("KEYS", "pics/box.png") or CreateHoTaskObject("KEYS")
    task:AddHoTaskObject("key")
    task:SetHoTaskMaxObjectsNumber(1)
    screen:AddHoTask(task)
    screen:SetHoTaskObjectActionState(kept.key, true)
    kept.button = CreateButton(CreateAnimationByPathStr("pics/box.png"), nil, nil, "ok", screen)
    kept.button:SetXY(600, 200)
    kept.button:SetRect(580, 180, 40, 40)
    kept.button:AddAction("ButtonAction")
    kept.button:AddEventHandlerOnEnter("ButtonEntered")
    kept.button:AddEventHandlerOnLeave("ButtonLeft")
    kept.button:AttachTo(screen)
    kept.key:AddScriptOnBasePropertyChangedCallback("KeyMoved")
    local effector = kept.key:CreateEffector()
    effector:AddKey(0, 0, 200)
    effector:AddKey(0, 0.2, 210)
    effector:Play()
    local layer = ScriptCreateAELayer(CreateAnimationByPathStr("pics/box.png"), "layer")
    layer:GetEffector():AddKey(0, 0, 0)
    layer:GetEffector():AddKey(0, 0.1, 10)
    layer:AddScriptOnBasePropertyChangedCallback("LayerMoved")
    kept.composition = CreateAEComposition()
    kept.composition:AddLayer(layer)
    kept.composition:SetDuration(0.1)
    kept.composition:SetDestroysOnEnd(false)
    kept.composition:AddEndAction("CompositionEnded")
    kept.composition:AttachTo(screen)
    kept.composition:Play()
end
Room.Play.OnObjectMouseDown = function(self, object)
    if self.screen:IsHoTaskObject(object:GetName()) then self.screen:OnHoTaskObjectFound(object) end
end
)lua";

// The steps of the game that the tour takes from a script.
constexpr const char* kTourScript = R"lua(
function PlayersBack()
    for _, name in ipairs({"Ann", "Bob"}) do
        if not GM:IsPlayerExist(name) then GM:AddPlayer(name) end
    end
    GM:SetCurrPlayer("Bob")
    GM:SetCurrPlayer("Ann")
end
function LoadRoom(panelType)
    PanelType = panelType
    LoadScene("Room", "assets/Scripts/Scenes/Room.lua")
end
-- Every screen still there goes, and what the game kept with it.
function ClearScreens()
    for _ = 1, 10 do
        local screen = GM:GetCurrentScreen()
        if not screen then break end
        pcall(screen.Destroy, screen)
    end
    for name, value in pairs(kept) do
        if name ~= "room" and type(value) == "userdata" then pcall(value.Destroy, value) end
        kept[name] = nil
    end
    CurrentItem = nil
end
function CoverAndUncover()
    local room = GM:GetCurrentScreen()
    if not room then return end
    pcall(room.Hide, room)
    pcall(room.Show, room)
    local plain = CreateScriptedScreen("LPlain", "assets/Scripts/Screens/Plain.lua")
    GM:SetCurrentScreen(plain)
    pcall(GM.SetCurrentScreen, GM, room)
    pcall(plain.Destroy, plain)
end
function MusicEnded() return (hits.PlayRandomMusic or 0) > musicEndsBefore end
function PlayMusic()
    musicEndsBefore = hits.PlayRandomMusic or 0
    AM:SetMusicVolumeRatio(0)
    AM:LoadMusic("short", "sounds/short.ogg")
    AM:PlayMusic("short", false)
end
)lua";

// The script reference's list of the script functions the engine calls.
std::vector<std::string> ReferenceEngineCalls()
{
    std::ifstream file(std::string(ZAV_TEST_SOURCE_DIR) + "/docs/reference/engine-calls.md");
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("| `", 0) != 0)
            continue;
        names.push_back(line.substr(3, line.find('(') - 3));
    }
    return names;
}

// The callbacks the game hands to engine objects, by kind: a widget's action, a button's enter
// and leave handlers, property callbacks run by an effector and inside a composition's walk over
// its layers, and a composition's end action.
const std::vector<std::string> kKeptCallbacks = {"Kept.ButtonAction", "Kept.ButtonEntered",
                                                 "Kept.ButtonLeft",   "Kept.KeyMoved",
                                                 "Kept.LayerMoved",   "Kept.CompositionEnded"};

// The reference's name of a recorded key: "Room.OnLoaded" is the call "OnLoaded".
std::string CallOfKey(const std::string& key)
{
    const std::size_t dot = key.find('.');
    return dot == std::string::npos ? key : key.substr(dot + 1);
}

class CallbackSweep : public testing::TestWithParam<std::string>, public ZAV::Test::CEngineFixture {
protected:
    static constexpr float kFrameTime = 0.05f;
    // The pointer's places on the room.
    static constexpr float kKeyX = 200, kKeyY = 200;
    static constexpr float kVaseX = 400, kVaseY = 200;
    static constexpr float kButtonX = 600, kButtonY = 200;
    static constexpr float kAwayX = 1300, kAwayY = 700;
    // The audio library plays in real time: a short tone ends well within this even on a busy
    // machine.
    static constexpr std::chrono::seconds kMusicWait{30};

    CallbackSweep()
    {
        const std::string box = ZAV::Test::SolidPicture(32, 32, 0xFFFFFFFFu);
        WriteProgramFile("assets/Scripts/ApplicationManager.lua",
                         "ACTION = '" + GetParam() + "'\n" + kSweepGame + kTourScript);
        WriteProgramFile("assets/Scripts/Screens/Inventory.lua", kInventoryScript);
        WriteProgramFile("assets/Scripts/Screens/Panel.lua", kPanelScript);
        WriteProgramFile("assets/Scripts/Screens/Plain.lua", kPlainScript);
        WriteProgramFile("assets/Scripts/Scenes/Room.lua", kRoomScript);
        WriteProgramFile("assets/Shaders/ShadersConfig.json", R"({"shaders_folder_paths": []})");
        WriteProgramFile("pics/box.png", box);
        WriteProgramFile("pics/cursor.png", box);
        WriteProgramFile("pics/box.fnt", ZAV::Test::BoxFontDescriptor("box_0.png"));
        WriteProgramFile("pics/box_0.png", box);
        WriteProgramFile("sounds/short.ogg", ZAV::Test::AudioFixture("tone880short.ogg"));
        // A task name too wide for the panel's columns: the panel asks how to make it fit.
        WriteProjectStrings("KEYS=" + std::string(120, 'K') + "\n");
        Platform().initiates_ = true;
        CLog::GetInstance().level_ = CLog::kInitialLevel;
    }
    ~CallbackSweep() override { CLog::GetInstance().level_ = savedLogLevel_; }

    lua_State* L() { return Engine().L(); }
    void Run(const std::string& text) { ZAV::Test::RunScript(L(), text); }
    // The keys a function of the game lists.
    std::set<std::string> KeysOf(const char* function)
    {
        const std::vector<std::string> keys = ExplodeTextBySeparator(Lua::Call<std::string>(L(), function), " ");
        return {keys.begin(), keys.end()};
    }

    void Frame()
    {
        Engine().FrameFunc();
        Platform().EndInputFrame();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // A point of the virtual screen, wherever the window shows it.
    void MoveTo(float x, float y)
    {
        int clientX = static_cast<int>(x);
        int clientY = static_cast<int>(y);
        Platform().Screen_VirtualToClientCorrected(clientX, clientY);
        Platform().MoveMouse(static_cast<float>(clientX), static_cast<float>(clientY));
        Frame();
    }
    void Press(int button)
    {
        Platform().PressKey(button, true);
        Frame();
    }
    void Release(int button)
    {
        Platform().ReleaseKey(button, true);
        Frame();
    }

    // A left click at the point while the right button, pressed away from it, holds the mouse
    // for the game (see Tour): the point is entered, pressed, released, and left again when the
    // right button comes up.
    void ClickHolding(float x, float y)
    {
        MoveTo(kAwayX, kAwayY);
        Press(nreKey::RButton);
        MoveTo(x, y);
        Press(nreKey::LButton);
        Release(nreKey::LButton);
        Release(nreKey::RButton);
    }

    // Everything a player and the engine do to a game once, through which every script function
    // the engine calls after start-up is called at least once (the music's end only when
    // asked for: it takes real time).
    void Tour(bool withMusic)
    {
        Run("PlayersBack() LoadRoom(0)");
        Frames(2);
        // This window cannot tell where the pointer is: the game has the mouse only from the
        // end of a frame in which a button went down until one comes up.
        MoveTo(kAwayX, kAwayY);
        Press(nreKey::RButton);
        MoveTo(kKeyX, kKeyY);
        Frame();
        MoveTo(kVaseX, kVaseY);
        Platform().TurnWheel(1);
        Frame();
        Release(nreKey::RButton);
        Press(nreKey::LButton);
        Press(nreKey::RButton);
        Release(nreKey::LButton);
        Release(nreKey::RButton);
        // An item applied to the vase, then the key found and the button used.
        Press(nreKey::RButton);
        Run("CurrentItem = 'lamp'");
        Press(nreKey::LButton);
        Run("CurrentItem = nil");
        Release(nreKey::LButton);
        Release(nreKey::RButton);
        ClickHolding(kKeyX, kKeyY);
        Frames(6);
        ClickHolding(kButtonX, kButtonY);
        MoveTo(kAwayX, kAwayY);
        Run("CoverAndUncover()");
        Frames(2);

        // The window's own events.
        CEngine& engine = Engine();
        engine.FocusLostFunc();
        engine.GetTimer()->Update(0.0f);
        engine.GetTimer()->Update(CEngine::kFocusLostDelay + 0.1f);
        engine.GetTimer()->Update(0.0f);
        engine.FocusGainFunc();
        // The game goes on as a window of its own would keep it.
        engine.SetDontSuspend(true);
        engine.ShouldExit();
        engine.FullscreenChangedFunc();
        engine.DisplayMessage("A message", "Warning");
        // The first frame after the focus came back leaves the objects alone.
        Frame();
        CConsole::GetInstance().ProcessCommand("help");
        CConsole::GetInstance().Open();
        Platform().TypeCharacter('x');
        Frame();
        Platform().PressKey(nreKey::Tab);
        Frame();
        Platform().ReleaseKey(nreKey::Tab);
        if (CConsole* console = CConsole::FindInstance())
            console->Close();

        // The room again, its tasks as pictures, and found.
        Run("ClearScreens()");
        Frames(2);
        Run("PlayersBack() LoadRoom(1)");
        Frames(2);
        ClickHolding(kKeyX, kKeyY);
        Frames(6);
        if (withMusic) {
            Run("PlayMusic()");
            ZAV::Test::WaitUntil(
                [this] {
                    Frame();
                    return Lua::Call<bool>(L(), "MusicEnded");
                },
                kMusicWait);
        }
        Run("ClearScreens()");
        Frames(2);
    }

    const int savedLogLevel_ = CLog::GetInstance().level_;
    ZAV::Test::CEnvironmentOverride silentAudio_{"ALSOFT_DRIVERS", std::string("null")};
    // The engine asks the display for its sizes again and again (a player's settings, the focus
    // coming back); kept up, the display answers at once instead of being connected anew.
    System::CScopedSdlVideo display_;
};

// Every script function the engine calls, and every kind of callback a game hands to engine
// objects, answered by a script that destroys what the call is about, empties what that holds,
// destroys the current screen, deletes the current player or every player, or collects the
// garbage: each alone, in a game otherwise played as usual, then frames and a clean quit. Nothing
// of it may end the program or touch freed memory.
TEST_P(CallbackSweep, EveryCallbackMayDestroyWhatItsCallerHolds)
{
    ZAV::Test::CTestableEngine& engine = Construct();
    Platform().delta_ = kFrameTime;
    ASSERT_TRUE(engine.Start());
    engine.Run();
    // Without a window of its own the game is never in the foreground: it goes on all the same.
    engine.SetDontSuspend(true);
    CConsole::GetInstance();
    Run("armAll = false");
    const std::set<std::string> atStart = KeysOf("ActedKeys");

    // A tour without any action shows what the tour reaches.
    Run("hits = {}");
    Tour(true);
    const std::set<std::string> reached = KeysOf("HitKeys");
    std::set<std::string> called;
    for (const std::set<std::string>* keys : {&atStart, &reached})
        for (const std::string& key : *keys)
            called.insert(CallOfKey(key));
    for (const std::string& name : ReferenceEngineCalls())
        EXPECT_TRUE(called.count(name)) << name << " was never called";
    for (const std::string& key : kKeptCallbacks)
        EXPECT_TRUE(reached.count(key)) << key << " was never called";

    for (const std::string& key : reached) {
        SCOPED_TRACE(key);
        Run("armed = {['" + key + "'] = true}");
        Tour(key == "PlayRandomMusic");
        EXPECT_EQ(Lua::Call<std::string>(L(), "ArmedKeys"), "") << "the armed call was not made again";
    }
    Run("ClearScreens() PlayersBack()");
    Frames(3);
    const FS::Path players = Engine().GetStoragePath() / "Players";
    Destroy();
    EXPECT_TRUE(FS::Exists(players / "Ann.save")) << "the player was not saved at the quit";
}

INSTANTIATE_TEST_SUITE_P(, CallbackSweep, testing::Values("caller", "held", "screen", "player", "players", "gc"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace ZAV
