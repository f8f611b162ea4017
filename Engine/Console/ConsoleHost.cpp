#include "Engine/Console/ConsoleHost.h"

#include "Engine/Console/Console.h"
#include "Management/Timer/ExecutionTimer.h"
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

CLockedConsoleHost lockedHost;
IConsoleHost* installedHost = nullptr;

} // namespace

IConsoleHost& GetConsoleHost()
{
    return installedHost ? *installedHost : lockedHost;
}

IConsoleHost* SetConsoleHost(IConsoleHost* host)
{
    IConsoleHost* previous = installedHost;
    installedHost = host;
    if (host)
        CExecutionTimer::SetConsoleLineWriter([](const std::string& line) { CConsole::GetInstance().AddLine(line); });
    else
        CExecutionTimer::SetConsoleLineWriter(nullptr);
    return previous;
}

} // namespace ZAV
