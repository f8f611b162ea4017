/*
 * Provides a test rig for scene screens. The constructor writes Lua scripts for a base class, an
 * inventory screen, a task panel and a room into the test folder. It then starts the script
 * manager, adds a clock-advancing function and connects the scene services to a game manager whose
 * current player is Ann. Tests load the room, drive frames and mouse clicks, and read back the
 * strings the scripts stored through Record, which TakeEvents filters by prefix and then clears.
 * The destructor releases the screens before the scene services, text services and script manager.
 */
#include "SceneTestRig.h"

#include "Engine/Object/ObjectManager.h"
#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/SceneScreen.h"
#include "Engine/Screens/SceneServices.h"
#include "Scripting/Binding/Binding.h"
#include "support/ScriptTesting.h"

#include <lua.hpp>

#include <cmath>

namespace ZAV::Test {

namespace {

// Every callback a scripted screen, a scene and a panel receive, answered by a base class whose
// derived classes override what they use.
constexpr const char* kBaseScript = R"(
events = {}
function Record(event) events[#events + 1] = event end
function NameOf(object) if object then return object:GetName() end return "nil" end

LBase = {}
for _, name in ipairs({"OnShow", "OnHide", "OnGainFocus", "OnLostFocus", "OnUpdate", "OnMouseMove",
    "OnObjectMouseEnter", "OnObjectMouseLeave", "OnUpdateCursorOverObject", "OnObjectMouseDown",
    "OnObjectMouseUp", "OnMouseDown", "OnMouseUp", "OnObjectRightMouseDown", "OnObjectRightMouseUp",
    "OnRightMouseDown", "OnRightMouseUp", "OnMouseWheelRotate", "OnWidgetMouseEnter",
    "OnWidgetMouseLeave", "OnBeforeSendWidgetAction", "OnAfterSendWidgetAction", "OnButtonPress",
    "OnButtonDepress", "OnButtonMouseEnter", "OnButtonMouseLeave", "OnDestroy", "Init", "OnLoaded",
    "OnItemApply", "OnHoTaskObjectFound", "OnLastHoTaskObjectFound",
    "OnHoTaskObjectFindAnimationFinished", "OnAllHoTaskObjectsFound"}) do
    LBase[name] = function() end
end
function LBase:MouseCallbacksAllowed() return true end
function LBase:CanUpdateCursorOverObject() return false end

function Derive(className)
    local class = setmetatable({}, {
        __index = LBase,
        __call = function(class, name, screen) return setmetatable({screen = screen}, {__index = class}) end})
    _G[className] = class
    return class
end

function GetDefaultHoTasksNumber() return DefaultHoTasksNumber or 3 end
function GetCurrentItemName() return CurrentItem or "" end
function PlayHoTaskFindAnimation(object)
    Record("play:" .. object:GetName())
    return FindAnimationLength or 1.0
end
function RegisterConsoleCommands() Record("consoleCommands") end
)";

// Creates one object for each entry of the global InventoryObjects. Each object uses depth 1,
// angle 0 and unit scale, matching the argument order the room script uses. Without that table no
// objects are created, and only "init:inventory" is recorded.
constexpr const char* kInventoryScript = R"(
dofile("Scripts/Screens/Base.lua")
local Inventory = Derive("LInventory")
function Inventory:Init()
    for _, object in ipairs(InventoryObjects or {}) do
        self.screen:CreateObject(object.name, CreateAnimationByPathStr(object.picture), object.x, object.y, 1, 0, 1, 1)
    end
    Record("init:inventory")
end
)";

// Setting falls back to the default only when the PanelConfig key is nil, so false or "" still
// count as overrides. For example, {font = ""} skips SetHoTaskListFontName and {fill = false}
// makes CanFillHoTaskList return false. The strike-out callbacks record names and flags, such as
// "strikeImage:KEYS:true:false" for an image that has a counter.
constexpr const char* kPanelScript = R"(
dofile("Scripts/Screens/Base.lua")
PanelConfig = PanelConfig or {}
local Panel = Derive("LPanel")
local function Setting(name, default)
    if PanelConfig[name] == nil then return default end
    return PanelConfig[name]
end
function Panel:Init()
    Record("init:panel")
    local font = Setting("font", "box.fnt")
    if font ~= "" then self.screen:SetHoTaskListFontName(font) end
    self.screen:SetHoTaskListVisible(true)
end
function Panel:CanFillHoTaskList() return Setting("fill", true) end
function Panel:GetHoType() return Setting("type", 0) end
function Panel:GetDefaultHoTaskListTextFontScale() return Setting("scale", 1.0) end
function Panel:GetHoTaskListTextActionColor() return "FFFF0000" end
function Panel:GetHoTaskListTextOrdinaryColor() return "FF00FF00" end
function Panel:GetHoTaskListImageActionColor() return "FFFF8080" end
function Panel:GetHoTaskListImageOrdinaryColor() return "FFFFFFFF" end
function Panel:GetHoTaskListImageActionBlendMode() return 3 end
function Panel:GetHoTaskListImageOrdinaryBlendMode() return 2 end
function Panel:GetHoTaskListTextStartX(n) return Setting("startX", 300) end
function Panel:GetHoTaskListTextStartY(n) return Setting("startY", 700) end
function Panel:GetHoTaskListTextStartXMin(n) return Setting("startXMin", 200) end
function Panel:GetHoTaskListTextDefaultCols() return Setting("cols", 3) end
function Panel:GetHoTaskListTextCaptionsDY() return Setting("dy", 25) end
function Panel:GetHoTaskListTextWidth() return Setting("width", 600) end
function Panel:GetHoTaskListTextMinColumnsDX() return Setting("gap", 20) end
function Panel:GetHoTaskListTextWidthMax() return Setting("widthMax", 800) end
function Panel:GetHoTaskListTextFontScaleStep() return Setting("step", 0.1) end
function Panel:GetHoTaskListImageCenterX() return Setting("centerX", 683) end
function Panel:GetHoTaskListImageCenterY() return Setting("centerY", 720) end
function Panel:GetHoTaskListImageWidthMax() return Setting("imageWidthMax", 400) end
function Panel:GetHoTaskListMultipleImagesTextToNextDX() return Setting("toNext", 10) end
function Panel:GetHoTaskListBgObject() return nil end
function Panel:StrikeOutHoTaskTextRepresentation(text, now)
    Record("strike:" .. text:GetName() .. ":" .. tostring(now))
end
function Panel:StrikeOutHoTaskImageRepresentation(image, counter, now)
    Record("strikeImage:" .. image:GetName() .. ":" .. tostring(counter ~= nil) .. ":" .. tostring(now))
end
)";

