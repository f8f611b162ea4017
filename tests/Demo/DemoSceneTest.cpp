// The demo's room played through the real scene classes, headless: the demo's own scripts,
// pictures, fonts and string tables in a game folder of the test's own, the mouse moved and
// pressed over the hidden objects' opaque pixels. Besides the finds: the hint lamp's light, the
// sparkles of a find, and the purse the drawer gives to the inventory.
#include "ClipPlayer/Manager.h"
#include "Engine/Movie/MovieClipManager.h"
#include "Engine/Object/ParticleSystemObject.h"
#include "Engine/Screens/Panel.h"
#include "Engine/Screens/SceneScreen.h"
#include "Engine/Screens/SceneServices.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Scripting/Binding/Binding.h"
#include "helpers/nreParticleSystem.h"
#include "../Engine/Screens/SceneTestRig.h"
#include "DemoScripts.h"
#include "support/LogLines.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using ZAV::Test::CSceneRig;

const fs::path kAssets = fs::path(ZAV_TEST_SOURCE_DIR) / "demo" / "assets";

// A point on the opaque pixels of each hidden object of the room, where no other object lies
// over it (the book's point is beside the cup that stands on it).
struct SClick {
    const char* name;
    float x;
    float y;
};
const std::vector<SClick> kRoomClicks = {
    {"book", 600, 460},    {"cup", 676, 404},   {"candle", 380, 196}, {"apple", 820, 426},
    {"feather", 520, 596}, {"coin1", 250, 606}, {"coin2", 1180, 590}, {"bottle", 1230, 470},
    {"ring", 960, 285},    {"clock", 260, 200}, {"bell", 900, 596},
};
// The hole of the ring: transparent, with nothing below.
constexpr float kRingHoleX = 960;
constexpr float kRingHoleY = 300;
// The hint lamp; the hint finds the first object of the room, the key.
constexpr float kHintX = 1366 - 70;
constexpr float kHintY = 768 - 66;
constexpr float kKeyX = 150;
constexpr float kKeyY = 222;
// The close-up's objects: the second coin lies over the first, and over the room's book below
// the close-up.
const std::vector<SClick> kCloseUpClicks = {{"key", 420, 260},   {"ring", 900, 190},     {"coin2", 640, 450},
                                            {"coin1", 590, 420}, {"feather", 1000, 470}, {"candle", 300, 470}};

// A particle effect on the screen: where its emitter is and how many particles it shows.
struct SParticles {
    float x;
    float y;
    int alive;
};

std::vector<SParticles> LiveParticles()
{
    std::vector<SParticles> found;
    ZAV::CObject::ForEachLive([&found](ZAV::CObject& object) {
        if (auto* system = dynamic_cast<ZAV::CParticleSystemObject*>(&object); system && !system->IsDestroyed())
            found.push_back(
                {system->GetScreenX(), system->GetScreenY(), system->GetParticleSystem()->GetParticlesAlive()});
    });
    return found;
}

bool Near(const SParticles& particles, float x, float y)
{
    return std::abs(particles.x - x) < 2.0f && std::abs(particles.y - y) < 2.0f;
}

void CopyFolder(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
        const fs::path target = to / fs::relative(it->path(), from);
        if (fs::is_directory(it->path()))
            fs::create_directories(target);
        else
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
    }
}

// The engine's clip player for the room's fireflies, installed while the scene's objects live.
struct SClipPlayer {
    SClipPlayer() { ZAV::SetMovieClipManager(clips.get()); }
    ~SClipPlayer() { ZAV::SetMovieClipManager(nullptr); }
    std::unique_ptr<clipplayer::Manager> clips = ZAV::CreateMovieClipManager();
};

