/*
 * Loads a screen whose behaviour lives in a Lua class instance, and keeps the registry of game
 * objects that the script creates. CreateAndLoad builds the screen under a loading scope. Load
 * then registers it as a widget, gives it a root object that new game objects attach to, runs the
 * script file, and calls the global function named after the class with the class name and the
 * screen. The registry holds live pointers, so objects deleted elsewhere drop out at the next
 * lookup; names are matched exactly, and the first match wins. EndScript runs once, from
 * OnBeforeDelete or the destructor, calling the script's OnDestroy and releasing the instance.
 */
#include "Engine/Screens/ScriptedScreen.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Console/Console.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Screens/ScreenLoadingScope.h"
#include "Engine/Screens/ScriptedScreenCalls.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetList.h"
#include "Engine/Widgets/WidgetServices.h"
#include "Helpers/Log.h"
#include "Scripting/ScriptManager.h"

#include <algorithm>
#include <memory>

namespace ZAV {

namespace {

constexpr std::string_view kScriptedScreenModule = ZAV_LOG_MODULE("Engine/Screens/ScriptedScreen");
constexpr const char* kNotRegistered = " - object hasn't been registered.";
constexpr const char* kDuplicateNameWarning =
    "Trying to create object with duplicating name. Provided animation deleted. Reference to existing object returned - ";

// Compares at most prefix.size() characters from the start: an empty prefix matches every name,
// and a text shorter than the prefix never matches.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The warning goes to the log and to the developer console, which exists once there is an
// object manager to own it.
void WarnDuplicateName(const std::string& name)
{
    const std::string text = kDuplicateNameWarning + name;
    CLog::GetInstance().Warning(text);
    if (GetEngineServices().GetObjectManager())
        CConsole::GetInstance().AddLine("Warning: " + text);
}

// Copies the ten parent-inheritance and child-impact flags, so that a clone follows and affects
// its parent as the source does.
void CopyInheritanceFlags(const CObject& source, CObject& target)
{
    target.SetConsiderParentPosition(source.IsConsiderParentPosition());
    target.SetConsiderParentZ(source.IsConsiderParentZ());
    target.SetConsiderParentAngle(source.IsConsiderParentAngle());
    target.SetConsiderParentOpacity(source.IsConsiderParentOpacity());
    target.SetConsiderParentScale(source.IsConsiderParentScale());
    target.SetImpactOnChildrenPosition(source.IsImpactOnChildrenPosition());
    target.SetImpactOnChildrenZ(source.IsImpactOnChildrenZ());
    target.SetImpactOnChildrenAngle(source.IsImpactOnChildrenAngle());
    target.SetImpactOnChildrenOpacity(source.IsImpactOnChildrenOpacity());
    target.SetImpactOnChildrenScale(source.IsImpactOnChildrenScale());
}

} // namespace

CScriptedScreen::CScriptedScreen(const std::string& name)
    : CScreenObject(name), activeObjectNamePrefixes_{kDefaultActiveObjectNamePrefix}
{
    objects_.reserve(kReservedObjects);
}

CScriptedScreen::~CScriptedScreen()
{
    EndScript();
}

void CScriptedScreen::OnBeforeDelete()
{
    CScreenObject::OnBeforeDelete();
    EndScript();
}

void CScriptedScreen::EndScript()
{
    // scriptEnded_ makes the second call, from whichever of OnBeforeDelete and the destructor
    // comes later, return at once.
    if (scriptEnded_)
        return;
    scriptEnded_ = true;
    // At shut-down the game's scripts may be half gone: the instance is only let go.
    if (GetEngineServices().GetRunState() != IEngineServices::kRunStateShuttingDown) {
        // A screen that goes without losing the focus (a scene's panel) leaves what its script
        // entered, as one that loses it does.
        if (CGameObject* entered = enteredObject_.Get())
            LeaveObject(*entered);
        // OnDestroy gets the screen's class name, and it runs before EndLife and before the
        // instance is reset below.
        CallScript("OnDestroy", screenClassName_);
    }
    EndLife();
    scriptedObject_.Reset();
    // The instance and what only it referenced go at once, not at some later collection.
    if (CScriptManager* scripts = CScriptManager::GetInstance())
        scripts->CollectGarbage();
}

CScriptedScreen* CScriptedScreen::CreateAndLoad(const std::string& className, const FS::Path& scriptFile,
                                                bool updatedWhenAppInactive)
{
    // The scope lives until the screen is handed to the object manager, so background loading
    // stays paused through the whole script run.
    CScreenLoadingScope loading;
    auto screen = std::make_unique<CScriptedScreen>(className);
    screen->SetUpdatedWhenAppInactive(updatedWhenAppInactive);
    screen->Load(className, scriptFile);
    // Ownership passes to the object manager, and the raw pointer returned is the one it manages.
    return ManageNewObject(std::move(screen));
}

void CScriptedScreen::Load(const std::string& className, const FS::Path& scriptFile)
{
    AddToWidgetList(this);
    // Empty names are reported, but loading goes on.
    if (className.empty())
        ReportError(kScriptedScreenModule, "Screen lua-class name shouldn't be empty!");
    if (scriptFile.empty())
        ReportError(kScriptedScreenModule, "Script file name shouldn't be empty!");
    // The root is named after the screen plus kRootNameSuffix and is attached directly under it.
    // If the object manager refuses it, rootObject_ stays empty and GetContainerObject falls back
    // to the screen.
    auto root = std::make_unique<CObject>();
    root->SetName(GetName() + kRootNameSuffix);
    if (CObject* managed = ManageNewObject(std::move(root))) {
        managed->AttachToDirectly(this);
        rootObject_.Reset(managed);
    }
    // Kept even when the script manager is missing below, so GetScriptFileName still answers for a
    // screen whose script never ran.
    screenClassName_ = className;
    scriptFileName_ = scriptFile;
    CScriptManager* scripts = CScriptManager::GetInstance();
    if (!scripts) {
        ReportError(kScriptedScreenModule,
                    className + " - screen can't be loaded before the script manager exists.");
        return;
    }
    scripts->DoFile(FS::ToString(scriptFile));
    // Calls the global Lua function named className with the class name and the screen; its result
    // is the script instance that AskScreenScript and the script calls go through.
    scriptedObject_ = Lua::Call<Lua::CRef>(scripts->GetState(), className.c_str(), className, this);
    if (IsShowActiveObjects())
        ShowActiveObjects(true);
}

CObject* CScriptedScreen::GetContainerObject()
{
    CObject* root = rootObject_.Get();
    return root ? root : this;
}

// Each object is highlighted once for every matching prefix, so an object matching two prefixes
// gets SetAreaHighlight twice; with the default list, only kDefaultActiveObjectNamePrefix counts.
void CScriptedScreen::ShowActiveObjects(bool show)
{
    const std::vector<CGameObject*> objects = GetObjects();
    for (const std::string& prefix : activeObjectNamePrefixes_)
        for (CGameObject* object : objects)
            if (StartsWith(object->GetName(), prefix))
                object->SetAreaHighlight(show, false);
}

// A name already registered is not created again: the existing object is moved, rescaled, shown at
// full opacity and returned. A differing animation passed in is freed, because nothing else would
// own it.
CGameObject* CScriptedScreen::CreateObject(const std::string& name, CAnimation* animation, float x, float y,
                                           float z, float angle, float scaleX, float scaleY)
{
    if (CGameObject* existing = FindObject(name)) {
        existing->SetXY(x, y);
        existing->SetZ(z);
        existing->SetAngle(angle);
        existing->SetScaleX(scaleX);
        existing->SetScaleY(scaleY);
        existing->SetVisible(true);
        existing->CObject::Show();
        existing->SetOpacity(1.0f);
        if (animation != existing->GetAnimation())
            DiscardAnimation(animation);
        WarnDuplicateName(name);
        return existing;
    }
    // New objects are registered and hung under the root, or left unattached when there is no
    // root.
    CGameObject* object =
        ManageNewObject(std::make_unique<CGameObject>(name, animation, x, y, z, angle, scaleX, scaleY));
    if (!object)
        return nullptr;
    RegisterObject(object);
    if (CObject* root = rootObject_.Get())
        object->AttachToDirectly(root);
    return object;
}

// An animation that some object owns already (a script handing over an object's own animation
// again) is that object's to free; freeing it here would free it twice.
void CScriptedScreen::DiscardAnimation(CAnimation* animation)
{
    if (animation && !IsWidgetAnimationOwned(animation))
        delete animation;
}

CGameObject* CScriptedScreen::CloneObject(const std::string& sourceName, const std::string& newName)
{
    if (!FindObject(sourceName)) {
        ReportError(kScriptedScreenModule, sourceName + kNotRegistered);
        return nullptr;
    }
    if (FindObject(newName))
        ReportError(kScriptedScreenModule, newName + " - object already registered.");
    CGameObject* source = GetObject(sourceName);
    // The source animation is copied, so the clone and the source never share one.
    CAnimation* animation = source->GetAnimation() ? new CAnimation(*source->GetAnimation()) : nullptr;
    CGameObject* clone = CreateObject(newName, animation, source->GetX(), source->GetY(), source->GetZ(),
                                      source->GetAngle(), source->GetScaleX(), source->GetScaleY());
    if (!clone)
        return nullptr;
    // Opacity is clamped to 0..1, so a source at 1.3 gives a clone at 1.
    clone->SetOpacity(std::clamp(source->GetOpacity(), 0.0f, 1.0f));
    CopyInheritanceFlags(*source, *clone);
    clone->SetIgnoreHitTest(source->IsHitTestIgnored());
    // The clone is attached where the source's parent puts its children, which overrides the root
    // attachment from CreateObject; an unparented source leaves the clone under the root.
    if (CObject* parent = source->GetParent())
        clone->AttachToDirectly(parent->GetContainerObject());
    return clone;
}

CGameObject* CScriptedScreen::FindObject(const std::string& name)
{
    // Every lookup first removes the entries whose objects are gone, so the registry never keeps
    // dead ones.
    DropDeletedObjects();
    for (const CLivePointer<CGameObject>& entry : objects_)
        if (CGameObject* object = entry.Get(); object && object->GetName() == name)
            return object;
    return nullptr;
}

CGameObject* CScriptedScreen::GetObject(const std::string& name)
{
    CGameObject* object = FindObject(name);
    if (!object)
        ReportError(kScriptedScreenModule, name + kNotRegistered);
    return object;
}

bool CScriptedScreen::HasObject(const std::string& name)
{
    return FindObject(name) != nullptr;
}

std::vector<std::string> CScriptedScreen::GetObjectNames()
{
    std::vector<std::string> names;
    for (CGameObject* object : GetObjects())
        names.push_back(object->GetName());
    return names;
}

std::vector<CGameObject*> CScriptedScreen::GetObjects()
{
    DropDeletedObjects();
    std::vector<CGameObject*> objects;
    objects.reserve(objects_.size());
    for (const CLivePointer<CGameObject>& entry : objects_)
        if (CGameObject* object = entry.Get())
            objects.push_back(object);
    return objects;
}

// Entries that test false are removed, and the rest keep their order, which decides the first
// match by name.
void CScriptedScreen::DropDeletedObjects()
{
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const CLivePointer<CGameObject>& entry) { return !entry; }),
                   objects_.end());
}

