/*
 * Creates, loads, drives and tears down a scene screen. LoadScene times the load, hands a new
 * scene to the object manager, makes it current and calls Load. Load first builds the inventory
 * and the panel as children and runs each one's Init. It then loads the scene's own script, runs
 * its Init and fills the panel's task list, and the script's OnLoaded follows. Mouse buttons
 * become script calls chosen by whether an item is carried. The same item state decides when
 * inventory objects stop covering the scene's.
 */
#include "Engine/Screens/SceneScreen.h"

#include "Engine/Animation/AnimationServices.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/Panel.h"
#include "Engine/Screens/SceneServices.h"
#include "Engine/Screens/ScreenLoadingScope.h"
#include "Engine/Screens/ScriptedScreenCalls.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/WidgetList.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Management/Screens/GameManager.h"
#include "Management/Timer/ExecutionTimer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"

namespace ZAV {

namespace {

constexpr std::string_view kSceneScreenModule = ZAV_LOG_MODULE("Engine/Screens/SceneScreen");
constexpr float kLoadingReportThreshold = 2.0f;
constexpr float kDestroyingReportThreshold = 0.5f;
constexpr const char* kInventoryClass = "LInventory";
constexpr const char* kInventoryScript = "Screens/Inventory.lua";
constexpr const char* kPanelClass = "LPanel";
constexpr const char* kPanelScript = "Screens/Panel.lua";

// Null when there is no script manager, and each caller below then falls back to a default.
lua_State* ScriptState()
{
    CScriptManager* scripts = CScriptManager::GetInstance();
    return scripts ? scripts->GetState() : nullptr;
}

// The name goes into an execution timer's report pattern, where "%" is a directive.
std::string ReportPattern(const std::string& what, const std::string& name)
{
    // Doubles each "%", so a name "a%b" gives "Time loading: a%%b. %1%" and leaves only "%1%" for
    // the timer to fill.
    std::string escaped;
    for (char c : name) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    return what + escaped + ". %1%";
}

// Gives 0 without a script state. With a limit of 0 and all-tasks mode off, AddHoTask sends every
// task to the reserve.
unsigned AskDefaultHoTasksNumber()
{
    lua_State* L = ScriptState();
    return L ? Lua::Call<unsigned>(L, "GetDefaultHoTasksNumber") : 0u;
}

// An empty name means no item is being carried.
std::string CurrentItemName()
{
    lua_State* L = ScriptState();
    return L ? Lua::Call<std::string>(L, "GetCurrentItemName") : std::string();
}

} // namespace

// Example: a 2.0 animation gives a 1.5 delay, and a 0.3 animation gives 0.
float FindAnimationDelay(float animationLength)
{
    const float delay = animationLength - CSceneScreen::kFindAnimationTail;
    return delay > 0.0f ? delay : 0.0f;
}

// The task limit is read once here, before any task can be added.
CSceneScreen::CSceneScreen(const std::string& name)
    : CScriptedScreen(name), defaultHoTasksNumber_(AskDefaultHoTasksNumber())
{
}

CSceneScreen::~CSceneScreen()
{
    // The script ends first. The raw task lists are cleared before ownedHoTasks_ deletes the tasks
    // they point to.
    EndScript();
    activeHoTasks_.clear();
    reservedHoTasks_.clear();
    ownedHoTasks_.clear();
    hoTaskObjects_.clear();
}

void CSceneScreen::Load(const std::string& className, const FS::Path& scriptFile)
{
    const FS::Path& scripts = GetSceneServices().scriptsPath;

    // Load is meant to run once per scene; an existing inventory is only reported.
    ReportCheck(!GetInventory(), kSceneScreenModule, "!GetInventory()");
    CScriptedScreen* inventory =
        CScriptedScreen::CreateAndLoad(kInventoryClass, scripts / kInventoryScript, false);
    inventory_.Reset(inventory);
    if (inventory) {
        inventory->AttachToDirectly(this);
        const Lua::CRef script = inventory->GetScriptedObject();
        // Init runs only when the inventory has a script object.
        if (script.IsTrue())
            Lua::CallMethod(script, "Init");
    }

    ReportCheck(!GetPanel(), kSceneScreenModule, "!GetPanel()");
    CPanel* panel = CreatePanel(kPanelClass, this, scripts / kPanelScript);
    panel_.Reset(panel);
    if (panel) {
        panel->AttachToDirectly(this);
        const Lua::CRef script = panel->GetScriptedObject();
        if (script.IsTrue())
            Lua::CallMethod(script, "Init");
    }

    // The children are created and initialised before this, so the scene's Init can already reach
    // GetPanel and GetInventory.
    CScriptedScreen::Load(className, scriptFile);
    CallScript("Init");
    // The list is filled after the scene's Init, so it shows the tasks that are active at that
    // point.
    if (panel)
        panel->FillHoTaskList();
}

void CSceneScreen::DestroySelf()
{
    // The timer covers the whole teardown, including the particle resets.
    CExecutionTimer timer(kDestroyingReportThreshold, ReportPattern("Time destroying: ", GetName()));
    CScreenObject::Destroy();
    for (CGameObject* object : GetObjects())
        if (object)
            object->ResetParticleSystem();
}

void CSceneScreen::SaveProgress()
{
    CGameManager* gameManager = GetSceneServices().gameManager;
    // Nothing is saved while there is no current player.
    if (gameManager && gameManager->GetCurrentPlayer())
        gameManager->SavePlayer(*gameManager->GetCurrentPlayer());
}

void CSceneScreen::OnLeftMouseButton(bool down)
{
    // A press with an item applies the item to the object. Otherwise it is an object mouse-down,
    // and a release is an object mouse-up.
    if (CGameObject* object = GetObjectUnderMouse()) {
        if (!down) {
            CallScript("OnObjectMouseUp", object);
        } else {
            const std::string item = CurrentItemName();
            if (!item.empty())
                CallScript("OnItemApply", item, object);
            else
                CallScript("OnObjectMouseDown", object);
        }
    }
    // Read again: a call above may have taken the object away, or destroyed the screen.
    if (IsDestroyed())
        return;
    // The screen-wide mouse-down is skipped while an item is carried, while the mouse-up always
    // runs. The object is read again and may now be null.
    if (down) {
        if (CurrentItemName().empty())
            CallScript("OnMouseDown", GetObjectUnderMouse());
    } else {
        CallScript("OnMouseUp", GetObjectUnderMouse());
    }
}

// The panel's and the inventory's objects in front of the scene's keep the mouse from them, as
// anything in front does; but while an item is carried, the inventory's objects other than the
// item let the scene's objects under them take it.
bool CSceneScreen::IsCoveredForPointer(const CGameObject& object, float x, float y)
{
    CScriptedScreen* inventory = GetInventory();
    // True lets the pointer through. Example: while carrying "key", a pointer over the inventory's
    // "rope" lets the scene object beneath take it, but over "key" itself it is blocked.
    return IsPointerTakenInFront(object, x, y, [inventory, x, y](const CWidgetObject& entry) {
        if (&entry != inventory)
            return false;
        const std::string item = CurrentItemName();
        if (item.empty())
            return false;
        const CObject* taken = inventory->GetObjectTakingPointer(x, y);
        return taken == nullptr || taken->GetName() != item;
    });
}

void CSceneScreen::ShowActiveObjects(bool show)
{
    CScriptedScreen::ShowActiveObjects(show);
    for (CGameObject* object : GetObjects()) {
        // Only hidden-task objects have their highlight switched.
        if (object == nullptr || !IsHoTaskObject(object->GetName()))
            continue;
        // The highlight is changed only when it differs from the requested state.
        if (object->IsAreaHighlighted() != show)
            object->SetAreaHighlight(show, true);
    }
}

CSceneScreen* LoadScene(const std::string& name, const std::string& scriptFile)
{
    // The timer also covers the script's OnLoaded and the texture-lifetime update.
    CExecutionTimer timer(kLoadingReportThreshold, ReportPattern("Time loading: ", name));
    CScreenLoadingScope loading;
    // If the scene cannot be created, null is returned before anything is made current.
    CSceneScreen* scene = ManageNewObject(std::make_unique<CSceneScreen>(name));
    if (scene == nullptr)
        return nullptr;
    // The scene is made current before Load, so its scripts' Init calls already run with it
    // current.
    if (const auto& setCurrentScreen = GetSceneServices().setCurrentScreen)
        setCurrentScreen(scene);
    scene->Load(name, FS::ToPath(scriptFile));
    const Lua::CRef script = scene->GetScriptedObject();
    if (script.IsTrue())
        Lua::CallMethod(script, "OnLoaded", name);
    // Runs once per scene load, after every script call of the load.
    if (CResourceManager* resources = GetAnimationServices().resources)
        resources->DecrementTextureLifetimes();
    return scene;
}

} // namespace ZAV
