#pragma once

#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectManager.h"

#include <memory>
#include <vector>

namespace ZAV::Test {

// The engine as the objects see it, with every answer a public field the test sets, and an
// object manager of its own. Installed for its lifetime; the services installed before come
// back at the end. The manager goes first, so objects deleted with it still find the engine.
class CTestEngine : public IEngineServices {
public:
    CTestEngine();
    ~CTestEngine() override;
    CTestEngine(const CTestEngine&) = delete;
    CTestEngine& operator=(const CTestEngine&) = delete;

    int GetRunState() const override { return runState; }
    uint64_t GetFrameCounter() const override { return frameCounter; }
    float GetMouseX() const override { return mouseX; }
    float GetMouseY() const override { return mouseY; }
    // Recorded, and stored as the mouse position as the engine does.
    void SetMousePosition(float x, float y) override;
    bool IsTestMode() const override { return testMode; }
    bool IsCursorInClientArea() const override { return cursorInClientArea; }
    bool IsMouseCaptured() const override { return mouseCaptured; }
    int GetVirtualScreenWidth() const override { return screenWidth; }
    int GetVirtualScreenHeight() const override { return screenHeight; }
    bool IsSameZRenderReorderEnabled() const override { return sameZReorder; }
    CObjectManager* GetObjectManager() const override { return manager.get(); }

    int runState = kRunStateRunning;
    uint64_t frameCounter = 0;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    bool testMode = false;
    bool cursorInClientArea = true;
    bool mouseCaptured = false;
    int screenWidth = 1366;
    int screenHeight = 768;
    bool sameZReorder = false;
    struct SPoint {
        float x, y;
    };
    std::vector<SPoint> pointerMoves;
    std::unique_ptr<CObjectManager> manager = std::make_unique<CObjectManager>();

private:
    IEngineServices* previous_;
};

} // namespace ZAV::Test
