/*
 * The engine's publisher-build answer is simply that the developer console was not compiled in.
 */
#include "src/Base/GameApp.h"

#include "Engine/Console/ConsoleBuild.h"

namespace ZAV {

CGameApp::CGameApp(const std::string& commandLine, SEngineProcess process)
    : CEngine(commandLine, std::move(process))
{
}

bool CGameApp::IsPublisherBuild() const
{
    return !IsDeveloperConsoleBuild();
}

} // namespace ZAV
