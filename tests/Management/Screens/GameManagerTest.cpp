/*
 * Exercises CGameManager's handling of player profiles over real files in a temporary folder. It
 * covers adding, choosing, saving, deleting and reloading players, and setting aside damaged,
 * malformed or duplicate profiles. It also covers the profile limit from the Lua application
 * object, settings applied to audio and the host on selection, the cheat gate and its modes, and
 * the Lua GM bindings. Restart rebuilds the manager from disk, so each reload checks what was
 * written. Tests end the manager before editing files by hand, so the edits are what the next
 * Restart reads.
 */
#include "tests/Management/Screens/GameManagerTesting.h"

#include "Engine/Saving/ProfileFiles.h"
#include "Engine/Screens/ScreenObject.h"
#include "Helpers/FileUtils.h"

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Lists every regular file beneath folder, recursively, relative to it (the +1 drops the
// separator) and sorted, so results do not depend on directory order.
std::vector<std::string> FilesUnder(const FS::Path& folder)
{
    std::vector<std::string> files;
    for (boost::filesystem::recursive_directory_iterator it(folder), end; it != end; ++it)
        if (boost::filesystem::is_regular_file(it->path()))
            files.push_back(it->path().string().substr(folder.string().size() + 1));
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(GameManagerTest, AnEmptyFolderLeavesNoPlayerAndTheDefaultSettings)
{
    // Values set before Restart are replaced by the defaults when no player exists.
    audio_->SetMusicVolume(0.9f);
    nre_->System_SetStateBool(nreBoolState::AspectRatioCorrection, true);
    Restart();
    EXPECT_FALSE(GM().IsCurrPlayerExist());
    EXPECT_FALSE(GM().isCurrentProfileCorrupted_);
    EXPECT_FLOAT_EQ(audio_->GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(GM().GetMusicVolume(), 0.5f);
    EXPECT_TRUE(host_.lastFullscreen_);
    EXPECT_FALSE(nre_->System_GetStateBool(nreBoolState::AspectRatioCorrection));
    EXPECT_EQ(GM().GetCurrPlayerGameState(), nullptr);
    EXPECT_TRUE(log_.Contains("Current player doesn't exist."));
}

TEST_F(GameManagerTest, OddNamesRoundTripAndNothingLeavesThePlayersFolder)
{
    // Covers non-ASCII names, separators, dot names, a reserved device name and a name shaped like
    // a snapshot file; each must round-trip and write only inside Players.
    const std::vector<std::string> names = {"Anna", "Ängel", "李雷", "a/b", "..", ".hidden", "x_save_0001", "con"};
    Restart();
    for (const std::string& name : names) {
        GM().AddPlayer(name);
        GM().SetCurrPlayer(name);
        GM().GetCurrPlayerGameState()->AddState("owner", name, "Default");
        GM().SaveCurrentPlayer();
    }
    Restart();
    ASSERT_EQ(GM().GetProfilesCount(), names.size());
    EXPECT_EQ(GM().lastPlayersLoadResult_, "");
    for (const std::string& name : names) {
        EXPECT_TRUE(GM().IsPlayerExist(name)) << name;
        GM().SetCurrPlayer(name);
        EXPECT_EQ(GM().GetCurrPlayerName(), name);
        EXPECT_EQ(GM().GetCurrPlayerGameState()->GetState("owner", "Default")->GetAt(0), name);
    }
    for (const std::string& file : FilesUnder(folder_.Path()))
        EXPECT_TRUE(file == "settings.json" || StartsWith(file, "Players/")) << file;
    EXPECT_EQ(FilesUnder(Players()).size(), names.size());
}

TEST_F(GameManagerTest, ADamagedProfileIsMovedAsideWithItsSnapshotsAndNamed)
{
    Restart();
    GM().AddPlayer("Anna");
    GM().AddPlayer("Bert");
    GM().SetCurrPlayer("Bert");
    GM().SetCurrPlayer("Anna");
    GM().SetSaveGameStateSnapshots(true);
    GM().SaveCurrentPlayer();
    GM().SaveCurrentPlayer();
    manager_.reset();
    // Two saves with snapshots on produce snapshots 0001 and 0002.
    ASSERT_TRUE(HasPlayerFile("Anna_save_0002.save"));

    std::string text = PlayerFile("Anna.save");
    // Offset 16 is the dot of "0.5", so the value becomes "065" and no longer matches the stored
    // CRC.
    text[text.find("\"SoundVolume\":\"0.5\"") + 16] = '6';
    folder_.Write("Players/Anna.save", text);
    Restart();
    // The set-aside profile's name is reported, and the other player becomes current.
    EXPECT_EQ(GM().lastPlayersLoadResult_, "Anna");
    EXPECT_FALSE(GM().IsPlayerExist("Anna"));
    EXPECT_EQ(GM().GetCurrPlayerName(), "Bert");
    EXPECT_TRUE(GM().isCurrentProfileCorrupted_);
    // The damaged file moves unchanged to ".bad", and its snapshots stay.
    EXPECT_EQ(PlayerFile("Anna.save.bad"), text);
    EXPECT_FALSE(HasPlayerFile("Anna.save"));
    EXPECT_TRUE(HasPlayerFile("Anna_save_0001.save"));
    EXPECT_TRUE(HasPlayerFile("Anna_save_0002.save"));
    EXPECT_TRUE(log_.Contains("profile fails its CRC check"));
}

TEST_F(GameManagerTest, AMalformedCounterSetsAsideThatProfileOnly)
{
    Restart();
    GM().AddPlayer("Anna");
    GM().AddPlayer("Bert");
    GM().SetCurrPlayer("Bert");
    GM().SetCurrPlayer("Anna");
    manager_.reset();
    // A valid CRC over a counter that is no number: written as another build might have.
    std::string text = PlayerFile("Anna.save");
    // 21 is the length of the matched text, so only the value changes.
    text.replace(text.find("\"SnapshotCounter\":\"1\""), 21, "\"SnapshotCounter\":\"x\"");
    boost::property_tree::ptree tree;
    ASSERT_TRUE(ParseJsonString(text, tree));
    // The CRC is recomputed over the GameData text so the file passes the CRC check and fails only
    // on the counter.
    tree.put("CRC", static_cast<int32_t>(Profiles::Crc32(Profiles::DataText(tree, "GameData"))));
    folder_.Write("Players/Anna.save", JsonToString(tree));
    Restart();
    EXPECT_EQ(GM().lastPlayersLoadResult_, "Anna");
    EXPECT_TRUE(GM().IsPlayerExist("Bert"));
    EXPECT_TRUE(HasPlayerFile("Anna.save.bad"));
}

TEST_F(GameManagerTest, DuplicatesAreSetAsideAndProfilesPastTheLimitLeftAlone)
{
    Restart();
    for (const char* name : {"Anna", "Bert", "Carl"})
        GM().AddPlayer(name);
    GM().SetCurrPlayer("Anna");
    GM().SetCurrPlayer("Bert");
    GM().SetCurrPlayer("Carl");
    manager_.reset();

    // The fixture's GetMaxProfilesCount answers App.limit.
    RunScript(L_, "App.limit = 2");
    Restart();
    // With a limit of 2 the third profile is not loaded, not reported and not set aside; its file
    // stays.
    EXPECT_EQ(GM().GetProfilesCount(), 2u);
    EXPECT_EQ(GM().lastPlayersLoadResult_, "");
    EXPECT_TRUE(HasPlayerFile("Carl.save"));
    manager_.reset();

    // "GetMaxProfilesCount" answering 0: no limit.
    RunScript(L_, "App.limit = 0");
    EXPECT_EQ(Restart().GetProfilesCount(), 3u);
    manager_.reset();

    // Another file holding a name that differs only in letter case.
    boost::filesystem::copy_file(Players() / "Bert.save", Players() / "bert.save");
    Restart();
    EXPECT_EQ(GM().GetProfilesCount(), 3u);
    // The case-only duplicate is set aside and named, and the three distinct profiles still load.
    EXPECT_EQ(GM().lastPlayersLoadResult_, "bert");
    EXPECT_TRUE(HasPlayerFile("bert.save.bad"));
}

TEST_F(GameManagerTest, AProfileUnderAnotherFileNameMovesToItsPlayersName)
{
    Restart();
    GM().AddPlayer("Anna");
    GM().SetCurrPlayer("Anna");
    manager_.reset();
    boost::filesystem::rename(Players() / "Anna.save", Players() / "copy.save");
    Restart();
    // The profile is loaded by the player name inside it and the file is renamed to match.
    EXPECT_EQ(GM().GetCurrPlayerName(), "Anna");
    EXPECT_EQ(GM().lastPlayersLoadResult_, "");
    EXPECT_TRUE(HasPlayerFile("Anna.save"));
    EXPECT_FALSE(HasPlayerFile("copy.save"));
}

TEST_F(GameManagerTest, WithoutACurrentProfileTheFirstFoundBecomesCurrent)
{
    Restart();
    GM().AddPlayer("Bert");
    GM().AddPlayer("Anna");
    GM().SetCurrPlayer("Bert");
    GM().SetCurrPlayer("Anna");
    GM().SetCurrPlayer("");
    manager_.reset();
    Restart();
    // With no current player saved, the first player found becomes current and the profile is
    // flagged as corrupted.
    EXPECT_TRUE(GM().isCurrentProfileCorrupted_);
    EXPECT_EQ(GM().GetCurrPlayerName(), "Anna");
    EXPECT_EQ(GM().GetPlayerName(0), "Anna");
    EXPECT_EQ(GM().GetPlayerName(1), "Bert");
    EXPECT_EQ(GM().GetPlayerName(2), "");
    // An index past the end returns an empty name and logs the index and the size.
    EXPECT_TRUE(log_.Contains("2 - index is out of bounds. Size = 2"));
}

TEST_F(GameManagerTest, SelectingPlayersSavesAndAppliesTheirSettings)
{
    Restart();
    GM().AddPlayer("Anna");
    // A name differing only in letter case is not added.
    GM().AddPlayer("anna");
    EXPECT_EQ(GM().GetProfilesCount(), 1u);
    GM().SetCurrPlayer("Anna");
    EXPECT_EQ(GlobalText(L_, "App") != "", true);
    RunScript(L_, "changed = App.changed");
    EXPECT_EQ(GlobalText(L_, "changed"), "1");
    EXPECT_EQ(host_.cursorMode_, 1);

    GM().SetMusicVolume(1.5f);
    // The audio volume is clamped to 1.0 while the stored setting keeps 1.5.
    EXPECT_FLOAT_EQ(audio_->GetMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(GM().GetMusicVolume(), 1.5f);
    // Only the channel's target volume moves; the saved sound setting stays 0.5.
    GM().TurnSoundVolumeTo(0.25f);
    EXPECT_FLOAT_EQ(audio_->GetChannel(EAudioChannel::Sound).targetVolume, 0.25f);
    EXPECT_FLOAT_EQ(GM().GetSoundVolume(), 0.5f);
    GM().SetShowCustomCursor(false);
    EXPECT_EQ(host_.cursorMode_, 2);

    // The same name again: nothing at all.
    const int fullscreenCalls = host_.fullscreenCalls_;
    GM().SetCurrPlayer("Anna");
    RunScript(L_, "changed = App.changed");
    EXPECT_EQ(GlobalText(L_, "changed"), "1");
    EXPECT_EQ(host_.fullscreenCalls_, fullscreenCalls);

    // The window mode the engine really took is recorded.
    host_.refuseWindowed_ = true;
    // The host refuses windowed mode, so the ini records fullscreen as 1.
    GM().SetFullscreen(false);
    EXPECT_EQ(nre_->Ini_GetInt("Layout", "Fullscreen", -1), 1);
    manager_.reset();

    Restart();
    // Music volume and the cursor setting were saved with the player and are applied again on
    // reload.
    EXPECT_FLOAT_EQ(GM().GetMusicVolume(), 1.5f);
    EXPECT_FALSE(GM().IsShowCustomCursor());
    EXPECT_EQ(host_.cursorMode_, 2);

    // A portrait display turns the correction on and the setting with it.
    host_.portrait_ = true;
    GM().AddPlayer("Bert");
    GM().SetCurrPlayer("Bert");
    EXPECT_TRUE(GM().IsCorrectAspectRatio());
    EXPECT_TRUE(nre_->System_GetStateBool(nreBoolState::AspectRatioCorrection));
    EXPECT_EQ(nre_->Ini_GetInt("Layout", "AspectRatioCorrection", -1), 1);
}

TEST_F(GameManagerTest, DeletingTheCurrentPlayerMakesTheLastOneCurrent)
{
    Restart();
    for (const char* name : {"Carl", "Anna", "Bert"})
        GM().AddPlayer(name);
    GM().SetCurrPlayer("Anna");
    // Deletion matches the exact name, so "anna" deletes nothing.
    GM().DeletePlayer("anna");
    EXPECT_EQ(GM().GetProfilesCount(), 3u);
    GM().DeletePlayer("Anna");
    EXPECT_EQ(GM().GetCurrPlayerName(), "Carl");
    EXPECT_FALSE(HasPlayerFile("Anna.save"));
    GM().DeleteAllPlayers();
    EXPECT_FALSE(GM().IsCurrPlayerExist());
    // Deleting all players also removes every profile file.
    EXPECT_TRUE(FilesUnder(Players()).empty());
}

// Scripts that run while a player is chosen (the application's CurrPlayerChanged, a message of
// the engine's about the window mode while the player's settings are applied) delete players
// the game manager holds, or choose another: its work ends on what is left, and the profiles'
// current flags on disk agree with it.
TEST_F(GameManagerTest, ScriptsRunWhileAPlayerIsChosenMayDeleteOrChooseAnyPlayer)
{
    struct SCase {
        // when the armed script runs; current and players are the expected names, players in index
        // order separated by spaces; flagged lists the files whose GameData.Current is true.
        const char* during; // "changed", "settings" or "loading"
        const char* script;
        const char* current;
        const char* players;
        const char* flagged;
    };
    const SCase cases[] = {
        {"changed", "GM:DeleteAllPlayers()", "", "", ""},
        {"changed", "GM:DeletePlayer('Anna')", "Bert", "Bert Carl", "Bert"},
        {"changed", "GM:DeletePlayer('Bert')", "Carl", "Anna Carl", "Carl"},
        {"changed", "GM:SetCurrPlayer('Carl')", "Carl", "Anna Bert Carl", "Carl"},
        {"changed", "GM:SetCurrPlayer('')", "", "Anna Bert Carl", ""},
        {"settings", "GM:DeleteAllPlayers()", "", "", ""},
        {"settings", "GM:DeletePlayer('Anna')", "Bert", "Bert Carl", "Bert"},
        {"settings", "GM:DeletePlayer('Bert')", "Carl", "Anna Carl", "Carl"},
        {"settings", "GM:SetCurrPlayer('Carl')", "Carl", "Anna Bert Carl", "Carl"},
        {"loading", "GM:DeleteAllPlayers()", "", "", ""},
        {"loading", "GM:DeletePlayer('Bert')", "Anna", "Anna Carl", "Anna"},
    };
    // The armed function is cleared before it is called, so a selection it makes cannot run it a
    // second time.
    RunScript(L_, "function App:CurrPlayerChanged() if armed and during == 'changed' then local run = armed "
                  "armed = nil run() end end");
    // Runs the armed script while the chosen player's window mode is applied.
    host_.onSetFullscreen_ = [this] {
        RunScript(L_, "if armed and during == 'settings' then local run = armed armed = nil run() end");
    };
    // Reads every profile on disk and returns the space-separated base names of those flagged
    // current.
    const auto flagged = [this] {
        std::string names;
        for (const std::string& file : FilesUnder(Players())) {
            boost::property_tree::ptree profile;
            if (LoadJsonFile(Players() / file, profile, TreeLimits::kProfile) &&
                profile.get<bool>("GameData.Current", false))
                names += (names.empty() ? "" : " ") + file.substr(0, file.find('.'));
        }
        return names;
    };
    for (const SCase& c : cases) {
        boost::filesystem::remove_all(Players());
        FS::CreateDirectories(Players());
        Restart();
        for (const char* name : {"Anna", "Bert", "Carl"})
            GM().AddPlayer(name);
        GM().SetCurrPlayer("Anna");
        RunScript(L_, std::string("during = '") + c.during + "' armed = function() " + c.script + " end");
        if (std::string(c.during) == "loading") {
            // Every player on disk, one of them under another file name, so that the loading
            // has profiles to move when the script runs.
            GM().SaveCurrentPlayer();
            GM().SetCurrPlayer("Bert");
            GM().SetCurrPlayer("Carl");
            GM().SetCurrPlayer("Anna");
            manager_.reset();
            boost::filesystem::rename(Players() / "Anna.save", Players() / "copy.save");
            // Set to "changed" so the script fires on the selection made while Restart loads the
            // players.
            RunScript(L_, "during = 'changed'");
            Restart();
        } else {
            // Choosing Bert triggers the armed script in the "changed" and "settings" cases.
            GM().SetCurrPlayer("Bert");
        }
        std::string players;
        for (unsigned i = 0; i < GM().GetProfilesCount(); ++i)
            players += (i ? " " : "") + GM().GetPlayerName(i);
        EXPECT_EQ(GM().GetCurrPlayerName(), c.current) << c.during << ": " << c.script;
        EXPECT_EQ(players, c.players) << c.during << ": " << c.script;
        EXPECT_EQ(flagged(), c.flagged) << c.during << ": " << c.script;
        // A nil armed shows the script ran.
        EXPECT_EQ(GlobalText(L_, "armed"), "nil") << c.during << ": " << c.script;
    }
    // Cleared because the hook captures this.
    host_.onSetFullscreen_ = nullptr;
}

TEST_F(GameManagerTest, TheCheatGateNeedsTheSwitchAndTheName)
{
    struct Case {
        const char* commandLine;
        const char* name;
        bool consoleAllowed;
        bool cheat;
    };
    const Case cases[] = {
        {"-cheats_enabled", "SunVeil47", true, true},
        {"-streaming -cheats_enabled", "SunVeil69", false, true},
        {"", "SunVeil47", true, false},
        {"", "SunVeil47", false, false},
        {"-cheats_enabled", "Anna", true, false},
        {"-cheats_enabled", "Anna", false, false},
        {"-cheats_enabled", "sunveil47", true, false},
        {"-cheats_enabledx", "SunVeil47", true, false},
        {"x-cheats_enabled", "SunVeil47", false, false},
        {"-cheats_enabled", "", true, false},
    };
    for (const Case& c : cases) {
        host_.commandLine_ = c.commandLine;
        host_.consoleAllowed_ = c.consoleAllowed;
        Restart();
        if (*c.name) {
            GM().AddPlayer(c.name);
            GM().SetCurrPlayer(c.name);
        }
        const std::string row =
            std::string(c.commandLine) + " / " + c.name + " / " + (c.consoleAllowed ? "console" : "no console");
        EXPECT_EQ(GM().IsCheatMode(), c.cheat) << row;
        // Showing active objects and saving snapshots take effect only in cheat mode.
        GM().SetShowActiveObjects(true);
        EXPECT_EQ(GM().IsShowActiveObjects(), c.cheat) << row;
        EXPECT_EQ(GM().IsSaveGameStateSnapshotsEnabled(), c.cheat) << row;
        // Removes the players so the next case starts from no profiles.
        GM().DeleteAllPlayers();
    }
}

// Records, under the screen's name, what the game manager asks it to show.
class CShowRecordingScreen : public CScreenObject {
public:
    CShowRecordingScreen(const std::string& name, std::vector<std::string>& shown)
        : CScreenObject(name), shown_(shown)
    {
    }
    void ShowActiveObjects(bool show) override { shown_.push_back(GetName() + (show ? " on" : " off")); }

private:
    std::vector<std::string>& shown_;
};

TEST_F(GameManagerTest, CheatModesFollowTheCurrentPlayer)
{
    host_.commandLine_ = "-cheats_enabled";
    // The ini's debug setting is needed for global-event tracing to turn on for the cheat player.
    nre_->Ini_SetInt("Debug", "TraceGlobalEvents", 1);
    Restart();
    std::vector<std::string> shown;
    CShowRecordingScreen menu("Menu", shown);
    CShowRecordingScreen scene("Scene", shown);
    GM().SetCurrentScreen(&menu);
    GM().SetCurrentScreen(&scene);
    GM().SetCurrentScreen(&menu);
    GM().AddPlayer("SunVeil58");
    GM().AddPlayer("SunVeil47");
    GM().SetShowActiveObjects(true);
    EXPECT_TRUE(shown.empty()) << "no cheat mode";
    EXPECT_FALSE(GM().IsTraceGlobalEventsEnabled());
    // Choosing this cheat player turns on all-tasks mode, event tracing and active-object display.
    GM().SetCurrPlayer("SunVeil58");
    EXPECT_TRUE(GM().IsHoAllTasksMode());
    EXPECT_TRUE(GM().IsTraceGlobalEventsEnabled());
    EXPECT_TRUE(GM().IsShowActiveObjects());
    // Every entry of the stack in stack order, a screen stacked twice twice.
    GM().SetShowActiveObjects(false);
    EXPECT_EQ(shown, (std::vector<std::string>{"Menu off", "Scene off", "Menu off"}));
    GM().SetCurrentScreen(nullptr);
    GM().SetShowActiveObjects(true);
    // With no current screen nothing is shown.
    EXPECT_EQ(shown.size(), 3u) << "no current screen";
    GM().SetCurrPlayer("SunVeil47");
    EXPECT_FALSE(GM().IsHoAllTasksMode());
    GM().SetHoAllTasksMode(true);
    EXPECT_TRUE(GM().IsHoAllTasksMode());
    EXPECT_EQ(GM().GetGlobalEventsFilePath(), (folder_ / "GlobalEvents.txt").string());
    GM().SetShowDebugInfo(true);
    GM().SetCurrPlayer("");
    // Debug info stays on after choosing no player, while all-tasks mode is turned off.
    EXPECT_TRUE(GM().IsShowDebugInfo());
    EXPECT_FALSE(GM().IsHoAllTasksMode());
}

TEST_F(GameManagerTest, CheatSnapshotsKeepTheNewestHundred)
{
    host_.commandLine_ = "-cheats_enabled";
    Restart();
    GM().AddPlayer("SunVeil47");
    GM().SetCurrPlayer("SunVeil47");
    for (int save = 0; save < 104; ++save)
        GM().SaveCurrentPlayer();
    // 105 snapshots were taken (the selection saved too): 6 to 105 stay.
    EXPECT_FALSE(HasPlayerFile("SunVeil47_save_0005.save"));
    EXPECT_TRUE(HasPlayerFile("SunVeil47_save_0006.save"));
    EXPECT_TRUE(HasPlayerFile("SunVeil47_save_0105.save"));
    // The 100 kept snapshots plus the profile itself.
    EXPECT_EQ(FilesUnder(Players()).size(), 101u);
    // Snapshots are never players.
    Restart();
    EXPECT_EQ(GM().GetProfilesCount(), 1u);
}

TEST_F(GameManagerTest, ScriptsReachTheCurrentPlayersStoreThroughGM)
{
    Restart();
    // GM is a Lua global bound to the game manager; its fields are readable and writable from Lua
    // and SetCurrentScreen accepts nil.
    RunScript(L_, R"lua(
        GM:AddPlayer("Anna")
        GM:SetCurrPlayer("Anna")
        GM:GetCurrPlayerGameState():AddState("door", "open", "hall")
        GM:SaveCurrentPlayer()
        GM:SetCurrentSceneId("hall")
        scene = GM:GetCurrentSceneId()
        count = GM:GetProfilesCount()
        result = GM.lastPlayersLoadResult_
        GM.isCurrentProfileCorrupted_ = true
        GM:SetCurrentScreen(nil)
        screen = GM:GetCurrentScreen()
    )lua");
    EXPECT_EQ(GlobalText(L_, "screen"), "nil");
    EXPECT_EQ(GlobalText(L_, "scene"), "hall");
    EXPECT_EQ(GlobalText(L_, "count"), "1");
    EXPECT_EQ(GlobalText(L_, "result"), "");
    EXPECT_TRUE(GM().isCurrentProfileCorrupted_);
    Restart();
    // State stored from Lua and saved there survives the reload.
    EXPECT_TRUE(GM().GetCurrPlayerGameState()->HasState("door", "hall"));
}

} // namespace
