#pragma once

#include "Engine/Engine.h"

namespace ZAV {

// The application: the engine with what this game decides. Its developer console is open only
// in builds made with it; a shipped game is a publisher build.
class CGameApp : public CEngine {
public:
    explicit CGameApp(const std::string& commandLine, SEngineProcess process = SEngineProcess::Default());

    bool IsPublisherBuild() const override;
};

} // namespace ZAV