// The room: objects and tasks from the test's tables; a click on a hidden object reports the
// find, and the reserved task becomes active once the active ones are done. Found objects are
// recorded in the current player's game state, and a room loaded again leaves them out.
constexpr const char* kRoomScript = R"(
dofile("Scripts/Screens/Base.lua")
RoomObjects = RoomObjects or {}
RoomTasks = RoomTasks or {}
local Room = Derive("Room")
local function IsFound(name)
    local state = GM and GM:GetCurrPlayerGameState()
    return state ~= nil and state:HasState(name, "Room")
end
function Room:Init()
    local screen = self.screen
    for _, object in ipairs(RoomObjects) do
        if not IsFound(object.name) then
            screen:CreateObject(object.name, CreateAnimationByPathStr(object.picture), object.x, object.y,
                object.z or 1, object.angle or 0, object.scale or 1, object.scale or 1)
        end
    end
    for _, t in ipairs(RoomTasks) do
        local task = t.image and CreateHoTaskObject(t.name, t.image) or CreateHoTaskObject(t.name)
        for _, name in ipairs(t.objects) do
            if not IsFound(name) then task:AddHoTaskObject(name) end
        end
        task:SetHoTaskMaxObjectsNumber(#t.objects)
        if t.reserved then
            screen:AddReservedHoTask(task)
            self.reserved = task
        else
            screen:AddHoTask(task)
        end
    end
    if SlowLoad then AdvanceClock(SlowLoad) end
    CurrentRoom = screen
    Record("init:Room")
end
function Room:OnLoaded(name) Record("loaded:" .. name) end
function Room:OnObjectMouseDown(object)
    Record("down:" .. object:GetName())
    if self.screen:IsHoTaskObject(object:GetName()) then self.screen:OnHoTaskObjectFound(object) end
end
function Room:OnMouseDown(object) Record("mouseDown:" .. NameOf(object)) end
function Room:OnItemApply(item, object) Record("apply:" .. item .. ":" .. object:GetName()) end
function Room:OnObjectMouseLeave(object) Record("leave:" .. object:GetName()) end
function Room:OnHoTaskObjectFound(object)
    Record("found:" .. object:GetName())
    local state = GM and GM:GetCurrPlayerGameState()
    if state then state:AddState(object:GetName(), "found", "Room") end
    if DeleteFoundObjects then self.screen:DeleteObject(object:GetName()) end
end
function Room:OnLastHoTaskObjectFound(name) Record("last:" .. name) end
function Room:OnHoTaskObjectFindAnimationFinished(object)
    Record("finished:" .. NameOf(object))
    if self.reserved and not self.screen:HasHoTask(self.reserved)
        and self.screen:GetCurrentlyActiveHoTaskNumber() == 0 then
        self.screen:AddHoTask(self.reserved)
        Record("activated:" .. self.reserved:GetName())
    end
end
function Room:OnAllHoTaskObjectsFound() Record("all") end
)";

} // namespace

