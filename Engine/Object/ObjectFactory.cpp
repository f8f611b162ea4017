/*
 * These functions create objects and hand them to the object manager from the engine services,
 * which owns them from then on. ReleaseObject deals with an object whose owner lets go of it. An
 * object that is not in use is deleted at once. Otherwise it goes to the manager's
 * delete-when-idle list, or, with no manager, it is destroyed and left allocated.
 */
#include "Engine/Object/ObjectFactory.h"

#include "Engine/EngineServices.h"
#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectManager.h"
#include "Helpers/Log.h"

namespace ZAV {

namespace {

constexpr std::string_view kObjectFactoryModule = ZAV_LOG_MODULE("Engine/Object/ObjectFactory");

} // namespace

bool AddToObjectManager(std::unique_ptr<CObject> object)
{
    CObjectManager* manager = GetEngineServices().GetObjectManager();
    if (!manager) {
        // Nobody would own the object: it goes at once.
        ReportError(kObjectFactoryModule, "No object manager to take the new object.");
        return false;
    }
    // The manager takes the raw pointer and deletes it itself, so the unique pointer must give it
    // up.
    manager->AddObject(object.release());
    return true;
}

void ReleaseObject(std::unique_ptr<CObject> object)
{
    // Returning here lets the unique pointer delete the object at once.
    if (!object || !object->IsInUse())
        return;
    if (CObjectManager* manager = GetEngineServices().GetObjectManager()) {
        manager->DeleteWhenIdle(std::move(object));
        return;
    }
    // Nobody could free it later, and freeing it now would pull it from under its running code.
    ReportError(kObjectFactoryModule, object->GetName() + " - let go of while it runs, with no object manager "
                                                          "to free it afterwards; left allocated.");
    object->Destroy();
    // Ownership is dropped without deleting, so code of the object that is still running keeps a
    // live object.
    static_cast<void>(object.release());
}

CObject* CreateObject()
{
    return ManageNewObject(std::make_unique<CObject>());
}

CObject* CreateObject(const std::string& name, CObject* parent)
{
    CObject* object = CreateObject();
    if (!object)
        return nullptr;
    object->SetName(name);
    // The new object hangs under the parent's container object, which need not be the parent
    // itself.
    if (parent)
        object->AttachToDirectly(parent->GetContainerObject());
    return object;
}

} // namespace ZAV
