#pragma once

#include "Engine/Screens/ScriptedScreen.h"
#include "Helpers/LivePointer.h"
#include "src/FileSystem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZAV {

class CGameObject;
class CHoTask;
class CPanel;

// The scripted screen of one hidden-object scene: a room or a close-up that the player searches.
// Besides its script object and registry of game objects it owns the scene's hidden-object
// tasks (the active ones, which the task panel lists, and those held in reserve), maps object
// names to their tasks, and has an inventory screen and a task panel as children. It runs the
// found-object flow: the script reports a find, the find animation plays, then the panel
// strikes the task out and the scene reports the last and all objects found.
class CSceneScreen : public CScriptedScreen {
public:
    // A found task is struck out this long before its find animation ends.
    static constexpr float kFindAnimationTail = 0.5f;

    explicit CSceneScreen(const std::string& name);
    ~CSceneScreen() override;

    // Writes the current player's profile as the scene leaves the screen stack.
    void SaveProgress() override;
    void ShowActiveObjects(bool show) override;
    // The inventory and the panel first, then the scene's own script, then the panel's list.
    void Load(const std::string& className, const FS::Path& scriptFile) override;
    // While an item is carried, the inventory's objects other than the item do not keep the
    // mouse from the scene's.
    bool IsCoveredForPointer(const CGameObject& object, float x, float y) override;
    void OnLeftMouseButton(bool down) override;
    virtual void DestroySelf();

    CPanel* GetPanel() const { return panel_.Get(); }
    CScriptedScreen* GetInventory() const { return inventory_.Get(); }

    // Hidden-object tasks (SceneScreenHoTasks.cpp). The scene owns every task handed to it and
    // deletes each once, with itself.
    void AddHoTask(CHoTask* task);
    void AddReservedHoTask(CHoTask* task);
    bool IsHoTaskObject(const std::string& objectName) const;
    bool HasHoTaskObjects() const;
    unsigned GetActiveHoTasksNumber() const { return static_cast<unsigned>(activeHoTasks_.size()); }
    unsigned GetCurrentlyActiveHoTaskNumber() const;
    // None, after the report, for a name that is not a hidden object of the scene.
    CHoTask* GetHoTaskByObjectName(const std::string& objectName) const;
    bool HasHoTask(const CHoTask* task) const;
    bool HasHoTask(const std::string& taskName) const;
    CHoTask* FindActiveHoTask(const std::string& taskName) const;
    const std::vector<CHoTask*>& GetActiveHoTasks() const { return activeHoTasks_; }
    const std::vector<CHoTask*>& GetReservedHoTasks() const { return reservedHoTasks_; }
    void OnHoTaskObjectFound(CGameObject* object);
    void SetHoTaskObjectActionState(CGameObject* object, bool state);
    void SetIgnoreHoTaskObjectsHitTest(CHoTask* task, bool ignore);
    void FindRandomHoTaskObject();
    bool IsAllHoTaskObjectsFound() const { return allHoTaskObjectsFound_; }
    unsigned GetDefaultHoTasksNumber() const { return defaultHoTasksNumber_; }

private:
    // Runs from the scene's timer when a find animation is over; the object is looked up by
    // name then, since scripts often delete a found object at once.
    void OnFindAnimationFinished(const std::string& objectName);
    void NotifyAllHoTaskObjectsFound();
    // Takes the task over unless the scene owns it already.
    void Own(CHoTask* task);

    std::vector<CHoTask*> reservedHoTasks_; // owned through ownedHoTasks_
    std::vector<CHoTask*> activeHoTasks_;   // owned through ownedHoTasks_
    std::vector<std::unique_ptr<CHoTask>> ownedHoTasks_;
    std::map<std::string, std::string> hoTaskObjects_; // object name -> task name
    CLivePointer<CPanel> panel_;
    CLivePointer<CScriptedScreen> inventory_;
    bool allHoTaskObjectsFound_ = false;
    unsigned defaultHoTasksNumber_ = 0;
};

// How long after a find the task is struck out: the animation's length less its last half
// second, never below 0.
float FindAnimationDelay(float animationLength);

// Creates the scene, makes it current and loads it with the class of the scene's name from the
// file; the script's "OnLoaded" follows.
CSceneScreen* LoadScene(const std::string& name, const std::string& scriptFile);

} // namespace ZAV
