// The real program started from a shell as a newcomer starts it: its switches, its answers to
// --help and --version, and what it says and returns when it cannot start.
#include "GameProcess.h"

#include "Engine/BuildVersion.h"
#include "core/nrePackPassword.h"
#include "core/nrePackWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <functional>

namespace ZAV {
namespace {

using Test::CGameProcess;
using testing::HasSubstr;
using testing::Not;

// A game that notes when the engine first calls it; none of these cases may get that far.
constexpr const char* kGame = R"(
local App = setmetatable({}, {__index = function() return function() end end})
function App:InitResources()
    local file = io.open("events.txt", "a")
    file:write("InitResources\n")
    file:close()
end
function GetScriptApplicationManager() return App end
)";

// One start of the program: the switches and extra environment entries it gets, an optional change
// to the fixture folder, and what it must answer. Every expected text is matched as a substring.
struct SCommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    // Changes the fixture game folder before the start.
    std::function<void(CGameProcess&)> prepare;
    // Compared with what WaitForExit returns. The cases use 0 for help and version, 2 for an
    // unknown switch, and 1 for a start that fails.
    int exitCode;
    // An empty list is itself a check: standard output must then stay entirely empty.
    std::vector<std::string> output;
    std::vector<std::string> errorOutput;
    // Substrings that must be absent from standard error, such as the engine's source places in
    // messages meant for users.
    std::vector<std::string> neverInErrorOutput;
};

// What a newcomer needs in the usage: every switch, the environment, the folders, exit codes.
const std::vector<std::string> kUsage = {"Usage: zavgame [-cheats_enabled] [-streaming]",
                                         "-cheats_enabled",
                                         "-streaming",
                                         "--help",
                                         "--version",
                                         "ZAV_NONINTERACTIVE",
                                         "SDL_VIDEODRIVER",
                                         "XDG_DATA_HOME",
                                         "config.json",
                                         "assets/",
                                         "Players/",
                                         "Log.log",
                                         "docs/guide.md",
                                         "Exit codes: 0",
                                         "3 the game is already running"};
// Messages for users carry no places in the engine's sources.
const std::vector<std::string> kNoSourcePlaces = {"..\\", ".cpp", "cannot open file", ".model"};

// Builds the table on each call, so the version line and the prepare lambdas are made at run time;
// the help cases reuse kUsage as their expected output.
std::vector<SCommandLineCase> Cases()
{
    const auto removeConfig = [](CGameProcess& game) { game.Remove("config.json"); };
    const auto configFolder = [](CGameProcess& game) {
        game.Remove("config.json");
        // Leaves a folder where the file is looked for, so the name exists but cannot be read as a
        // file.
        boost::filesystem::create_directories(game.GameFolder() / "config.json");
    };
    // The game's text in a pack made with another password than the program's.
    const auto foreignPack = [](CGameProcess& game) {
        const std::string common = "assets/Text/CommonText/text_common.txt";
        // The loose text file is removed, so the start meets this text only in the pack, which is
        // written with a password that differs from the program's.
        game.Remove(common);
        nrePackWriter writer(game.GameFolder() / "assets/game.pak", NRE_BuildPackPassword() + "-another");
        writer.Add(common, "[ZAV_STRINGS]\nGAME_TITLE=Foreign\n");
        writer.Close();
    };
    const auto playersFile = [](CGameProcess& game) {
        // Whatever stands at Players is removed first, then a plain file of that name is written,
        // so a file sits where the profiles' folder should be.
        boost::filesystem::remove(game.StorageFolder() / "Players");
        std::ofstream(game.StorageFolder() / "Players") << "somebody's notes";
    };
    // The expected --version answer, "zavgame " then the version, ", built ", the date and a
    // newline; it is matched as a substring of standard output.
    const std::string version = std::string("zavgame ") + BuildVersion() + ", built " + BuildDate() + "\n";
    // The messages show that switches are compared without regard to letter case: -H answers as
    // --help, and -Fullscreen is named back as "-fullscreen". A switch inside a longer word, such
    // as x-streaming, is not taken. Known switches pass and end only at the offscreen window.
    return {
        {"help", {"--help"}, {}, nullptr, 0, kUsage, {}, {}},
        {"help in another letter case", {"-H"}, {}, nullptr, 0, kUsage, {}, {}},
        {"version", {"--version"}, {}, nullptr, 0, {version}, {}, {}},
        {"an unknown switch",
         {"--bogus"},
         {},
         nullptr,
         2,
         {},
         {"zavgame: unknown switch \"--bogus\"", kUsage[0]},
         {}},
        {"an unknown switch among known ones",
         {"-cheats_enabled", "-Fullscreen"},
         {},
         nullptr,
         2,
         {},
         {"unknown switch \"-fullscreen\""},
         {}},
        {"a switch inside a longer word",
         {"x-streaming"},
         {},
         nullptr,
         2,
         {},
         {"unknown switch \"x-streaming\""},
         {}},
        {"the known switches in any letter case reach the window",
         {"-Streaming", "-CHEATS_ENABLED"},
         {"SDL_VIDEODRIVER=offscreen"},
         nullptr,
         1,
         {},
         {"zavgame: the game could not start; the log says why: "},
         {"unknown switch"}},
        {"no display",
         {},
         {"DISPLAY=", "WAYLAND_DISPLAY="},
         nullptr,
         1,
         {},
         {"zavgame: the game could not start; the log says why: "},
         {"unknown switch"}},
        {"config.json missing",
         {},
         {},
         removeConfig,
         1,
         {},
         {"\"config.json\" is missing: it was looked for in ", "studio_folder_name", "docs/guide.md"},
         kNoSourcePlaces},
        {"a pack of another password is the first thing shown",
         {},
         {},
         foreignPack,
         1,
         {},
         {"Error: Can't load resource: assets/Text/CommonText/text_common.txt (assets/game.pak: ",
          "password)\n(then: "},
         kNoSourcePlaces},
        {"config.json a folder",
         {},
         {},
         configFolder,
         1,
         {},
         {"\"config.json\" in ", " is a folder, not a file."},
         kNoSourcePlaces},
        {"Players a file",
         {},
         {},
         playersFile,
         1,
         {},
         {"/Quayside/Harbour/PE/Players is in the way: it must be a folder, the one that holds the players' profiles."},
         kNoSourcePlaces},
    };
}

