/*
 * Implements the hidden-object task's find flow. Names the scene adds go into the to-find list.
 * OnHoTaskObjectFound moves one copy of a name to the animating list, and OnFindAnimationFinished
 * removes it from there. The remaining and found counts are derived from both lists and the
 * scripted total. Text services are process-wide and replaced by SetTextServices. Because a text
 * task checks its string-table key only in its constructor, the services must be set before tasks
 * are created for that check to run. A call that breaks the flow is reported through ReportError.
 */
#include "Engine/Screens/HoTask.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "Strings/StringManager.h"

#include <algorithm>

namespace ZAV {

namespace {

constexpr std::string_view kHoTaskModule = ZAV_LOG_MODULE("Engine/Screens/HoTask");

CHoTask::STextServices& TextServices()
{
    // Created on first use, so SetTextServices works whatever the order of static initialisation.
    static CNeverDestroyed<CHoTask::STextServices> services;
    return *services;
}

bool Contains(const CHoTask::Names& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void EraseFirst(CHoTask::Names& names, const std::string& name)
{
    // Requires the name to be present (callers check with Contains first). Only the first copy is
    // erased, so a name added twice stays in the list once.
    names.erase(std::find(names.begin(), names.end(), name));
}

void ConsoleLine(const std::string& line)
{
    // With no console callback set, the line is simply dropped here; callers also write it to the
    // log.
    if (TextServices().consoleLine)
        TextServices().consoleLine(line);
}

} // namespace

void CHoTask::SetTextServices(STextServices services)
{
    TextServices() = std::move(services);
}

CHoTask::CHoTask(const std::string& name, const FS::Path& imagePath, bool actionState)
    : name_(name), imagePath_(imagePath), actionState_(actionState)
{
    if (IsTextTask())
        CheckStringTableKey(name_);
}

void CHoTask::CheckStringTableKey(const std::string& key) const
{
    const CStringManager* strings = TextServices().strings;
    // An empty key, or no string tables connected, leaves the key unchecked.
    if (key.empty() || !strings)
        return;
    // A missing key is logged as an error and a key with an empty value as a warning; both also go
    // to the console.
    if (!strings->HasString(key)) {
        const std::string line = key + "- key is not present in String Table";
        ConsoleLine(line);
        CLog::GetInstance().Error(line);
    } else if (strings->GetString(key).empty()) {
        const std::string line = key + "- key has empty value in String Table";
        ConsoleLine(line);
        CLog::GetInstance().Warning(line);
    }
}

void CHoTask::AddHoTaskObject(const std::string& objectName)
{
    // A duplicate is reported but still appended below, so the task then needs two finds of that
    // name.
    if (Contains(objectNames_, objectName))
        ReportError(kHoTaskModule, objectName + " - hoTask object shouldn't exists.");
    objectNames_.push_back(objectName);
}

void CHoTask::OnHoTaskObjectFound(const std::string& objectName)
{
    if (!Contains(objectNames_, objectName)) {
        ReportError(kHoTaskModule, objectName + " - hoTask object should exists.");
        return;
    }
    // With a name added twice, the first find moves one copy and leaves the other to be found.
    EraseFirst(objectNames_, objectName);
    findingAnimationPlayingObjectNames_.push_back(objectName);
}

void CHoTask::OnFindAnimationFinished(const std::string& objectName)
{
    if (!Contains(findingAnimationPlayingObjectNames_, objectName)) {
        ReportError(kHoTaskModule,
                    objectName + " - object should be in findingAnimationPlayingObjectNames container.");
        return;
    }
    EraseFirst(findingAnimationPlayingObjectNames_, objectName);
}

bool CHoTask::HasHoTaskObject(const std::string& objectName) const
{
    return Contains(objectNames_, objectName);
}

unsigned CHoTask::GetRemainingObjectsCount() const
{
    // An object whose find animation still plays counts as remaining until
    // OnFindAnimationFinished.
    return static_cast<unsigned>(objectNames_.size() + findingAnimationPlayingObjectNames_.size());
}

unsigned CHoTask::GetFoundObjectsCount() const
{
    const unsigned remaining = GetRemainingObjectsCount();
    // With a total of 3, one name still to find and one animating, this gives 3 - 2 = 1. With 5
    // names added against a total of 3, it gives 0 instead of wrapping the unsigned subtraction.
    return maxObjectsNumber_ > remaining ? maxObjectsNumber_ - remaining : 0;
}

CHoTask* CreateHoTask(const std::string& name, const FS::Path& imagePath)
{
    // Returns a raw pointer from new; the caller becomes the owner.
    return new CHoTask(name, imagePath, false);
}

CHoTask* CreateActionHoTask(const std::string& name, const FS::Path& imagePath)
{
    return new CHoTask(name, imagePath, true);
}

} // namespace ZAV
