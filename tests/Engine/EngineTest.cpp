/*
 * Tests that build the engine through the fixture's Construct, sometimes after writing a config,
 * program files, packs or storage contents, then check its folders, edition, switches, log, packs
 * and video manager. Construct sets the global _ENGINE and the engine services, and Destroy clears
 * them, so a loop may construct and destroy several times in one test. Queries are only valid
 * between the two calls. One test also registers a fork handler that shares a global vector with
 * the test body.
 */
#include "ClipPlayer/Manager.h"
#include "Engine/Engine.h"
#include "Engine/Movie/MovieClipManager.h"
#include "Engine/Saving/Player.h"
#include "Engine/Saving/ProfileFiles.h"

#include "EngineFixture.h"
#include "Engine/EngineServices.h"
#include "Helpers/Log.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"
#include "core/nrePackPassword.h"
#include "core/nrePackWriter.h"
#include "support/EnvironmentOverride.h"
#include "support/LogLines.h"
#include "support/ProcessThreads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <mutex>

namespace ZAV {
namespace {

using ZAV::Test::CEngineFixture;
using testing::HasSubstr;

// Tests derive from both gtest and the fixture, which supplies Construct and Destroy, the program
// and storage folders, the written log text and the crash reporter's folders.
class EngineConstruction : public testing::Test, public CEngineFixture {};

TEST_F(EngineConstruction, FixesItsFoldersUnderTheProgramAndTheUsersDataFolder)
{
    CEngine& engine = Construct();
    EXPECT_EQ(_ENGINE, &engine);
    // Construction moves the current folder to the program folder, so the asset, script and shader
    // paths below can stay relative.
    EXPECT_TRUE(boost::filesystem::equivalent(FS::GetCurrentPath(), Program()));
    EXPECT_EQ(engine.GetAssetsPath(), FS::Path("assets/"));
    EXPECT_EQ(engine.GetScriptsPath(), FS::Path("assets/Scripts/"));
    EXPECT_EQ(engine.GetShadersPath(), FS::Path("assets/Shaders/"));
    // The storage folder is the storage root plus the studio folder, the application folder and
    // the edition code, here PE.
    const FS::Path storage = StorageRoot() / "Quayside/Harbour/PE/";
    EXPECT_EQ(FS::NormalizePath(engine.GetStoragePath()), FS::NormalizePath(storage));
    EXPECT_EQ(FS::NormalizePath(engine.GetPlayersPath()), FS::NormalizePath(storage / "Players/"));
    EXPECT_TRUE(FS::IsDirectory(engine.GetPlayersPath()));
    // Construction registers exactly one folder with the crash reporter: the storage folder.
    ASSERT_EQ(crashReporterFolders.size(), 1u);
    EXPECT_EQ(crashReporterFolders[0], engine.GetStoragePath());
    EXPECT_EQ(engine.GetApplicationName(), kGameTitle);
    EXPECT_EQ(engine.GetRunState(), IEngineServices::kRunStateStarting);
    EXPECT_EQ(&GetEngineServices(), static_cast<IEngineServices*>(&engine));
    // After Destroy the global services still answer, but with no object manager behind them.
    Destroy();
    EXPECT_EQ(_ENGINE, nullptr);
    EXPECT_NE(&GetEngineServices(), nullptr);
    EXPECT_EQ(GetEngineServices().GetObjectManager(), nullptr);
}

// The edition code decides only the folder, and the branding flags decide only the name: is_ve
// with is_hide_ve_branding gives the VE folder but the plain title, and survey mode takes its own
// folder.
TEST_F(EngineConstruction, TheEditionDecidesTheStorageFolderAndTheApplicationName)
{
    struct Case {
        const char* config;
        const char* edition;
        const char* name;
    };
    const Case cases[] = {
        {R"("is_ve": false)", "PE", "Harbour Lights"},
        {R"("is_ve": true)", "VE", "Harbour Lights Collector's Edition"},
        {R"("is_ve": true, "is_hide_ve_branding": true)", "VE", "Harbour Lights"},
        {R"("is_ve": true, "is_survey_mode": true)", "Survey", "Harbour Lights"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        // The config is rewritten before each Construct, so each engine reads only its own case.
        WriteConfig(std::string(R"({"studio_folder_name": "Quayside", "application_folder_name": "Harbour", )") +
                    c.config + "}");
        CEngine& engine = Construct();
        EXPECT_EQ(engine.GetEditionCode(), c.edition);
        EXPECT_EQ(FS::NormalizePath(engine.GetStoragePath()),
                  FS::NormalizePath(StorageRoot() / (std::string("Quayside/Harbour/") + c.edition + "/")));
        EXPECT_EQ(engine.GetApplicationName(), c.name);
        Destroy();
    }
}

TEST_F(EngineConstruction, SwitchesAreFoundAnywhereInTheCommandLine)
{
    struct Case {
        const char* commandLine;
        bool streaming;
        bool cheats;
    };
    // Switches are matched inside the whole command line: "x-streamingy" still holds "-streaming",
    // while "-stream" is too short to match it.
    const Case cases[] = {
        {"", false, false},
        {"-cheats_enabled", false, true},
        {"x-streamingy -cheats_enabled", true, true},
        {"-stream", false, false},
    };
    // Only the model streaming file is written, so the streaming case starts from it.
    WriteProgramFile(
        "streaming_config.xml.model",
        "<StreamingServiceConfiguration><SplashScreens/><FPS>30</FPS><Logs><LoggingEnabled>1</LoggingEnabled>"
        "<LogFilePath>logs</LogFilePath></Logs></StreamingServiceConfiguration>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        CEngine& engine = Construct(c.commandLine);
        EXPECT_EQ(engine.IsStreamingModeEnabled(), c.streaming);
        EXPECT_EQ(engine.AreCheatsEnabled(), c.cheats);
        Destroy();
    }
}

TEST_F(EngineConstruction, WithoutConfigTheShippedModelIsRead)
{
    // With config.json gone, construction reads config.json.model instead, as the storage path
    // containing "From Model" shows.
    boost::filesystem::remove(Program() / "config.json");
    WriteProgramFile("config.json.model", R"({"studio_folder_name": "From Model", "is_demo_mode": true})");
    CEngine& engine = Construct();
    EXPECT_TRUE(engine.IsDemoMode());
    EXPECT_THAT(FS::ToString(engine.GetStoragePath()), HasSubstr("From Model"));
}

TEST_F(EngineConstruction, AMissingConfigurationEndsConstructionAndLeavesNothingBehind)
{
    // Here neither the config nor a model exists, so Construct throws. The engine global stays
    // null and the services report running again.
    boost::filesystem::remove(Program() / "config.json");
    EXPECT_ANY_THROW(Construct());
    EXPECT_EQ(_ENGINE, nullptr);
    EXPECT_EQ(GetEngineServices().GetRunState(), IEngineServices::kRunStateRunning);
}

TEST_F(EngineConstruction, APlayersFolderThatIsAFileIsNamedWithWhatItMustBe)
{
    const FS::Path storage = StorageRoot() / "Quayside/Harbour/PE";
    boost::filesystem::create_directories(storage);
    // A file stands where the Players folder must be. The error names that path, and the file's
    // contents must survive untouched.
    FS::WriteStringToFile(storage / "Players", "somebody's notes");
    try {
        Construct();
        ADD_FAILURE() << "the game started without its players folder";
    } catch (const std::exception& error) {
        EXPECT_THAT(WithoutSourceLocations(error.what()),
                    HasSubstr(FS::ToString(storage / "Players") +
                              " is in the way: it must be a folder, the one that holds the players' profiles."));
    }
    EXPECT_EQ(FS::ReadFileToString(storage / "Players"), "somebody's notes");
    EXPECT_EQ(_ENGINE, nullptr);
}

// A file where the storage folder, or one above it, should be stops the construction: another
// folder taken instead would show the player none of the players.
TEST_F(EngineConstruction, AFileInTheWayOfTheStorageFolderIsNamedAndNoOtherFolderIsTaken)
{
    // The storage root itself is a file. XDG_STATE_HOME is pointed at a folder of its own so that
    // any fallback folder the engine took would appear there and fail the checks below.
    FS::WriteStringToFile(StorageRoot(), "a file where the data folder should be");
    const FS::Path state = Program().parent_path() / "state";
    const ZAV::Test::CEnvironmentOverride stateHome("XDG_STATE_HOME", state.string());
    try {
        Construct();
        ADD_FAILURE() << "the game started in another folder";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), HasSubstr(FS::ToString(StorageRoot()) + " is in the way: it must be a folder"));
    }
    EXPECT_EQ(_ENGINE, nullptr);
    EXPECT_FALSE(boost::filesystem::exists(state));
    EXPECT_FALSE(boost::filesystem::exists(Program() / "Players"));
}

// What the choice of the storage folder and its first look at it found is written to the log,
// which opens only after: here, the unfinished save a killed run left, which goes now that a
// newer copy that the game loads is there.
TEST_F(EngineConstruction, TheLogSaysWhatTheStartFoundInTheStorageFolder)
{
    const FS::Path players = StorageRoot() / "Quayside/Harbour/PE/Players";
    boost::filesystem::create_directories(players);
    // The forked child is reaped at once, so its pid names no running process. A temporary save
    // carrying that pid thus looks like the leftover of a dead run.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const FS::Path leftover = players / ("Anna.save.tmp." + std::to_string(child));
    FS::WriteStringToFile(leftover, "{\"GameData\":");
    // Dated a minute back, the leftover is older than the complete save written next, which is
    // what allows its removal.
    boost::filesystem::last_write_time(leftover, std::time(nullptr) - 60);
    ASSERT_TRUE(Profiles::SaveProfile(CPlayer("Anna", players / "Anna.save")));
    const std::string saved = FS::ReadFileToString(players / "Anna.save");
    Construct();
    EXPECT_FALSE(boost::filesystem::exists(leftover));
    EXPECT_THAT(LogText(), HasSubstr("Warning: Removed " + FS::ToString(leftover) + ", the unfinished save"));
    // The complete save is neither replaced nor rewritten by the cleanup.
    EXPECT_EQ(FS::ReadFileToString(players / "Anna.save"), saved);
}

TEST_F(EngineConstruction, OpensTheLogWithTheSystemReportFirst)
{
    CEngine& engine = Construct();
    const std::vector<std::string> lines = ZAV::Test::LogLines(LogText());
    ASSERT_FALSE(lines.empty());
    // The first log line must start with "System time: ", so the system report comes before
    // anything else.
    EXPECT_EQ(lines[0].rfind("System time: ", 0), 0u) << LogText();
    EXPECT_THAT(LogText(), HasSubstr("Resource path: "));
    CLog::GetInstance().Error("written after construction");
    EXPECT_THAT(LogText(), HasSubstr("written after construction"));
    // The engine installs an error hook on the log for its lifetime, and Destroy removes it.
    EXPECT_TRUE(static_cast<bool>(CLog::GetInstance().errorHook_));
    (void)engine;
    Destroy();
    EXPECT_FALSE(static_cast<bool>(CLog::GetInstance().errorHook_));
}

TEST_F(EngineConstruction, StreamingWithLoggingOffWritesNoLog)
{
    // With LoggingEnabled set to 0, streaming mode opens no log at all, not even the storage
    // folder's.
    WriteProgramFile(
        "streaming_config.xml",
        "<StreamingServiceConfiguration><SplashScreens/><Logs><LoggingEnabled>0</LoggingEnabled></Logs></StreamingServiceConfiguration>");
    Construct("-streaming");
    EXPECT_FALSE(CLog::GetInstance().IsOpen());
    EXPECT_EQ(LogText(), "");
}

// The log is named after the application folder, in the configured folder; an empty path is the
// current folder, the program's, and the storage folder's Log.log is never written.
TEST_F(EngineConstruction, StreamingLogsIntoTheConfiguredFolder)
{
    const FS::Path logs = StorageRoot() / "streaming-logs";
    FS::CreateDirectories(logs);
    struct Case {
        std::string folder;
        FS::Path log;
    };
    // The two cases cover an explicit folder and an empty path, which puts Harbour.log in the
    // program folder.
    for (const Case& c : {Case{logs.string(), logs / "Harbour.log"}, Case{"", Program() / "Harbour.log"}}) {
        SCOPED_TRACE("LogFilePath \"" + c.folder + "\"");
        WriteProgramFile("streaming_config.xml",
                         "<StreamingServiceConfiguration><SplashScreens/><FPS>25</FPS><Logs>"
                         "<LoggingEnabled>1</LoggingEnabled><LogFilePath>" +
                             c.folder + "</LogFilePath></Logs></StreamingServiceConfiguration>");
        CEngine& engine = Construct("-streaming");
        EXPECT_EQ(engine.GetFPS(), 25);
        EXPECT_TRUE(CLog::GetInstance().IsOpen());
        EXPECT_TRUE(FS::Exists(c.log));
        EXPECT_FALSE(FS::Exists(engine.GetStoragePath() / "Log.log"));
        Destroy();
    }
}

TEST_F(EngineConstruction, ProjectStringsOverrideTheCommonOnes)
{
    // Project strings replace the common GAME_TITLE, and keys found only in the project file are
    // still served.
    WriteProjectStrings("GAME_TITLE=Harbour Lights: Tides\nOTHER=x\n");
    CEngine& engine = Construct();
    EXPECT_EQ(engine.GetApplicationName(), "Harbour Lights: Tides");
    EXPECT_EQ(engine.GetStringManager()->GetString("OTHER"), "x");
}

// While set, every fork of the process adds the number of threads it copied from.
std::atomic<std::vector<size_t>*> g_threadsAtFork{nullptr};

void RecordThreadsAtFork()
{
    // The handler stays registered for the whole process, so it records nothing while the pointer
    // is null.
    if (std::vector<size_t>* seen = g_threadsAtFork.load())
        seen->push_back(ZAV::Test::ProcessThreadCount());
}

// Without a session bus, SDL's video start asks D-Bus to launch one, which forks; a child copied
// while a worker holds the allocator's lock hangs, and construction with it. (When this process
// has already made that attempt, nothing forks and there is nothing to check.)
TEST_F(EngineConstruction, NoWorkerRunsWhileTheDisplayConnectionMayFork)
{
    // Passing nullopt unsets the variable for the override's lifetime.
    const ZAV::Test::CEnvironmentOverride noSessionBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    static std::once_flag registered;
    // pthread_atfork handlers cannot be removed, so call_once keeps a repeated test from
    // registering a second one.
    std::call_once(registered, [] { ::pthread_atfork(&RecordThreadsAtFork, nullptr, nullptr); });
    std::vector<size_t> threadsAtFork;
    const size_t threadsBefore = ZAV::Test::ProcessThreadCount();
    g_threadsAtFork = &threadsAtFork;
    Construct();
    g_threadsAtFork = nullptr;
    // Every fork during construction must see the thread count from before it. When nothing
    // forked, the vector stays empty and there is nothing to check.
    for (const size_t threads : threadsAtFork)
        EXPECT_EQ(threads, threadsBefore);
}

// Packs are made with the build's own password, as the game's are.
void WritePack(const FS::Path& pack, const std::string& resource, const std::string& content)
{
    FS::CreateDirectories(pack.parent_path());
    nrePackWriter writer(pack, NRE_BuildPackPassword());
    ASSERT_TRUE(writer.Add(resource, content));
    ASSERT_TRUE(writer.Close());
}

TEST_F(EngineConstruction, AttachesOnlyPackFilesDirectlyInTheAssetsFolder)
{
    // Only files ending in .pak, in either case, that sit directly in assets are attached. A
    // longer suffix, a subfolder and a folder named like a pack are all skipped.
    WritePack(Program() / "assets/lower.pak", "in/lower.txt", "a");
    WritePack(Program() / "assets/UPPER.PAK", "in/upper.txt", "b");
    WritePack(Program() / "assets/notapack.pak.txt", "in/suffix.txt", "c");
    WritePack(Program() / "assets/sub/nested.pak", "in/nested.txt", "d");
    WritePack(Program() / "assets/folder.pak/inside.pak", "in/folder.txt", "e");
    CEngine& engine = Construct();
    EXPECT_TRUE(FS::IsFileExists("in/lower.txt"));
    EXPECT_TRUE(FS::IsFileExists("in/upper.txt"));
    EXPECT_FALSE(FS::IsFileExists("in/suffix.txt"));
    EXPECT_FALSE(FS::IsFileExists("in/nested.txt"));
    EXPECT_FALSE(FS::IsFileExists("in/folder.txt"));
    // With packs present, AttachPacks with an empty password still reports true.
    EXPECT_TRUE(engine.AttachPacks(""));
}

TEST_F(EngineConstruction, ConfigurationAndStringTablesMayComeFromAPack)
{
    // The string file on disk is removed, so the title can only come from the pack.
    boost::filesystem::remove(Program() / "assets/Text/text_project.txt");
    WritePack(Program() / "assets/game.pak", "assets/Text/text_project.txt",
              "[ZAV_STRINGS]\nGAME_TITLE=Packed Title\n");
    EXPECT_EQ(Construct().GetApplicationName(), "Packed Title");
}

TEST_F(EngineConstruction, WithoutPacksNothingIsAttached)
{
    // With no pack files, AttachPacks reports false whatever the password.
    EXPECT_FALSE(Construct().AttachPacks("any password"));
}

TEST_F(EngineConstruction, VideoStartUpInstallsTheClipPlayerUntilShutdown)
{
    auto& engine = Construct();
    // InitVideo installs the engine's video manager as the global movie clip manager and logs the
    // clip player version. Destroy uninstalls it.
    engine.InitVideo();
    ASSERT_NE(engine.GetVideoManager(), nullptr);
    EXPECT_EQ(GetMovieClipManager(), engine.GetVideoManager());
    EXPECT_THAT(LogText(), HasSubstr("Video library: clip player " + clipplayer::Manager::getVersion()));
    Destroy();
    EXPECT_EQ(GetMovieClipManager(), nullptr);
}

} // namespace
} // namespace ZAV
