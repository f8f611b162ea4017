#include "core/NRE_Instance.h"

#include "Helpers/Log.h"
#include "Helpers/PackReader.h"
#include "core/NRE_ImplCommon.h"

namespace {

// The instance and its count; deliberately unlocked (see NRE_Instance.h).
std::unique_ptr<NRE_ImplCommon> g_instance;
int g_referenceCount = 0;
NRE_ImplFactory g_factory = nullptr;

} // namespace

NRE* NRE_Create()
{
    if (!g_instance) {
        if (g_factory == nullptr) {
            ZAV::CLog::GetInstance().Error("NRE_Create: no platform implementation to create");
            return nullptr;
        }
        g_instance = g_factory();
        if (!g_instance) {
            ZAV::CLog::GetInstance().Error("NRE_Create: the platform implementation could not be created");
            return nullptr;
        }
        // The files below the platform read the packs through it while it exists.
        ZAV::SetPackReader(g_instance.get());
    }
    ++g_referenceCount;
    return g_instance.get();
}

NRE* NRE_GetInstance()
{
    return g_instance.get();
}

int NRE_GetReferenceCount()
{
    return g_referenceCount;
}

InreListener* NRE_GetListener()
{
    return g_instance ? g_instance->System_GetStateListener(nreListenerState::Listener) : nullptr;
}

NRE_ImplFactory NRE_SetImplFactory(NRE_ImplFactory factory)
{
    const NRE_ImplFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

void NRE_ImplCommon::System_Release()
{
    if (this != g_instance.get()) {
        ZAV::CLog::GetInstance().Error("System_Release: not the platform instance of the process");
        return;
    }
    // A release without a matching acquisition would otherwise leave the count below zero, and
    // the next instance would never reach zero and never be destroyed.
    if (g_referenceCount <= 0) {
        ZAV::CLog::GetInstance().Error("System_Release: the platform instance is not acquired");
        return;
    }
    if (--g_referenceCount != 0) {
        return;
    }
    System_Shutdown();
    Resource_RemoveAllPacks();
    ZAV::SetPackReader(nullptr);
    // Destroys this object: nothing may touch a member after the reset.
    g_instance.reset();
}