TEST(CommandLine, EachCaseAnswersWithItsTextAndExitCode)
{
    for (const SCommandLineCase& c : Cases()) {
        // All cases run inside one test, so the case's name is attached to any failure it
        // produces.
        SCOPED_TRACE(c.name);
        CGameProcess game(ZAV_TEST_PROGRAM);
        // The game script writes "InitResources" to events.txt when the engine first calls it,
        // which the final check on Events() relies on.
        game.Write("assets/Scripts/ApplicationManager.lua", kGame);
        game.Write("streaming_config.xml",
                   "<StreamingServiceConfiguration><SplashScreens/></StreamingServiceConfiguration>");
        // Runs after the fixture files are written, so a case can remove or replace them, and
        // before the start.
        if (c.prepare)
            c.prepare(game);
        game.Start(c.arguments, c.environment);
        // If no value comes back, the comparison below fails for every case, since each expects a
        // code.
        const std::optional<int> code = game.WaitForExit();
        const std::string output = game.Output();
        const std::string errors = game.ErrorOutput();
        // Both streams are printed on a mismatch, so the failure shows what the program said.
        EXPECT_EQ(code, std::optional<int>(c.exitCode)) << errors << output;
        for (const std::string& text : c.output)
            EXPECT_THAT(output, HasSubstr(text));
        if (c.output.empty()) {
            EXPECT_EQ(output, "");
        }
        for (const std::string& text : c.errorOutput)
            EXPECT_THAT(errors, HasSubstr(text));
        for (const std::string& text : c.neverInErrorOutput)
            EXPECT_THAT(errors, Not(HasSubstr(text)));
        // No case may reach the game's first call; an event here means the start got past the
        // point where it should have stopped.
        EXPECT_TRUE(game.Events().empty());
    }
}

// A missing configuration names the folder it was looked for in, which is the game's.
TEST(CommandLine, AMissingConfigurationNamesTheGameFolder)
{
    CGameProcess game(ZAV_TEST_PROGRAM);
    game.Remove("config.json");
    game.Start();
    EXPECT_EQ(game.WaitForExit(), std::optional<int>(1));
    // canonical resolves links and relative parts, and it throws if the folder does not exist. The
    // expected text is therefore the resolved absolute path of the fixture's game folder.
    const std::string folder = boost::filesystem::canonical(game.GameFolder()).string();
    // The folder must be followed directly by the explanation that opens with "(the program's own
    // folder".
    EXPECT_THAT(game.ErrorOutput(), HasSubstr("looked for in " + folder + " (the program's own folder"));
}

} // namespace
} // namespace ZAV
