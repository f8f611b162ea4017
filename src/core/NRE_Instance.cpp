#include "core/NRE_Instance.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "Helpers/PackReader.h"
#include "core/NRE_ImplCommon.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The instance and its count; deliberately unlocked (see NRE_Instance.h). Owned, but freed only
// by the last release: a static owner would be destroyed by the exit handlers, after the log
// and the settings writer its shutdown uses.
NRE_ImplCommon* g_instance = nullptr;
int g_referenceCount = 0;
NRE_ImplFactory g_factory = nullptr;

// Instances that ended while objects that were never destroyed still held them, with the
// references those hold.
using EndedInstances = std::vector<std::pair<NRE_ImplCommon*, int>>;
ZAV::CNeverDestroyed<EndedInstances> g_ended;

} // namespace

NRE* NRE_Create()
{
    if (g_instance == nullptr) {
        if (g_factory == nullptr) {
            ZAV::CLog::GetInstance().Error("NRE_Create: no platform implementation to create");
            return nullptr;
        }
        std::unique_ptr<NRE_ImplCommon> made = g_factory();
        if (!made) {
            ZAV::CLog::GetInstance().Error("NRE_Create: the platform implementation could not be created");
            return nullptr;
        }
        g_instance = made.release();
        // The files below the platform read the packs through it while it exists.
        ZAV::SetPackReader(g_instance);
    }
    ++g_referenceCount;
    return g_instance;
}

NRE* NRE_GetInstance()
{
    return g_instance;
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

int NRE_EndInstance()
{
    if (g_instance == nullptr)
        return 0;
    const int held = std::exchange(g_referenceCount, 0);
    ZAV::CLog::GetInstance().Warning("Shutdown: " + std::to_string(held) +
                                     " objects that were never destroyed still hold the platform (a leak); it "
                                     "ends without them.");
    NRE_ImplCommon* instance = std::exchange(g_instance, nullptr);
    g_ended->emplace_back(instance, held);
    instance->System_ShutdownForGood();
    instance->Resource_RemoveAllPacks();
    ZAV::SetPackReader(nullptr);
    return held;
}

void NRE_ImplCommon::System_Release()
{
    if (this != g_instance) {
        const auto ended = std::find_if(g_ended->begin(), g_ended->end(),
                                        [this](const auto& entry) { return entry.first == this; });
        if (ended == g_ended->end())
            ZAV::CLog::GetInstance().Error("System_Release: not the platform instance of the process");
        else if (ended->second > 0)
            --ended->second;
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
    // Destroys this object: nothing may touch a member after the delete.
    delete std::exchange(g_instance, nullptr);
}
