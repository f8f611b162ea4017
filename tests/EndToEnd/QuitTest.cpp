// The real program quitting a game whose script keeps alive everything it made: the end runs in
// the engine's own order every time, whatever the machine's load does to the timing of its
// threads, and leaves nothing to the exit handlers.
#include "GameProcess.h"

#include "MovieFixtures.h"
#include "support/AudioTesting.h"
#include "support/ImageFixtures.h"
#include "support/TestDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace ZAV {
namespace {

using Test::CGameProcess;
using testing::HasSubstr;

// Keeps pictures (a missing file, a valid one, two forged ones, in globals and in locals that
// are collected), sounds and music playing, a movie playing, objects, widgets, a particle
// system, composition layers the script owns (one with a movie), a screen with a sound handle,
// a timer and an invoke provider; changes the player after its last save and quits on the tenth
// frame. The six pictures never handed to an object are never deleted: a leak by the script.
constexpr const char* kKeepingGame = R"(
-- Script objects that answer every call the engine makes of them with nothing, but for the
-- answers given.
function Answering(answers)
    return setmetatable({}, {__index = function(_, method)
        return function() return answers[method] end
    end})
end
local App = Answering({IsAppFullyInitialized = true, GetMaxProfilesCount = 0})
local frames = 0
function App:InitResources() GM:SetFullscreen(false) end
function App:StartApplication()
    GM:AddPlayer("Tester")
    GM:SetCurrPlayer("Tester")
    KEEP_MISSING = CreateAnimationByPathStr("assets/pics/nosuch.png")
    KEEP_VALID = CreateAnimationByPathStr("assets/pics/valid.png")
    KEEP_FORGED = {CreateAnimationByPathStr("assets/pics/forged.webp"), CreateAnimationByPathStr("assets/pics/forged.png")}
    do
        local missing = CreateAnimationByPathStr("assets/pics/nosuch.png")
        local valid = CreateAnimationByPathStr("assets/pics/valid.png")
    end
    collectgarbage()
    AM:LoadSound("tone", "assets/sounds/tone.ogg")
    AM:PlaySoundCyclic("tone")
    AM:LoadMusic("theme", "assets/sounds/tone.ogg")
    AM:PlayMusic("theme", false)
    KEEP_MOVIE = CreateMovieObject("assets/movies/clip.ogv", "assets/sounds/tone.ogg", false)
    KEEP_MOVIE:SetCyclic(true)
    KEEP_MOVIE:PlayMovie()
    KEEP_OBJECT = CreateObject("kept", nil)
    KEEP_WIDGET = CreateWidget(nil)
    KEEP_PARTICLES = CreateParticleSystemObject("assets/sparks.psi", CreateAnimationByPathStr("assets/pics/valid.png"))
    KEEP_LAYER = ScriptCreateAELayer(CreateAnimationByPathStr("assets/pics/valid.png"), "picture")
    KEEP_MOVIE_LAYER = ScriptCreateAELayer(CreateRawMovieObject("assets/movies/clip.ogv", false), "movie")
    KEEP_TIMER = CExecutionTimer(0, "kept for %1% seconds")
    KEEP_PROVIDER = CreateScriptInvokeProvider("tostring")
    KEEP_SCREEN = CreateScriptedScreen("KeptScreen", "assets/Scripts/KeptScreen.lua")
    KEEP_SOUND = KEEP_SCREEN:CreateSound("tone")
    KEEP_SOUND:PlaySoundCyclic()
end
function App:OnUpdate(dt)
    frames = frames + 1
    if frames == 5 then GM:SetMusicVolume(0.25) end
    if frames == 10 then ENGINE:Exit() end
end
-- The music may end before the quit on a slow machine.
function PlayRandomMusic() end
function GetScriptApplicationManager() return App end
function GetCursorManager() return nil end
function DisplayMessage(text, title) end
)";

constexpr const char* kKeptScreen = R"(
function KeptScreen(name, screen)
    return Answering({MouseCallbacksAllowed = false, CanUpdateCursorOverObject = false})
end
)";

constexpr int kQuits = 20;
constexpr const char* kLeakLine =
    "Shutdown: 6 objects that were never destroyed still hold the platform (a leak); it ends without them.";

