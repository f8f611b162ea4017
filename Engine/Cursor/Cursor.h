#pragma once

#include "Helpers/ObjectsTracker.h"
#include "core/nreHandles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV {

class CAnimation;

// How the mouse pointer shows; scripts pass the number.
enum ECursorMode : int {
    kCursorModeHidden = 0,
    // Drawn by the engine from the current cursor's animations; the system pointer is hidden.
    kCursorModeCustom = 1,
    // The system pointer with the current cursor's system image (the arrow when it has none).
    kCursorModeSystem = 2,
    kCursorModeSystemArrow = 3,
};

// One named cursor: a main animation, an optional start animation played once before it, how
// each is placed, turned, scaled and tinted around the mouse position, and the system image shown
// instead in the system-pointer mode. Owns its animations.
class CCursor : public CObjectsTracker<CCursor> {
public:
    // Where, how turned (radians), scaled and tinted (ARGB) an animation is drawn.
    struct SPlacement {
        uint32_t color = 0xFFFFFFFF;
        float angle = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float deltaX = 0.0f;
        float deltaY = 0.0f;
    };

    explicit CCursor(std::string name);
    virtual ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    const std::string& GetName() const { return name_; }

    // Each takes over the animation (null for none) and deletes the one it replaces.
    void SetCustomCursorAnim(CAnimation* animation);
    void SetStartCursorAnim(CAnimation* animation);
    CAnimation* GetCustomCursorAnim() const { return customCursorAnim_.get(); }
    CAnimation* GetStartCursorAnim() const { return startCursorAnim_.get(); }

    SPlacement& MainPlacement() { return main_; }
    SPlacement& StartPlacement() { return start_; }
    const SPlacement& MainPlacement() const { return main_; }
    const SPlacement& StartPlacement() const { return start_; }

    // Null: the cursor has no system image of its own.
    void SetSystemCursor(nreCursorHandle cursor) { systemCursor_ = cursor; }
    nreCursorHandle GetSystemCursor() const { return systemCursor_; }

    // Starts over: the start animation from its beginning with the main one stopped, or the main
    // one from its beginning when there is no start animation.
    void Restart();
    // The start animation plays once; the main animation starts in the frame after it ended.
    void Update(float dt);
    // Draws in the custom mode only (at the mouse position, virtual-screen pixels).
    void Render(int mode, float x, float y);

private:
    std::string name_;
    std::unique_ptr<CAnimation> customCursorAnim_;
    std::unique_ptr<CAnimation> startCursorAnim_;
    nreCursorHandle systemCursor_ = nullptr;
    SPlacement main_;
    SPlacement start_;
};

} // namespace ZAV