// The demo's scripts as its application object loads them, over the scene rig.
class DemoScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kAssets / "Scripts/Scenes/Room.lua")) << "the demo's hidden-object room is missing";
        CopyFolder(kAssets, rig.folder.Path() / "assets");
        ZAV::SSceneServices services = ZAV::GetSceneServices();
        services.scriptsPath = rig.folder.Path() / "assets" / "Scripts";
        ZAV::SetSceneServices(services);
        rig.strings.AddStringTableFile(rig.folder.Path() / "assets/Text/text_project.txt");
        rig.strings.LoadStringTables();
        ZAV::Test::RunDemoBaseScripts(rig);
        rig.Run(R"(
            dofile("assets/Scripts/Fireflies.lua")
            dofile("assets/Scripts/Scenes/HoScene.lua")
            allFound = 0
            local onAllFound = HoScene.OnAllHoTaskObjectsFound
            function HoScene:OnAllHoTaskObjectsFound()
                allFound = allFound + 1
                onAllFound(self)
            end
        )");
    }

    void OpenRoom()
    {
        rig.Run("HoScenes.Open('Room')");
        rig.Frames(0.5f);
    }

    void Find(float x, float y)
    {
        rig.Click(x, y);
        rig.Frames(1.0f);
    }

    void OpenCloseUp()
    {
        rig.Run("Screens.Current():OnDrawer()");
        rig.Frames(0.5f);
    }

    void PlayCloseUp()
    {
        for (const SClick& click : kCloseUpClicks) {
            Find(click.x, click.y);
            EXPECT_TRUE(Lua(std::string("HoScenes.completed.CloseUp or Screens.Current().found.") + click.name +
                            " == true"))
                << click.name;
        }
        rig.Frames(1.0f);
    }

    bool Lua(const std::string& expression)
    {
        rig.Run("result = " + expression);
        lua_State* state = rig.L();
        lua_getglobal(state, "result");
        const bool value = lua_toboolean(state, -1) != 0;
        lua_pop(state, 1);
        return value;
    }

    // Every task name (or picture) of the scene's panel lies on the panel's bar along the bottom
    // of the screen: the texts and pictures hang on the bar, so their places are the bar's own.
    void ExpectTasksOnTheBar(const std::string& sceneName, std::size_t tasks)
    {
        const ZAV::CSceneScreen* scene = nullptr;
        ZAV::CObject::ForEachLive([&](ZAV::CObject& object) {
            if (auto* live = dynamic_cast<ZAV::CSceneScreen*>(&object);
                live && !live->IsDestroyed() && live->GetName() == sceneName)
                scene = live;
        });
        ASSERT_NE(scene, nullptr) << sceneName;
        ASSERT_NE(scene->GetPanel(), nullptr) << sceneName;
        EXPECT_EQ(scene->GetPanel()->GetHoTaskRepresentations().size(), tasks) << sceneName;
        for (const auto& [task, representation] : scene->GetPanel()->GetHoTaskRepresentations()) {
            const ZAV::CObject* shown = representation.image.Get()
                                            ? static_cast<const ZAV::CObject*>(representation.image.Get())
                                            : representation.text.Get();
            ASSERT_NE(shown, nullptr) << task;
            EXPECT_GT(shown->GetScreenX(), 100.0f) << task;
            EXPECT_LT(shown->GetScreenX(), 1366.0f - 100.0f) << task;
            EXPECT_GT(shown->GetScreenY(), 768.0f - 128.0f) << task;
            EXPECT_LT(shown->GetScreenY(), 768.0f) << task;
        }
    }

    void TearDown() override { EXPECT_EQ(ZAV::Test::ErrorLineCount(rig.log.Text()), 0u) << rig.log.Text(); }

    SClipPlayer clipPlayer;
    CSceneRig rig;
};

