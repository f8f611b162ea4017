/*
 * Supplies the locked fallback host: no font, storage folder or input, the default virtual width,
 * and a publisher build, so the console is never reset and its key does nothing.
 */
#include "Engine/Console/ConsoleHost.h"

#include "Helpers/NeverDestroyed.h"
#include "core/nreVirtualScreen.h"
#include "helpers/nreFont.h"

namespace ZAV {

namespace {

class CLockedConsoleHost final : public IConsoleHost {
public:
    std::shared_ptr<nreFont> GetConsoleFont() override { return nullptr; }
    boost::filesystem::path GetStorageFolder() const override { return {}; }
    int GetVirtualWidth() const override { return NRE_DEFAULT_VIRTUAL_WIDTH; }
    bool IsPublisherBuild() const override { return true; }
    bool NextInputEvent(nreInputEvent&) override { return false; }
    bool KeyWentDown(int) override { return false; }
};

} // namespace

IConsoleHost& GetLockedConsoleHost()
{
    static CNeverDestroyed<CLockedConsoleHost> lockedHost;
    return *lockedHost;
}

} // namespace ZAV
