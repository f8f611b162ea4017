/*
 * Keeps the mouse wrapper object and the system pointer in step both ways. Update copies the
 * pointer's position into the object, and any other change of the object's position moves the
 * pointer.
 */
#include "Engine/Object/MouseWrapperObject.h"

#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"

namespace ZAV {

namespace {

constexpr const char* kMouseWrapperName = "MouseWrapper";

} // namespace

CMouseWrapperObject::CMouseWrapperObject()
{
    SetVisible(false);
}

void CMouseWrapperObject::OnPositionChanged()
{
    CObject::OnPositionChanged();
    if (!updatingFromMouse_)
        GetEngineServices().SetMousePosition(x_, y_);
}

void CMouseWrapperObject::Update(float, InputContext&)
{
    const IEngineServices& engine = GetEngineServices();
    // Set before OnPositionChanged, so the override above does not write the pointer back to where
    // it was just read.
    updatingFromMouse_ = true;
    const float x = engine.GetMouseX();
    const float y = engine.GetMouseY();
    if (x != x_ || y != y_) {
        x_ = x;
        y_ = y;
        OnPositionChanged();
    }
    updatingFromMouse_ = false;
}

CMouseWrapperObject* CreateMouseWrapperObject()
{
    auto* wrapper = ManageNewObject(std::make_unique<CMouseWrapperObject>());
    if (wrapper)
        wrapper->SetName(kMouseWrapperName);
    return wrapper;
}

} // namespace ZAV