// Writes the scripts first, so Base.lua exists when the Run below loads it and the room script's
// dofile calls can find it.
CSceneRig::CSceneRig()
{
    folder.Write("Scripts/Screens/Base.lua", kBaseScript);
    folder.Write("Scripts/Screens/Inventory.lua", kInventoryScript);
    folder.Write("Scripts/Screens/Panel.lua", kPanelScript);
    folder.Write("Scripts/Scenes/Room.lua", kRoomScript);

    scripts_ = std::make_unique<CScriptManager>();
    scripts_->InitScripts({});
    // Rounds the milliseconds to the nearest integer before adding them to the rig's tick count,
    // so AdvanceClock(16.6) adds 17. The room script calls it with SlowLoad to make its Init take
    // clock time.
    Lua::Function(L(), "AdvanceClock",
                  [this](double milliseconds) { nre.ticks_ += static_cast<int64_t>(std::lround(milliseconds)); });
    // The game's global functions, which scenes call from their construction on.
    Run("dofile('Scripts/Screens/Base.lua')");

    // Sets the string table through which CHoTask resolves task captions; the keys are the names
    // the tests give their tasks.
    strings.SetString("KEYS", "Keys");
    strings.SetString("CANDLES", "Candles");
    strings.SetString("RING", "Ring");
    strings.SetString("LONG", "A very long name of a task");
    CHoTask::SetTextServices({&strings, nullptr});
    // Creates the players directory under the host path before the game manager loads players from
    // it.
    FS::CreateDirectories(host.GetPlayersPath());
    // Runs before the services are built, because services.gameManager is read from the member it
    // fills.
    RestartGameManager();

    SSceneServices services;
    services.gameManager = gameManager.get();
    services.strings = &strings;
    services.scriptsPath = folder.Path() / "Scripts";
    // Records each screen that becomes current by name, in order, so tests can check screen
    // switches.
    services.setCurrentScreen = [this](CScreenObject* screen) { currentScreens.push_back(screen->GetName()); };
    SetSceneServices(services);
}

CSceneRig::~CSceneRig()
{
    // The screens go first: their destructors call their script objects.
    engine.manager.reset();
    // Clears both service hooks after the screens are gone and before the Lua state they reach
    // through is destroyed.
    SetSceneServices({});
    CHoTask::SetTextServices({});
    scripts_.reset();
}

