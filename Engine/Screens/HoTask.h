#pragma once

#include "Helpers/ObjectsTracker.h"
#include "src/FileSystem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZAV {

class CStringManager;

// One entry of a hidden-object scene's list of things to find: a text task (its name is the
// string-table key of its line) or an image task. It keeps the names of its scene objects still
// to be found and of those found whose find animation still plays; the scene that owns it runs
// the find flow, the task panel reads it. Main thread only.
class CHoTask : public CObjectsTracker<CHoTask> {
public:
    using Names = std::vector<std::string>;

    // Where a text task's name is checked: the game's string tables and the developer console.
    // The engine connects both at start-up; without them the check is skipped (no tables) and
    // console lines go to the log only.
    struct STextServices {
        const CStringManager* strings = nullptr;
        std::function<void(const std::string&)> consoleLine;
    };
    static void SetTextServices(STextServices services);

    CHoTask(const std::string& name, const FS::Path& imagePath, bool actionState);
    virtual ~CHoTask() = default;
    CHoTask(const CHoTask&) = delete;
    CHoTask& operator=(const CHoTask&) = delete;

    const std::string& GetName() const { return name_; }
    const FS::Path& GetImagePath() const { return imagePath_; }
    bool IsTextTask() const { return imagePath_.empty(); }

    // A repeated name is reported and stands twice: it must then be found twice.
    void AddHoTaskObject(const std::string& objectName);
    void SetHoTaskMaxObjectsNumber(unsigned number) { maxObjectsNumber_ = number; }
    unsigned GetHoTaskMaxObjectsNumber() const { return maxObjectsNumber_; }
    // The objects still to be found, not the total.
    unsigned GetHoTaskObjectsNumber() const { return static_cast<unsigned>(objectNames_.size()); }
    // Moves the name from the objects to find to those whose find animation plays.
    void OnHoTaskObjectFound(const std::string& objectName);
    void OnFindAnimationFinished(const std::string& objectName);
    bool HasHoTaskObject(const std::string& objectName) const;
    void SetHoTaskObjectActionState(bool on) { actionState_ = on; }
    bool GetActionState() const { return actionState_; }

    // The task's own lists: later changes show through.
    Names& GetHoTaskObjectNames() { return objectNames_; }
    const Names& GetFindingAnimationPlayingObjectNames() const { return findingAnimationPlayingObjectNames_; }

    // To find or still animating.
    unsigned GetRemainingObjectsCount() const;
    // Found with the animation ended; never below 0, also when more names were added than the
    // total the script set.
    unsigned GetFoundObjectsCount() const;

private:
    void CheckStringTableKey(const std::string& key) const;

    std::string name_;
    FS::Path imagePath_;
    Names objectNames_;
    Names findingAnimationPlayingObjectNames_;
    uint32_t maxObjectsNumber_ = 1;
    bool actionState_ = false;
};

// Engine-side factories; the caller owns the task until it hands it to a scene.
CHoTask* CreateHoTask(const std::string& name, const FS::Path& imagePath);
CHoTask* CreateActionHoTask(const std::string& name, const FS::Path& imagePath);

} // namespace ZAV
