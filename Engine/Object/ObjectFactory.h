#pragma once

#include <memory>
#include <string>

namespace ZAV {

class CObject;

// Hands a new object to the engine's object manager, which owns it from then on, and returns
// it. Without an object manager the object is freed, an error line is logged and the result is
// null.
template <class T>
T* ManageNewObject(std::unique_ptr<T> object);

// Hands the object over; false (object freed) without an object manager.
bool AddToObjectManager(std::unique_ptr<CObject> object);

// An object whose owner lets go of it (a script's handle collected): deleted at once, unless one
// of its operations runs (its effector, its callbacks); then it is destroyed at once and the
// object manager deletes it once nothing of it runs, as it deletes every destroyed object.
void ReleaseObject(std::unique_ptr<CObject> object);

// A plain object, managed, unnamed and without parent.
CObject* CreateObject();
// The same, named, and attached under the parent's container when a parent is given.
CObject* CreateObject(const std::string& name, CObject* parent);

template <class T>
T* ManageNewObject(std::unique_ptr<T> object)
{
    T* raw = object.get();
    return AddToObjectManager(std::unique_ptr<CObject>(std::move(object))) ? raw : nullptr;
}

} // namespace ZAV
