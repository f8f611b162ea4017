/*
 * Checks that CGameManager::Init runs the application script from the scripts folder and then
 * loads the saved players under the limit that script sets. The fixture builds its own script
 * manager carrying the engine, game-state, screen-manager and game-manager bindings. Its
 * destructor releases the game manager, then the application reference, then the script state.
 */
#include "tests/Management/Screens/GameManagerTesting.h"

#include "Engine/EngineScript.h"
#include "Engine/Render/RenderClipperScript.h"
#include "Scripting/ScriptManager.h"

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// The script manager with the engine's "dofile" and the game manager's classes, the
// application script in the scripts folder.
class GameManagerInitTest : public GameManagerTest {
protected:
    GameManagerInitTest()
    {
        scripts_ = std::make_unique<CScriptManager>();
        // "CEngine" has the clipper as its base, registered before it as in the master list.
        RegisterRenderClipperScript(scripts_->GetState());
        RegisterEngineScript(scripts_->GetState());
        scripts_->RunBuiltInChunk();
        RegisterGameStateScript(scripts_->GetState());
        RegisterScreenManagerScript(scripts_->GetState());
        RegisterGameManagerScript(scripts_->GetState());
        // Cleared here so any application reference seen in the test was set by Init.
        host_.application_.Reset();
    }
    ~GameManagerInitTest() override
    {
        manager_.reset();
        host_.application_.Reset();
        scripts_.reset();
    }
    std::unique_ptr<CScriptManager> scripts_;
};

TEST_F(GameManagerInitTest, InitRunsTheApplicationScriptAndLoadsThePlayers)
{
    Restart();
    GM().AddPlayer("Anna");
    GM().AddPlayer("Bert");
    GM().SetCurrPlayer("Bert");
    GM().SetCurrPlayer("Anna");
    // Two players are saved with Anna current; the script below caps profiles at 1, so only she
    // loads and Bert's file stays on disk.
    manager_.reset();
    folder_.Write(
        "Scripts/ApplicationManager.lua",
        "Application = { changed = 0 }\n"
        "function Application:GetMaxProfilesCount() return 1 end\n"
        "function Application:CurrPlayerChanged() self.changed = self.changed + 1; seen = GM:GetCurrPlayerName() end\n"
        "function GetScriptApplicationManager() return Application end\n");

    manager_ = std::make_unique<CGameManager>(host_);
    manager_->Init(scripts_->GetState());
    EXPECT_TRUE(host_.application_.IsTrue());
    EXPECT_EQ(GM().GetProfilesCount(), 1u);
    EXPECT_EQ(GM().GetCurrPlayerName(), "Anna");
    // CurrPlayerChanged ran after the current player had been chosen.
    EXPECT_EQ(GlobalText(scripts_->GetState(), "seen"), "Anna");
    EXPECT_TRUE(HasPlayerFile("Bert.save"));
}

} // namespace
