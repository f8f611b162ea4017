/*
 * Holds the one global IEngineServices pointer, plus a default object that is never destroyed and
 * answers as a freshly started engine. GetEngineServices gives the installed services or that
 * default. SetEngineServices swaps the pointer without taking ownership and returns the previous
 * one, so a test can put it back.
 */
#include "Engine/EngineServices.h"

#include "Helpers/NeverDestroyed.h"

namespace ZAV {

namespace {

class CFreshEngineServices final : public IEngineServices {
public:
    int GetRunState() const override { return kRunStateRunning; }
    uint64_t GetFrameCounter() const override { return 0; }
    float GetMouseX() const override { return 0.0f; }
    float GetMouseY() const override { return 0.0f; }
    void SetMousePosition(float, float) override {}
    bool IsTestMode() const override { return false; }
    bool IsSameZRenderReorderEnabled() const override { return false; }
    CObjectManager* GetObjectManager() const override { return nullptr; }
};

CNeverDestroyed<CFreshEngineServices> freshServices;
IEngineServices* installedServices = nullptr;

} // namespace

IEngineServices& GetEngineServices()
{
    return installedServices ? *installedServices : *freshServices;
}

IEngineServices* SetEngineServices(IEngineServices* services)
{
    IEngineServices* previous = installedServices;
    installedServices = services;
    return previous;
}

} // namespace ZAV