void CScriptedScreen::DeleteObject(const std::string& name)
{
    if (CGameObject* object = GetObject(name))
        DeleteRegisteredObject(object);
}

// By object, not by name: a child named like its parent, or like another registered object,
// must neither loop nor take the wrong object with it.
void CScriptedScreen::DeleteRegisteredObject(CGameObject* object)
{
    // Copied, because each deleted child detaches itself and would change the list being walked.
    const std::vector<CObject*> children = object->GetChildren();
    for (CObject* child : children)
        if (CGameObject* registered = FindRegistered(child))
            DeleteRegisteredObject(registered);
    // Before it goes: the leave callback may delete the same object again.
    DropObjectUnderMouse(*object);
    // Unregistered before Destroy, so lookups by name no longer find it even while it waits for
    // deletion.
    UnregisterObject(object);
    object->Detach();
    object->Destroy();
}

// Compares addresses only, so it can also tell whether any CObject, such as a child, is a
// registered game object.
CGameObject* CScriptedScreen::FindRegistered(const CObject* object)
{
    for (const CLivePointer<CGameObject>& entry : objects_)
        if (CGameObject* registered = entry.Get(); registered && registered == object)
            return registered;
    return nullptr;
}

void CScriptedScreen::RegisterObject(CGameObject* object)
{
    if (!object)
        return;
    // Registering the same object twice is refused with an error, so the registry holds each
    // object at most once.
    if (FindRegistered(object)) {
        ReportError(kScriptedScreenModule, object->GetName() + " - object shouldn't be registered yet.");
        return;
    }
    objects_.emplace_back(object);
}

