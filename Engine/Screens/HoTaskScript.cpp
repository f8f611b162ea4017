/*
 * Makes hidden-object tasks usable from Lua. It registers the string-vector bindings before the
 * CHoTask class, since GetHoTaskObjectNames returns a vector of strings, then binds a subset of
 * the task's methods. Each factory name is registered twice, with and without an image path. Both
 * overloads go through MakeTask, which wraps the raw task from CreateHoTask or CreateActionHoTask
 * in a std::unique_ptr.
 */
#include "Engine/Screens/HoTaskScript.h"

#include "Engine/Screens/HoTask.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/StringVectorScript.h"

#include <memory>

namespace ZAV {

namespace {

std::unique_ptr<CHoTask> MakeTask(const std::string& name, const std::string& imagePath, bool action)
{
    // An empty string stays an empty path, which IsTextTask treats as a text task; any other
    // string is converted with FS::ToPath.
    const FS::Path path = imagePath.empty() ? FS::Path() : FS::ToPath(imagePath);
    // The raw pointer is wrapped at once, so the new task has a single owner from the moment it is
    // created.
    return std::unique_ptr<CHoTask>(action ? CreateActionHoTask(name, path) : CreateHoTask(name, path));
}

} // namespace

void RegisterHoTaskScript(lua_State* L)
{
    RegisterStringVectorScript(L);

    Lua::CClass<CHoTask>(L, "CHoTask")
        .Def("GetName", &CHoTask::GetName)
        .Def("AddHoTaskObject", &CHoTask::AddHoTaskObject)
        .Def("SetHoTaskMaxObjectsNumber", &CHoTask::SetHoTaskMaxObjectsNumber)
        .Def("GetHoTaskObjectsNumber", &CHoTask::GetHoTaskObjectsNumber)
        .Def("OnHoTaskObjectFound", &CHoTask::OnHoTaskObjectFound)
        .Def("SetHoTaskObjectActionState", &CHoTask::SetHoTaskObjectActionState)
        .Def("GetHoTaskObjectNames", &CHoTask::GetHoTaskObjectNames);

    // The script owns a new task; the scene that takes it over adopts it, so only one owner
    // ever deletes it.
    Lua::Function(L, "CreateHoTaskObject", [](const std::string& name, const std::string& imagePath) {
        return MakeTask(name, imagePath, false);
    });
    // The one-argument form passes an empty path and so always makes a text task.
    Lua::Function(L, "CreateHoTaskObject", [](const std::string& name) { return MakeTask(name, "", false); });
    Lua::Function(L, "CreateActionHoTaskObject", [](const std::string& name, const std::string& imagePath) {
        return MakeTask(name, imagePath, true);
    });
    // The same for action tasks: without an image path the task is an action text task.
    Lua::Function(L, "CreateActionHoTaskObject", [](const std::string& name) { return MakeTask(name, "", true); });
}

} // namespace ZAV