// Builds a fresh game manager over the same host and reloads its players. Ann is added only when
// LoadPlayers did not bring her back, so a restart keeps the existing player rather than
// duplicating her.
void CSceneRig::RestartGameManager()
{
    // Destroys the old manager before the new one is constructed, so the two never exist at the
    // same time.
    if (gameManager)
        gameManager.reset();
    gameManager = std::make_unique<CGameManager>(host);
    // Rebinds the Lua global GM, so the room script's GM:GetCurrPlayerGameState calls reach the
    // new manager.
    Lua::SetGlobal(L(), "GM", gameManager.get());
    gameManager->LoadPlayers();
    if (!gameManager->IsPlayerExist("Ann"))
        gameManager->AddPlayer("Ann");
    gameManager->SetCurrPlayer("Ann");
    // Copies the current services and swaps only the game manager, keeping the strings, scripts
    // path and screen callback.
    SSceneServices services = GetSceneServices();
    services.gameManager = gameManager.get();
    SetSceneServices(services);
}

void CSceneRig::Run(const std::string& script)
{
    RunScript(L(), script);
}

// Loads the room scene through the script function LoadScene. It then returns the first live,
// non-destroyed CSceneScreen that ForEachLive visits, or nullptr if there is none.
CSceneScreen* CSceneRig::LoadRoom()
{
    Run("LoadScene('Room', 'Scripts/Scenes/Room.lua')");
    CSceneScreen* found = nullptr;
    CObject::ForEachLive([&found](CObject& object) {
        if (auto* scene = dynamic_cast<CSceneScreen*>(&object); scene && !scene->IsDestroyed())
            found = found ? found : scene;
    });
    return found;
}

// Runs whole frames while elapsed plus 1e-4 is still below the target; the tolerance absorbs float
// drift in the sum. For example, with a step of 0.25 s, Frames(1.0) runs frames at elapsed 0,
// 0.25, 0.5 and 0.75, then stops at 1.0, giving four frames.
void CSceneRig::Frames(float seconds)
{
    for (float elapsed = 0.0f; elapsed + 1e-4f < seconds; elapsed += kSceneFrameStep)
        Frame();
}

// Runs a frame after the move, the press and the release, so the screen handles each in a separate
// frame: hover first, then mouse down, then mouse up.
void CSceneRig::Click(float x, float y)
{
    MoveMouse(x, y);
    Frame();
    PressLeft();
    Frame();
    ReleaseLeft();
    Frame();
}

// Returns the recorded events in order. With no prefixes every event is returned; otherwise only
// events that begin with one of the prefixes are kept, so {"found:", "last:"} keeps "found:KEY"
// and drops "down:KEY". All events are cleared afterwards, whether they matched or not.
std::vector<std::string> CSceneRig::TakeEvents(const std::vector<std::string>& prefixes)
{
    std::vector<std::string> taken;
    lua_State* state = L();
    lua_getglobal(state, "events");
    // A missing or non-table events global counts as empty, and lua_objlen gives the length of the
    // sequence part.
    const int count = lua_istable(state, -1) ? static_cast<int>(lua_objlen(state, -1)) : 0;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(state, -1, i);
        // lua_tostring converts numbers to strings; any other non-string entry becomes an empty
        // string.
        const std::string event = lua_tostring(state, -1) ? lua_tostring(state, -1) : "";
        lua_pop(state, 1);
        bool wanted = prefixes.empty();
        for (const std::string& prefix : prefixes)
            wanted = wanted || event.rfind(prefix, 0) == 0;
        if (wanted)
            taken.push_back(event);
    }
    // Pops the events table pushed by lua_getglobal, leaving the Lua stack as it was found.
    lua_pop(state, 1);
    Run("events = {}");
    return taken;
}

// Writes a generated picture file under the given path in the test folder, so the scripts can load
// it through CreateAnimationByPathStr.
void CSceneRig::WriteHalfPicture(const std::string& name, int width, int height, uint32_t argb)
{
    folder.Write(name, Test::HalfPicture(width, height, argb));
}

// Same as WriteHalfPicture, but the picture comes from SolidPicture.
void CSceneRig::WriteSolidPicture(const std::string& name, int width, int height, uint32_t argb)
{
    folder.Write(name, SolidPicture(width, height, argb));
}

} // namespace ZAV::Test