void CScriptedScreen::UnregisterObject(CGameObject* object)
{
    const auto found =
        std::find_if(objects_.begin(), objects_.end(),
                     [object](const CLivePointer<CGameObject>& entry) { return entry.Get() == object; });
    if (object && found != objects_.end())
        objects_.erase(found);
}

CGameObject* CScriptedScreen::GetObjectInPosition(float x, float y)
{
    std::vector<CGameObject*> candidates = GetObjects();
    // A destroyed object waits only for its deletion.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [](const CGameObject* object) { return object->IsDestroyed(); }),
                     candidates.end());
    return GetGameObjectAtPoint(x, y, candidates);
}

void CScriptedScreen::AddActiveObjectNamePrefix(const std::string& prefix)
{
    // Prefixes are kept unique, so adding one twice keeps a single entry, and one Remove takes it
    // out.
    if (std::find(activeObjectNamePrefixes_.begin(), activeObjectNamePrefixes_.end(), prefix) ==
        activeObjectNamePrefixes_.end())
        activeObjectNamePrefixes_.push_back(prefix);
}

void CScriptedScreen::RemoveActiveObjectNamePrefix(const std::string& prefix)
{
    const auto found = std::find(activeObjectNamePrefixes_.begin(), activeObjectNamePrefixes_.end(), prefix);
    if (found != activeObjectNamePrefixes_.end())
        activeObjectNamePrefixes_.erase(found);
}

std::string CScriptedScreen::GetScriptFileName() const
{
    return FS::ToString(scriptFileName_);
}

CGameObject* CScriptedScreen::GetObjectUnderMouse() const
{
    return objectUnderMouse_.Get();
}

} // namespace ZAV