TEST_F(DemoScene, TheRoomPlaysToTheEndAndIsKeptInTheProfile)
{
    OpenRoom();
    ASSERT_TRUE(Lua("Screens.Current().className == 'Room'"));
    ASSERT_TRUE(Lua("Screens.Current().screen:GetActiveHoTasksNumber() == 11"));
    ExpectTasksOnTheBar("Room", 11);

    Find(kRingHoleX, kRingHoleY);
    EXPECT_TRUE(Lua("Screens.Current().found.ring == nil")) << "the ring's hole is transparent";

    Find(kHintX, kHintY);
    EXPECT_TRUE(Lua("Screens.Current().found.key == true")) << "the hint finds the first object";

    for (const SClick& click : kRoomClicks) {
        EXPECT_FALSE(Lua("allFound > 0")) << "before " << click.name;
        Find(click.x, click.y);
        EXPECT_TRUE(
            Lua(std::string("HoScenes.completed.Room or Screens.Current().found.") + click.name + " == true"))
            << click.name;
    }
    rig.Frames(1.0f);
    EXPECT_TRUE(Lua("allFound == 1"));
    EXPECT_TRUE(Lua("HoScenes.completed.Room == true"));
    EXPECT_TRUE(Lua("Screens.Current().className == 'SceneComplete'"));

    // The next run of the game finds every object of the room in the player's profile.
    rig.RestartGameManager();
    for (const SClick& click : kRoomClicks)
        EXPECT_TRUE(Lua(std::string("GM:GetCurrPlayerGameState():HasState('") + click.name + "', 'Room')"))
            << click.name;

    // Opened again, the room comes back finished: nothing left to find, every task struck out
    // on the panel, and no second completion.
    rig.Run("Screens.Current():OnContinue()");
    rig.Frames(0.5f);
    OpenRoom();
    ASSERT_TRUE(Lua("Screens.Current().className == 'Room'"));
    EXPECT_FALSE(Lua("Screens.Current().screen:HasHoTaskObjects()"));
    EXPECT_FALSE(Lua("Screens.Current().screen:HasObject('bell')"));
    ExpectTasksOnTheBar("Room", 11);
    rig.Frames(1.0f);
    EXPECT_TRUE(Lua("allFound == 1"));
    EXPECT_TRUE(Lua("Screens.Current().className == 'Room'"));
}

TEST_F(DemoScene, ARoomLeftHalfwayComesBackWithoutItsFoundObjects)
{
    OpenRoom();
    // The find glow lies over the cup while it fades, and goes with it.
    rig.Click(676, 404);
    EXPECT_TRUE(Lua("Screens.Current().screen:HasObject('FindGlow_cup')"));
    rig.Frames(1.0f);
    EXPECT_FALSE(Lua("Screens.Current().screen:HasObject('FindGlow_cup')"));
    Find(820, 426);
    rig.Run("Screens.Current():Close()");
    rig.Frames(0.5f);

    rig.RestartGameManager();
    OpenRoom();
    EXPECT_TRUE(Lua("Screens.Current().className == 'Room'"));
    EXPECT_FALSE(Lua("Screens.Current().screen:HasObject('cup')"));
    EXPECT_FALSE(Lua("Screens.Current().screen:IsHoTaskObject('apple')"));
    EXPECT_TRUE(Lua("Screens.Current().screen:IsHoTaskObject('book')"));
    EXPECT_TRUE(Lua("Screens.Current().screen:HasHoTaskObjects()"));
}

TEST_F(DemoScene, TheDrawerShowsItsTasksAsPicturesAndPlaysToTheEnd)
{
    OpenRoom();
    OpenCloseUp();
    ASSERT_TRUE(Lua("Screens.Current().className == 'CloseUp'"));
    EXPECT_TRUE(Lua("HoPanelLayout == 'pictures'"));
    // The pictures of the tasks are the panel's own objects, under the task names.
    EXPECT_TRUE(Lua("Screens.Current().screen:GetPanel():HasObject('HO_COINS')"));
    ExpectTasksOnTheBar("CloseUp", 5);

    // The click on the second coin finds the coin, and the room takes no click while the
    // close-up covers it.
    PlayCloseUp();
    EXPECT_TRUE(Lua("allFound == 1"));
    EXPECT_TRUE(Lua("HoScenes.completed.CloseUp == true"));
    EXPECT_FALSE(Lua("GM:GetCurrPlayerGameState():HasState('book', 'Room')"));
}

} // namespace

