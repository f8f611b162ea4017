#pragma once

#include "Engine/Object/Object.h"

namespace ZAV {

// The mouse pointer as an object of the tree: it follows the mouse every frame, and moving it
// (a script, an effector) moves the system pointer. Draws nothing and is never in the render
// list. Exactly one exists; the engine makes it at start-up.
class CMouseWrapperObject : public CObject {
public:
    CMouseWrapperObject();

    void OnPositionChanged() override;
    void Update(float dt, InputContext& input) override;

private:
    // Set while the position is copied from the mouse, so the pointer is not moved back.
    bool updatingFromMouse_ = false;
};

// Makes the wrapper, names it "MouseWrapper" and hands it to the engine's object manager.
// Null without an object manager.
CMouseWrapperObject* CreateMouseWrapperObject();

} // namespace ZAV
