/*
 * Keeps the scene's hidden-object tasks and runs the found-object flow. Every non-null task handed
 * in is owned once in ownedHoTasks_, while the active and reserved lists only point at tasks.
 * Adding fills the active list up to the default count, unless all-tasks mode is on, and overflow
 * goes to the reserve. Object names are mapped to task names, and lookups resolve that name
 * against the active tasks. A find calls the script, updates the task and starts a timer for the
 * find animation. When the timer fires, the task and the panel are updated, and the all-found
 * notice is sent once.
 */
#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/Panel.h"
#include "Engine/Screens/SceneScreen.h"
#include "Engine/Screens/SceneServices.h"
#include "Engine/Screens/ScriptedScreenCalls.h"
#include "Engine/Widgets/GameObject.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "Management/Screens/GameManager.h"
#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"

#include <algorithm>

namespace ZAV {

namespace {

constexpr std::string_view kSceneScreenHoTasksModule = ZAV_LOG_MODULE("Engine/Screens/SceneScreen");

bool IsHoAllTasksMode()
{
    const CGameManager* gameManager = GetSceneServices().gameManager;
    return gameManager && gameManager->IsHoAllTasksMode();
}

bool Contains(const std::vector<CHoTask*>& tasks, const CHoTask* task)
{
    return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

// A null task counts as having nothing to find.
bool HasObjectsToFind(const CHoTask* task)
{
    return task && task->GetHoTaskObjectsNumber() != 0;
}

} // namespace

// Linear search by pointer, so a task handed in twice is owned and deleted only once.
void CSceneScreen::Own(CHoTask* task)
{
    const bool owned = std::any_of(ownedHoTasks_.begin(), ownedHoTasks_.end(),
                                   [task](const std::unique_ptr<CHoTask>& held) { return held.get() == task; });
    if (!owned)
        ownedHoTasks_.emplace_back(task);
}

void CSceneScreen::AddHoTask(CHoTask* task)
{
    if (task == nullptr)
        return;
    Own(task);
    // Example: with a limit of 5 and five active tasks, a sixth goes to the reserve unless
    // all-tasks mode is on.
    if (activeHoTasks_.size() >= defaultHoTasksNumber_ && !IsHoAllTasksMode()) {
        AddReservedHoTask(task);
        return;
    }
    // The duplicate is reported, but the task stays owned.
    if (Contains(activeHoTasks_, task)) {
        ReportError(kSceneScreenHoTasksModule, task->GetName() + " - hoTask already added to active hoTasks.");
        return;
    }
    activeHoTasks_.push_back(task);
    // A reserved task that becomes active has left the reserve.
    reservedHoTasks_.erase(std::remove(reservedHoTasks_.begin(), reservedHoTasks_.end(), task),
                           reservedHoTasks_.end());
    for (const std::string& objectName : task->GetHoTaskObjectNames()) {
        const auto mapped = hoTaskObjects_.find(objectName);
        // An object already mapped to another task is reported and then remapped to this task.
        if (mapped != hoTaskObjects_.end()) {
            const CHoTask* holder = FindActiveHoTask(mapped->second);
            ReportError(kSceneScreenHoTasksModule, objectName + " - object already added to hoTask - " +
                                                       (holder ? holder->GetName() : mapped->second));
        }
        hoTaskObjects_[objectName] = task->GetName();
    }
}

void CSceneScreen::AddReservedHoTask(CHoTask* task)
{
    if (task == nullptr)
        return;
    Own(task);
    // A task whose name matches an active one is silently left out of the reserve.
    if (HasHoTask(task->GetName()))
        return;
    if (Contains(reservedHoTasks_, task)) {
        ReportError(kSceneScreenHoTasksModule, task->GetName() + " - hoTask already added to reserved hoTasks.");
        return;
    }
    reservedHoTasks_.push_back(task);
}

bool CSceneScreen::IsHoTaskObject(const std::string& objectName) const
{
    return hoTaskObjects_.count(objectName) != 0;
}

bool CSceneScreen::HasHoTaskObjects() const
{
    // Only active tasks count; reserved tasks never make this true.
    return std::any_of(activeHoTasks_.begin(), activeHoTasks_.end(), HasObjectsToFind);
}

unsigned CSceneScreen::GetCurrentlyActiveHoTaskNumber() const
{
    return static_cast<unsigned>(std::count_if(activeHoTasks_.begin(), activeHoTasks_.end(), HasObjectsToFind));
}

CHoTask* CSceneScreen::GetHoTaskByObjectName(const std::string& objectName) const
{
    const auto mapped = hoTaskObjects_.find(objectName);
    if (mapped == hoTaskObjects_.end()) {
        ReportError(kSceneScreenHoTasksModule, objectName + " - is not HO task object.");
        return nullptr;
    }
    // A mapped name whose task is not active gives null without a report.
    return FindActiveHoTask(mapped->second);
}

bool CSceneScreen::HasHoTask(const CHoTask* task) const
{
    return task && HasHoTask(task->GetName());
}

bool CSceneScreen::HasHoTask(const std::string& taskName) const
{
    return FindActiveHoTask(taskName) != nullptr;
}

// Linear search; the first active task of that name wins.
CHoTask* CSceneScreen::FindActiveHoTask(const std::string& taskName) const
{
    const auto found = std::find_if(activeHoTasks_.begin(), activeHoTasks_.end(),
                                    [&taskName](const CHoTask* task) { return task->GetName() == taskName; });
    return found == activeHoTasks_.end() ? nullptr : *found;
}

void CSceneScreen::OnHoTaskObjectFound(CGameObject* object)
{
    if (!ReportCheck(object != nullptr, kSceneScreenHoTasksModule, "object"))
        return;
    const std::string objectName = object->GetName();
    // A missing object is only reported, and the flow goes on.
    ReportCheck(HasObject(objectName), kSceneScreenHoTasksModule, "HasObject(objectName)");
    if (!ReportCheck(IsHoTaskObject(objectName), kSceneScreenHoTasksModule, "IsHoTaskObject(objectName)"))
        return;
    // A second click while the find animation plays: the task has let the name go already.
    CHoTask* task = GetHoTaskByObjectName(objectName);
    // The result is also null when the object's task is no longer active.
    if (task == nullptr || !task->HasHoTaskObject(objectName))
        return;

    // Heard once: the pointer's next move off the found object says nothing more.
    LeaveObject(*object);
    // The script hears of the find before the task counts it.
    CallScript("OnHoTaskObjectFound", object);
    task->OnHoTaskObjectFound(objectName);
    lua_State* L = CScriptManager::GetInstance() ? CScriptManager::GetInstance()->GetState() : nullptr;
    // Without a script state the length is 0, and the callback runs with no delay.
    float length = L ? Lua::Call<float>(L, "PlayHoTaskFindAnimation", object) : 0.0f;
    // A length the timer never reaches would keep the scene from hearing of the animation's end.
    if (!IsInRunRange(length, kRunTimeRange, kSceneScreenHoTasksModule, objectName, "find animation length"))
        length = 0.0f;
    // The object name is captured by value. Example: a length of 2.0 fires the callback after 1.5.
    GetTimer()->AddCallback([this, objectName] { OnFindAnimationFinished(objectName); },
                            FindAnimationDelay(length));
    // Checked right after the task update, so the last find is announced before its animation
    // ends.
    if (!HasHoTaskObjects())
        CallScript("OnLastHoTaskObjectFound", objectName);
}

void CSceneScreen::OnFindAnimationFinished(const std::string& objectName)
{
    CHoTask* task = GetHoTaskByObjectName(objectName);
    if (task == nullptr)
        return;
    // The task is updated before the panel, so the representation reflects the finished find.
    task->OnFindAnimationFinished(objectName);
    if (CPanel* panel = GetPanel())
        panel->UpdateHoTaskRepresentation(task);
    // The script may have deleted the object meanwhile; it hears of the end all the same.
    CGameObject* object = HasObject(objectName) ? GetObject(objectName) : nullptr;
    CallScript("OnHoTaskObjectFindAnimationFinished", object);
    // Checked after every animation end, and allHoTaskObjectsFound_ lets it announce only once.
    NotifyAllHoTaskObjectsFound();
}

void CSceneScreen::NotifyAllHoTaskObjectsFound()
{
    if (allHoTaskObjectsFound_ || HasHoTaskObjects())
        return;
    allHoTaskObjectsFound_ = true;
    CallScript("OnAllHoTaskObjectsFound");
}

void CSceneScreen::SetHoTaskObjectActionState(CGameObject* object, bool state)
{
    if (!ReportCheck(object != nullptr, kSceneScreenHoTasksModule, "object"))
        return;
    // Non-task objects are reported and ignored.
    CHoTask* task = GetHoTaskByObjectName(object->GetName());
    if (task == nullptr)
        return;
    // The state is set on the whole task, not on one object.
    task->SetHoTaskObjectActionState(state);
    if (CPanel* panel = GetPanel())
        panel->UpdateHoTaskRepresentation(task);
}

void CSceneScreen::SetIgnoreHoTaskObjectsHitTest(CHoTask* task, bool ignore)
{
    if (task == nullptr)
        return;
    for (const std::string& objectName : task->GetHoTaskObjectNames())
        if (CGameObject* object = GetObject(objectName))
            object->SetIgnoreHitTest(ignore);
}

void CSceneScreen::FindRandomHoTaskObject()
{
    // Takes the first object, in GetObjects order, whose task still has objects to find. It shows
    // that object fully and sends a script mouse-down for the first object name of its task.
    for (CGameObject* object : GetObjects()) {
        if (object == nullptr || !IsHoTaskObject(object->GetName()))
            continue;
        CHoTask* task = GetHoTaskByObjectName(object->GetName());
        if (!HasObjectsToFind(task))
            continue;
        object->SetVisible(true);
        object->SetOpacity(1.0f);
        const std::string next = task->GetHoTaskObjectNames().front();
        if (!ReportCheck(IsHoTaskObject(next), kSceneScreenHoTasksModule, "IsHoTaskObject(hoTaskObjectName)"))
            return;
        if (CGameObject* clicked = GetObject(next))
            CallScript("OnObjectMouseDown", clicked);
        // At most one hint is given per call.
        return;
    }
}

} // namespace ZAV
