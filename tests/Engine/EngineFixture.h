#pragma once

#include "Engine/Engine.h"
#include "support/EnvironmentOverride.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace ZAV::Test {

// The engine with the services that start-up makes later, made by the test on demand.
class CTestableEngine : public CEngine {
public:
    using CEngine::CEngine;
    ~CTestableEngine() override;

    // The resource manager without its loader thread, and the animation factories over it.
    void MakeResourceManager();
    // The whole script interface with "ENGINE" set, as start-up sets it up.
    void InitScripts();
    lua_State* L() const;
    void SetRunState(int state) { runState_ = state; }
};

// A game folder of the test's own (program folder and storage under one private folder), the
// headless platform with real textures over it, and the engine built on demand. The current
// folder, the log and the engine's process-wide connections are put back at the end.
class CEngineFixture {
public:
    static constexpr const char* kGameTitle = "Harbour Lights";

    CEngineFixture();
    ~CEngineFixture();

    // "config.json" beside the program; a game without one uses the shipped ".model" file.
    void WriteConfig(const std::string& json);
    void WriteProgramFile(const std::string& relative, const std::string& bytes);
    // The string table of the project (over the common one, which holds the game title).
    void WriteProjectStrings(const std::string& lines);

    CTestableEngine& Construct(const std::string& commandLine = "");
    // The platform instance the engine runs on.
    CPixelTextureNRE& Platform() { return platform_->Instance(); }
    CTestableEngine& Engine() { return *engine_; }
    void Destroy();

    FS::Path StorageRoot() const { return root_ / "storage"; }
    FS::Path Program() const { return root_ / "game"; }
    std::string LogText() const;

    // Storage folders the crash reporter was set up with.
    std::vector<FS::Path> crashReporterFolders;

private:
    CTempFolder root_;
    FS::Path previousFolder_;
    CEnvironmentOverride dataHome_;
    std::unique_ptr<CPixelTexturePlatform> platform_;
    std::unique_ptr<CTestableEngine> engine_;
};

} // namespace ZAV::Test