// The game's files, made once for all the quits.
struct SKeepingGameFiles {
    std::string validPicture =
        ImageFixtures::AsString(ImageFixtures::EncodeArgbPNG(4, 4, std::vector<uint32_t>(16, 0xFF2040C0)));
    std::string forgedWebP = ImageFixtures::AsString(ImageFixtures::ForgedWebP(16384, 16384));
    std::string forgedPng = ImageFixtures::AsString(ImageFixtures::ForgedPNG(16384, 16384));
    std::string clip = [] {
        const auto bytes = MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip());
        return std::string(bytes.begin(), bytes.end());
    }();
    std::string tone = Test::AudioFixture("tone440.ogg");
    // The longest-living particles of a steady emitter (as the particle tests make them).
    std::string particles = [] {
        std::string bytes(128, '\0');
        bytes[4] = 50;
        bytes[19] = 0x40;
        return bytes;
    }();
    void LayOut(CGameProcess& game) const
    {
        game.Write("assets/Scripts/ApplicationManager.lua", kKeepingGame);
        game.Write("assets/Scripts/KeptScreen.lua", kKeptScreen);
        game.Write("assets/pics/valid.png", validPicture);
        game.Write("assets/pics/forged.webp", forgedWebP);
        game.Write("assets/pics/forged.png", forgedPng);
        game.Write("assets/movies/clip.ogv", clip);
        game.Write("assets/sounds/tone.ogg", tone);
        game.Write("assets/sparks.psi", particles);
    }
};

// The cores this test may run on.
int UsableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? std::max(CPU_COUNT(&cores), 1) : 1;
}

// Processes that spin on every core this test may run on, for as long as the object lives: the
// game's threads then run in whatever order the scheduler picks.
class CBusyMachine {
public:
    CBusyMachine()
    {
        for (int core = 0; core < UsableCores(); ++core)
            spinners_.push_back(std::make_unique<Tools::CGameProcess>(
                "/bin/sh", std::vector<std::string>{"-c", "while :; do :; done"}, std::vector<std::string>{}));
    }

private:
    std::vector<std::unique_ptr<Tools::CGameProcess>> spinners_;
};

bool HasCrashReport(const boost::filesystem::path& storage)
{
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator entry(storage, error), end; !error && entry != end;
         entry.increment(error))
        if (entry->path().filename().string().starts_with("CrashReport"))
            return true;
    return false;
}

// The sanitizer build's leak check at exit would report the script's own leak (and take
// longer than the game's whole run): the other end-to-end tests check the program's leaks.
std::vector<std::string> WithoutLeakCheck()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    return {"ASAN_OPTIONS=" + std::string(options != nullptr ? options : "") + ":detect_leaks=0"};
}

// Quits the game as often as the test says, each time from a fresh storage folder, `together`
// games at a time (each in its own folders and window; none is looked at or typed into): each
// ends with exit code 0 and no crash report, its player saved at the quit, and its log names
// the script's leak and closes.
void QuitTheKeepingGame(int quits, int together)
{
    const SKeepingGameFiles files;
    for (int first = 1; first <= quits; first += together) {
        std::vector<std::unique_ptr<CGameProcess>> games;
        for (int quit = first; quit < first + together && quit <= quits; ++quit) {
            games.push_back(std::make_unique<CGameProcess>(ZAV_TEST_PROGRAM));
            files.LayOut(*games.back());
            games.back()->Start({}, WithoutLeakCheck());
        }
        for (std::size_t index = 0; index < games.size(); ++index) {
            SCOPED_TRACE("quit " + std::to_string(first + static_cast<int>(index)));
            CGameProcess& game = *games[index];
            ASSERT_EQ(game.WaitForExit(), 0) << game.LogText() << game.ErrorOutput();
            EXPECT_FALSE(HasCrashReport(game.StorageFolder()));
            const std::string log = game.LogText();
            EXPECT_THAT(log, HasSubstr(kLeakLine)) << log;
            EXPECT_THAT(log, HasSubstr("Info:    Log is closed."));
            EXPECT_THAT(Test::FileText(game.StorageFolder() / "Players" / "Tester.save"),
                        HasSubstr("\"MusicVolume\":\"0.25\""));
        }
    }
}

TEST(Quit, AGameKeepingEverythingAliveQuitsCleanlyEveryTime)
{
    ZAV_REQUIRE_DISPLAY();
    QuitTheKeepingGame(kQuits, 1);
}

// Up to four games side by side besides the spinners, so that the quits cost the suite less.
TEST(Quit, AGameKeepingEverythingAliveQuitsCleanlyEveryTimeWithEveryCoreBusy)
{
    ZAV_REQUIRE_DISPLAY();
    const CBusyMachine load;
    QuitTheKeepingGame(kQuits, std::clamp(UsableCores(), 2, 4));
}

} // namespace
} // namespace ZAV
