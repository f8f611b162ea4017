#include "Engine/Console/ConsoleHost.h"

#include "helpers/nreFont.h"

namespace ZAV {

namespace {

constexpr int kDefaultVirtualWidth = 1366;

class CLockedConsoleHost final : public IConsoleHost {
public:
    std::shared_ptr<nreFont> GetConsoleFont() override { return nullptr; }
    boost::filesystem::path GetStorageFolder() const override { return {}; }
    int GetVirtualWidth() const override { return kDefaultVirtualWidth; }
    bool IsPublisherBuild() const override { return true; }
    bool NextInputEvent(nreInputEvent&) override { return false; }
    bool KeyWentDown(int) override { return false; }
};

} // namespace

IConsoleHost& GetLockedConsoleHost()
{
    static CLockedConsoleHost lockedHost;
    return lockedHost;
}

} // namespace ZAV
