#pragma once

#include "Engine/Engine.h"
#include "support/EnvironmentOverride.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace ZAV::Test {

// The least a game needs to start: an application object that answers every question, and a
// screen class that does nothing.
extern const std::string kQuietGameScript;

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

// The platform with real textures whose window "opens", so start-up can go past it.
class CStartableNRE final : public CPixelTextureNRE {
public:
    using CPixelTextureNRE::CPixelTextureNRE;
    bool System_Initiate() override { return initiates_; }
    // Frames last what the test says; none at all by default.
    float Timer_GetDelta() override { return delta_; }
    // Scenes are begun when the test asks (draws_): nothing is drawn, but every clip rectangle
    // goes through the viewport arithmetic of the GL renderer.
    bool Gfx_BeginScene(nreRenderTarget* target) override { return draws_ && target == nullptr; }
    void Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox) override;
    void Gfx_ResetClipping(bool skipLetterbox) override;

    bool initiates_ = false;
    float delta_ = 0.0f;
    bool draws_ = false;
};

// While alive, NRE_Create builds CStartableNRE instances over the program folder, which is also
// the current folder; the object holds one reference. What was there before comes back at the
// end.
class CStartablePlatform {
public:
    explicit CStartablePlatform(const FS::Path& programFolder);
    ~CStartablePlatform();
    CStartablePlatform(const CStartablePlatform&) = delete;
    CStartablePlatform& operator=(const CStartablePlatform&) = delete;

    CStartableNRE& Instance() { return *instance_; }

private:
    NRE_ImplFactory previous_;
    FS::Path previousFolder_;
    CStartableNRE* instance_;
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
    CStartableNRE& Platform() { return platform_->Instance(); }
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
    std::unique_ptr<CStartablePlatform> platform_;
    std::unique_ptr<CTestableEngine> engine_;
};

} // namespace ZAV::Test