namespace {

TEST_F(DemoScene, TheHintLightFliesToAnObjectStillToFindAndFindsItThere)
{
    OpenRoom();
    ASSERT_TRUE(LiveParticles().empty());
    EXPECT_TRUE(Lua("Hints.Pick(Screens.Current()) == 'key'"));

    // On its way from the lamp to the key: not found yet, and the light's trail between the two.
    rig.Click(kHintX, kHintY);
    rig.Frames(0.3f);
    EXPECT_TRUE(Lua("Screens.Current().found.key == nil"));
    std::vector<SParticles> light = LiveParticles();
    ASSERT_EQ(light.size(), 1u);
    EXPECT_GT(light[0].alive, 0);
    EXPECT_LT(light[0].x, kHintX - 100.0f);
    EXPECT_GT(light[0].x, kKeyX + 100.0f);

    // Arrived: the key is found, the light glitters over it beside the find's own spray.
    rig.Frames(0.7f);
    EXPECT_TRUE(Lua("Screens.Current().found.key == true"));
    light = LiveParticles();
    ASSERT_EQ(light.size(), 2u);
    for (const SParticles& particles : light) {
        EXPECT_TRUE(Near(particles, kKeyX, kKeyY)) << particles.x << ", " << particles.y;
        EXPECT_GT(particles.alive, 0);
    }
    rig.Frames(1.5f);
    light = LiveParticles();
    ASSERT_EQ(light.size(), 1u) << "the spray is over, the light glitters on";
    EXPECT_GT(light[0].alive, 0);

    // The next hint shows the next object; after a few seconds the light is gone.
    EXPECT_TRUE(Lua("Hints.Pick(Screens.Current()) == 'book'"));
    rig.Frames(4.5f);
    EXPECT_TRUE(LiveParticles().empty());
    EXPECT_TRUE(Lua("Sparkles.Count(Screens.Current()) == 0"));
}

// The screen manager stops a covered scene and tells it it lost the focus: the light of a hint on
// its way and the sparkles go, and the hint finds nothing behind the player's back.
TEST_F(DemoScene, ASceneThatLosesTheFocusDropsItsSparklesAndTheHintsFlight)
{
    OpenRoom();
    rig.Click(676, 404);
    rig.Click(kHintX, kHintY);
    ASSERT_EQ(LiveParticles().size(), 2u);
    rig.Run("Screens.Current():OnLostFocus()");
    rig.Frames(2.0f);
    EXPECT_TRUE(LiveParticles().empty());
    EXPECT_TRUE(Lua("Screens.Current().found.key == nil"));
    EXPECT_TRUE(Lua("Screens.Current().screen:IsHoTaskObject('key')"));
}

// The engine's hint makes the first hidden object whose task has something left visible, which
// can be a coin found before while the other coin is still to find: the light goes to the other
// coin, and the found one, hidden when it faded, stays gone.
TEST_F(DemoScene, TheHintToTheSecondCoinLeavesTheFoundCoinGone)
{
    OpenRoom();
    Find(kHintX, kHintY);
    for (const SClick& click : kRoomClicks) {
        Find(click.x, click.y);
        if (std::string(click.name) == "coin1")
            break;
    }
    ASSERT_TRUE(Lua("Screens.Current().found.coin1 == true"));
    EXPECT_FALSE(Lua("Screens.Current().screen:GetObject('coin1'):IsVisible()"));
    rig.Frames(5.0f);
    EXPECT_TRUE(Lua("Hints.Pick(Screens.Current()) == 'coin2'"));
    Find(kHintX, kHintY);
    EXPECT_TRUE(Lua("Screens.Current().found.coin2 == true"));
    EXPECT_FALSE(Lua("Screens.Current().screen:GetObject('coin1'):IsVisible()"));
    rig.Frames(1.0f);
    EXPECT_FALSE(Lua("Screens.Current().screen:GetObject('coin1'):IsVisible()"));
}

TEST_F(DemoScene, AFindSparklesWhereTheObjectWasAndTheHintHasNothingLeftAtTheEnd)
{
    OpenRoom();
    EXPECT_TRUE(Lua("Screens.Current().fireflies:IsPlaying()")) << "the fireflies over the window";
    rig.Click(676, 404);
    const std::vector<SParticles> spray = LiveParticles();
    ASSERT_EQ(spray.size(), 1u);
    EXPECT_TRUE(Near(spray[0], 676, 404)) << spray[0].x << ", " << spray[0].y;
    EXPECT_GT(spray[0].alive, 0);
    rig.Frames(2.0f);
    EXPECT_TRUE(LiveParticles().empty()) << "the spray goes once its particles faded";

    Find(kHintX, kHintY);
    for (const SClick& click : kRoomClicks)
        if (std::string(click.name) != "cup")
            Find(click.x, click.y);
    rig.Frames(1.0f);
    ASSERT_TRUE(Lua("HoScenes.completed.Room == true"));
    rig.Frames(4.0f);
    rig.Run("room = Screens.stack[#Screens.stack - 1]");
    ASSERT_TRUE(Lua("room.className == 'Room'"));
    EXPECT_TRUE(Lua("Hints.Pick(room) == nil"));
    EXPECT_TRUE(Lua("Hints.Show(room, 0, 0) == false"));
    EXPECT_TRUE(Lua("room.hintFlight == nil"));
    EXPECT_TRUE(LiveParticles().empty());
}

TEST_F(DemoScene, TheDrawerGivesItsPurseToTheInventoryWhichThePlayersProfileKeeps)
{
    OpenRoom();
    EXPECT_FALSE(Lua("Screens.Current().screen:GetInventory():HasObject('Item_purse')"));
    OpenCloseUp();
    PlayCloseUp();
    ASSERT_TRUE(Lua("HoScenes.completed.CloseUp == true"));
    EXPECT_TRUE(Lua("SceneInventory.Has('purse')"));
    // At once in the close-up's inventory under the scene-complete banner.
    EXPECT_TRUE(Lua("Screens.stack[#Screens.stack - 1].screen:GetInventory():HasObject('Item_purse')"));

    // Back in the room, its inventory shows the purse beside the bag.
    rig.Run("Screens.Current():OnContinue()");
    rig.Frames(0.5f);
    ASSERT_TRUE(Lua("Screens.Current().className == 'Room'"));
    EXPECT_TRUE(Lua("Screens.Current().screen:GetInventory():HasObject('Item_purse')"));
    rig.Run("Screens.Current():Close()");
    rig.Frames(0.5f);

    // The next run of the game: the purse is in the profile read from disk, and the room shows it
    // from the start; the drawer played again gives no second purse.
    rig.RestartGameManager();
    EXPECT_TRUE(Lua("GM:GetCurrPlayerGameState():HasState('purse', 'Inventory')"));
    OpenRoom();
    EXPECT_TRUE(Lua("Screens.Current().screen:GetInventory():HasObject('Item_purse')"));
    OpenCloseUp();
    EXPECT_TRUE(Lua("Screens.Current().screen:GetInventory():HasObject('Item_purse')"));
    PlayCloseUp();
    EXPECT_TRUE(Lua("GM:GetCurrPlayerGameState():GetState('purse', 'Inventory'):GetSize() == 1"));
}

// The purse picked up in the room's inventory is carried (the engine's GetCurrentItemName): a
// press on a hidden object it does not fit puts it back and finds nothing; a press on the money
// box applies it (OnItemApply), which uses it up for good and fills the box.
TEST_F(DemoScene, ACarriedItemFitsOnlyTheMoneyBoxAndIsUsedUpThere)
{
    OpenRoom();
    rig.Run("SceneInventory.Give('purse')");
    rig.Frames(0.2f);
    ASSERT_TRUE(Lua("Screens.Current().screen:GetInventory():HasObject('Item_purse')"));
    const auto pickUp = [this] {
        rig.Click(170, 768 - 66);
        rig.Frames(0.2f);
    };
    pickUp();
    ASSERT_TRUE(Lua("GetCurrentItemName() == 'purse'"));

    Find(600, 460);
    EXPECT_TRUE(Lua("GetCurrentItemName() == ''")) << "the purse was not put back";
    EXPECT_TRUE(Lua("Screens.Current().found.book == nil")) << "a press with the purse found the book";
    EXPECT_TRUE(Lua("SceneInventory.Has('purse')"));

    pickUp();
    ASSERT_TRUE(Lua("GetCurrentItemName() == 'purse'"));
    Find(470, 410);
    EXPECT_TRUE(Lua("GetCurrentItemName() == ''"));
    EXPECT_FALSE(Lua("SceneInventory.Has('purse')"));
    EXPECT_FALSE(Lua("Screens.Current().screen:GetInventory():HasObject('Item_purse')"));
    EXPECT_TRUE(Lua("GM:GetCurrPlayerGameState():HasState('moneybox', 'Puzzles')"));
    // The drawer gives no second purse.
    rig.Run("SceneInventory.Give('purse')");
    EXPECT_FALSE(Lua("SceneInventory.Has('purse')"));
}

} // namespace
