/*
 * Drives the console, a single shared object, through the object manager, checking creation, the
 * input line, history, Tab completion, wrapped output, logging, command files and the console key.
 * The ConsoleTest fixture builds a temporary folder, a quad-recording platform, a log capture and
 * a test host with a font. It adds a Lua state running kGameScript and a test engine. Tests queue
 * events on host_ and run Frame, one update pass in which an open console takes them. They then
 * read the console's lines or the scripts' recorded calls. Rendering is checked as recorded quads
 * and as real pixels, and one test types through a real window.
 */
#include "Engine/Console/Console.h"

#include "Engine/Console/ConsoleBuild.h"
#include "Engine/Object/ObjectFactory.h"
#include "Management/Timer/ExecutionTimer.h"
#include "Helpers/Log.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "Strings/StringUtils.h"
#include "helpers/BMFont.h"
#include "helpers/BuiltinFont/ConsoleFont.h"
#include "support/FontFixtures.h"
#include "support/GLPlatformRig.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/QuadRecordingNRE.h"
#include "support/ScriptTesting.h"
#include "support/SdlEvents.h"
#include "support/TempFolder.h"
#include "support/TestConsoleHost.h"
#include "support/TestEngine.h"
#include "support/WindowHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace ZAV {
namespace {

using Test::BMFontFixture;
using Test::CGLPlatformRig;
using Test::CLogCapture;
using Test::CQuadRecordingNRE;
using Test::CQuadRecordingPlatform;
using Test::CTempFolder;
using Test::CTestConsoleHost;
using Test::CTestEngine;
using Test::CWindowHarness;
using Test::ErrorLineCount;
using Test::GlobalText;
using Test::LogLines;
using Test::RunScript;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Key codes handed to host_.PressKey; the console acts on these codes rather than on typed
// characters.
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kUp = 38;
constexpr int kDown = 40;
// Vertex colours of output glyphs and input glyphs; the render test groups quads by them to tell
// the two kinds of row apart.
constexpr uint32_t kTextColor = 0xFF206CFF;
constexpr uint32_t kInputColor = 0xFF00FF11;

// Every script function the console calls, recording its calls; "answer" and "completion" are
// what the next calls return (nil unless a test sets them).
constexpr const char* kGameScript = R"(
    calls = {}
    function Record(text) calls[#calls + 1] = text end
    function Calls() local text = table.concat(calls, " ") calls = {} return text end
    function RegisterConsoleCommands()
        Record("register")
        for _, name in ipairs(commandNames or {}) do Console:RegisterCommand(name) end
    end
    function ProcessConsoleCommand(line) Record("process[" .. line .. "]") return answer end
    function GetAutocompletion(typed, input)
        Record("complete[" .. typed .. "|" .. input .. "]")
        return completion
    end)";

// The console over the test's engine, script state and recording platform, in a build that
// allows it. The fixture font has line height 20; its glyph "A" is 10 font pixels wide.
class ConsoleTest : public testing::Test {
protected:
    // The host gets its storage folder and font before any test creates the console. The font's
    // single page is a 256 x 128 texture added to the recording platform. Script classes are
    // registered before kGameScript runs, so the script's functions can call Console methods.
    ConsoleTest()
    {
        host_.storageFolder = folder_.Path();
        host_.font =
            std::make_shared<CBMFont>(BMFontFixture(), std::vector<nreTexture>{Nre().AddTexture(256, 128)});
        RegisterScriptClasses(L());
        RunScript(L(), kGameScript);
    }

    lua_State* L() const { return scripts_.GetState(); }
    CQuadRecordingNRE& Nre() { return platform_.Instance(); }
    // Calls() in the script returns the recorded calls joined by blanks and empties the record.
    // Each check therefore sees only what happened since the previous one, and a bare call
    // discards earlier calls such as "register".
    std::string Calls()
    {
        RunScript(L(), "callsText = Calls()");
        return GlobalText(L(), "callsText");
    }
    // GetInstance creates the console on first use; Open makes it the one that takes input on the
    // next Frame.
    CConsole& OpenConsole()
    {
        CConsole& console = CConsole::GetInstance();
        console.Open();
        return console;
    }
    // One update pass of the object manager: the open console takes the queued input.
    void Frame() { engine_.manager->Update(0.0f); }
    // Queues the text as typed characters and runs one pass, returning the input line as the
    // console left it.
    std::string TypeAndRead(const std::string& text)
    {
        host_.Type(text);
        Frame();
        return CConsole::GetInstance().GetInputLine();
    }
    // One key with optional modifier flags, followed by a pass so the console acts on it before
    // the test reads anything.
    void Press(int key, int modifiers = 0)
    {
        host_.PressKey(key, modifiers);
        Frame();
    }
    // The console writes its history file under host_.storageFolder, which the constructor sets to
    // this folder.
    std::string HistoryFile() const { return folder_.Read(CConsole::kHistoryFileName); }

    // Declared first because platform_ is built from its path and members are built in declaration
    // order; it is also destroyed last.
    CTempFolder folder_;
    CQuadRecordingPlatform platform_{folder_.Path()};
    // Collects log output for the tests that search it.
    CLogCapture log_;
    CTestConsoleHost host_;
    // Objects go before the scripts that hold them, and the console (an object) before its font.
    CScriptManager scripts_;
    CTestEngine engine_;
};

TEST_F(ConsoleTest, FirstUseCreatesOneClosedConsoleAboveEverythingThatScriptsKnow)
{
    // No console exists until something asks for one.
    EXPECT_EQ(CConsole::FindInstance(), nullptr);
    CConsole& console = CConsole::GetInstance();
    EXPECT_EQ(&CConsole::GetInstance(), &console);
    // Creation runs the script's RegisterConsoleCommands once; the second GetInstance call adds no
    // call.
    EXPECT_EQ(Calls(), "register");

    EXPECT_EQ(console.GetName(), "Console");
    EXPECT_FLOAT_EQ(console.GetLayer(), 1000.0f);
    EXPECT_FLOAT_EQ(console.GetZ(), 1000.0f);
    EXPECT_FLOAT_EQ(console.GetOpacity(), 0.66f);
    EXPECT_TRUE(console.IsPaused());
    EXPECT_FALSE(console.IsVisible());
    // No update pass has run yet, so the new console is still among the manager's pending objects.
    EXPECT_THAT(engine_.manager->GetPendingObjects(), ElementsAre(&console));
    RunScript(L(),
              "seen = Console:GetName() .. ' ' .. tostring(Console:IsVisible()) .. ' ' .. Console:GetHeight()");
    // Scripts reach the console through the global Console; 100 is its default height.
    EXPECT_EQ(GlobalText(L(), "seen"), "Console false 100");
}

TEST_F(ConsoleTest, FirstUseWithoutAnObjectManagerIsRefused)
{
    // Without a manager, GetInstance throws logic_error and leaves no instance behind.
    engine_.manager.reset();
    EXPECT_THROW(CConsole::GetInstance(), std::logic_error);
    EXPECT_EQ(CConsole::FindInstance(), nullptr);
}

TEST_F(ConsoleTest, TheInputLineTakesPrintableCharactersAndSingleBlanksBetweenWords)
{
    struct Case {
        const char* what;
        std::vector<nreInputEvent> events;
        std::string expected;
    };
    // Builds a key event with the given key code, character and modifier flags. Its event type
    // stays at the default, which the cases rely on being a key-down.
    const auto key = [](int code, int character, int modifiers = 0) {
        nreInputEvent event;
        event.keyCode = code;
        event.charCode = character;
        event.modifierFlags = modifiers;
        return event;
    };
    // One event per byte with key code 0. The cast through unsigned char keeps bytes above 127
    // from becoming negative character codes.
    const auto typed = [&](const std::string& text) {
        std::vector<nreInputEvent> events;
        for (char c : text)
            events.push_back(key(0, static_cast<unsigned char>(c)));
        return events;
    };
    nreInputEvent keyUp = key('X', 'x');
    keyUp.eventType = nreEventType::KeyUp;
    nreInputEvent click = key(1, 0);
    click.eventType = nreEventType::ButtonDown;
    // Examples: "go  to   x " becomes "go to x ", keeping one trailing blank. Shift with "D" still
    // types, since only Ctrl and Alt stop a character.
    const Case cases[] = {
        {"ASCII from ! to }", typed("!az{}09AZ"), "!az{}09AZ"},
        {"a blank never starts the line", typed("  go"), "go"},
        {"two blanks in a row become one", typed("go  to   x "), "go to x "},
        {"~, DEL, control characters and non-ASCII characters are not typed",
         {key(0, '~'), key(0, 127), key(0, 7), key(0, 0xE9), key(0, 0x65E5), key('A', 'a')},
         "a"},
        {"Ctrl or Alt with a character types nothing",
         {key('A', 'a', nreEventFlag::Ctrl), key('B', 'b', nreEventFlag::Alt), key('D', 'D', nreEventFlag::Shift)},
         "D"},
        {"the console key is not typed", {key(192, '`'), key('A', 'a')}, "a"},
        {"C and V without Ctrl are typed", {key('C', 'c'), key('V', 'v')}, "cv"},
        {"events other than key-downs are dropped", {keyUp, click, key('Q', 'q')}, "q"},
    };
    CConsole& console = OpenConsole();
    for (const Case& c : cases) {
        // Go empties the input line, so each case starts from nothing.
        console.Go();
        host_.events.assign(c.events.begin(), c.events.end());
        Frame();
        EXPECT_EQ(console.GetInputLine(), c.expected) << c.what;
        // Every event is taken off the queue, the ones that type nothing included.
        EXPECT_THAT(host_.events, IsEmpty()) << c.what;
    }
}

TEST_F(ConsoleTest, AClosedStoppedOrHiddenConsoleLeavesTheInputAlone)
{
    CConsole& console = CConsole::GetInstance();
    Frame();
    host_.Type("closed");
    Frame();
    // A closed console takes nothing: all six typed events stay queued.
    EXPECT_EQ(host_.events.size(), 6u);
    EXPECT_EQ(console.GetInputLine(), "");

    console.Open();
    console.Hide();
    Frame();
    EXPECT_EQ(console.GetInputLine(), "");
    console.Show();
    console.Stop();
    Frame();
    EXPECT_EQ(console.GetInputLine(), "");
    console.Go();
    Frame();
    // The queued text survives hiding and stopping and is taken only once the console is open,
    // shown and running.
    EXPECT_EQ(console.GetInputLine(), "closed");
}

TEST_F(ConsoleTest, OnlyTheOpenConsoleAsksForTypedTextOverItsPanel)
{
    CConsole& console = CConsole::GetInstance();
    Frame();
    EXPECT_FALSE(Nre().IsTextInputRequested());
    console.Open();
    Frame();
    ASSERT_TRUE(Nre().IsTextInputRequested());
    // The panel: the full width, the output height and one line of the font.
    EXPECT_FLOAT_EQ(Nre().TextInputArea().Width(), 1366.0f);
    // 120 is the default height of 100 plus the font's line height of 20.
    EXPECT_FLOAT_EQ(Nre().TextInputArea().Height(), 120.0f);
}

TEST_F(ConsoleTest, BackspaceRemovesOneCharacterOfAnyLength)
{
    // Characters of two, three and four bytes reach the line from the history (or the clipboard).
    const std::string line = "say \xD0\xB6\xE2\x82\xAC\xF0\x9F\x8E\xB2";
    folder_.Write(CConsole::kHistoryFileName, line);
    CConsole& console = OpenConsole();
    // The one history entry is the newest, so one Up brings it back.
    Press(kUp);
    ASSERT_EQ(console.GetInputLine(), line);
    const std::vector<std::string> afterEachPress = {
        "say \xD0\xB6\xE2\x82\xAC", "say \xD0\xB6", "say ", "say", "sa", "s", "", ""};
    for (const std::string& expected : afterEachPress) {
        Press(kBackspace);
        EXPECT_EQ(console.GetInputLine(), expected);
    }
    // A character cut short (a command run from a script, still in memory) goes in one press,
    // as the edit field's Backspace takes it.
    console.ProcessCommand("ab\xE2\x82");
    Press(kUp);
    ASSERT_EQ(console.GetInputLine(), "ab\xE2\x82");
    Press(kBackspace);
    EXPECT_EQ(console.GetInputLine(), "ab");
    Press(kBackspace);
    EXPECT_EQ(console.GetInputLine(), "a");
    console.Go();

    // Backspace edits what completion starts from.
    RunScript(L(), "Console:RegisterCommand('sad') Console:RegisterCommand('sam')");
    host_.Type("sax");
    Press(kBackspace);
    Press(kTab);
    // "sax" less one character is "sa"; both "sad" and "sam" match, and the first one registered
    // is chosen, with a trailing blank.
    EXPECT_EQ(console.GetInputLine(), "sad ");
}

TEST_F(ConsoleTest, EnterHandsTheTrimmedLineToTheScriptsAndShowsTheirAnswer)
{
    CConsole& console = OpenConsole();
    Calls();
    // The C++ text '\\t' gives Lua a tab escape, so the answer holds a real tab; the console shows
    // it as two blanks.
    RunScript(L(), "answer = 'done:\\tok'");
    host_.Type("give gold 10 ");
    Press(kEnter);
    // The trailing blank is trimmed before the line reaches ProcessConsoleCommand.
    EXPECT_EQ(Calls(), "process[give gold 10]");
    EXPECT_EQ(console.GetInputLine(), "");
    EXPECT_THAT(console.GetOutputLines(), ElementsAre("done:  ok"));

    RunScript(L(), "answer = nil");
    host_.Type("quiet");
    Press(kEnter);
    RunScript(L(), "answer = ''");
    host_.Type("silent");
    Press(kEnter);
    EXPECT_EQ(Calls(), "process[quiet] process[silent]");
    // A nil or empty answer adds no output line, so only "done:  ok" remains.
    EXPECT_EQ(console.GetOutputLines().size(), 1u);

    // An empty line is no command.
    Press(kEnter);
    EXPECT_FALSE(console.ProcessCommand(""));
    EXPECT_EQ(Calls(), "");
    // The Enter on an empty line added nothing: the three commands make the three entries.
    EXPECT_EQ(console.GetHistory().size(), 3u);
}

TEST_F(ConsoleTest, ArrowsWalkTheHistoryAndStopAtBothEnds)
{
    folder_.Write(CConsole::kHistoryFileName, "first\nsecond\nthird");
    CConsole& console = OpenConsole();
    ASSERT_THAT(console.GetHistory(), ElementsAre("first", "second", "third"));
    const std::vector<std::pair<int, std::string>> steps = {
        {kUp, "third"},   {kUp, "second"}, {kUp, "first"}, {kUp, "first"}, {kDown, "second"},
        {kDown, "third"}, {kDown, ""},     {kDown, ""},    {kUp, "third"},
    };
    // Up stops at the oldest entry; Down past the newest gives an empty line and stays there; Up
    // from there starts again at the newest.
    for (const auto& [key, expected] : steps) {
        Press(key);
        EXPECT_EQ(console.GetInputLine(), expected) << (key == kUp ? "up" : "down");
    }
    // What the arrows bring is the start of completion too.
    Calls();
    Press(kTab);
    // Both completion arguments, the typed text and the whole input, are the recalled line.
    EXPECT_EQ(Calls(), "complete[third|third]");
}

TEST_F(ConsoleTest, EnteredCommandsAreSavedOnceInARowToTheHistoryFile)
{
    CConsole& console = OpenConsole();
    EXPECT_THAT(console.GetHistory(), IsEmpty());
    for (const char* command : {"look", "look", "take key", "look"}) {
        host_.Type(command);
        Press(kEnter);
    }
    // The second "look" repeats the one before it and is dropped. The last "look" follows another
    // command and is kept. Entries are joined by newlines with none at the end.
    EXPECT_EQ(HistoryFile(), "look\ntake key\nlook");
    Press(kUp);
    EXPECT_EQ(console.GetInputLine(), "look");
    Press(kUp);
    EXPECT_EQ(console.GetInputLine(), "take key");
}

TEST_F(ConsoleTest, TheHistoryIsCutToItsNewest101EntriesWhenItPasses200)
{
    struct Case {
        int stored;
        size_t kept;
        std::string oldest;
    };
    // 199 stored plus one is 200, not past the limit, so all are kept. 200 stored plus one is 201,
    // so only the newest 101 stay, c101 to c201.
    for (const Case& c : {Case{199, 200, "c1"}, Case{200, 101, "c101"}}) {
        std::vector<std::string> lines;
        for (int i = 1; i <= c.stored; ++i)
            lines.push_back("c" + std::to_string(i));
        folder_.Write(CConsole::kHistoryFileName, JoinStrings(lines, "\n"));
        CConsole& console = OpenConsole();
        host_.Type("c" + std::to_string(c.stored + 1));
        Press(kEnter);
        const std::vector<std::string>& history = console.GetHistory();
        ASSERT_EQ(history.size(), c.kept) << c.stored;
        EXPECT_EQ(history.front(), c.oldest);
        EXPECT_EQ(history.back(), "c" + std::to_string(c.stored + 1));
        EXPECT_EQ(HistoryFile(), JoinStrings(history, "\n"));
        Press(kUp);
        EXPECT_EQ(console.GetInputLine(), history.back());
        // The next case starts a console of its own, which reads the file anew.
        console.Destroy();
        Frame();
        ASSERT_EQ(CConsole::FindInstance(), nullptr);
    }
}

TEST_F(ConsoleTest, AHistoryThatCannotBeWrittenIsLoggedAndTheCommandStillRuns)
{
    // A storage folder that does not exist makes the history file impossible to write.
    host_.storageFolder = folder_ / "missing";
    CConsole& console = OpenConsole();
    Calls();
    host_.Type("save");
    ASSERT_NO_THROW(Press(kEnter));
    EXPECT_EQ(Calls(), "process[save]");
    EXPECT_EQ(console.GetInputLine(), "");
    // The entry stays in memory though the file could not be written.
    EXPECT_THAT(console.GetHistory(), ElementsAre("save"));
    EXPECT_THAT(log_.Text(), HasSubstr("Console history not saved: "));
    EXPECT_THAT(log_.Text(), HasSubstr("Can't open file for writing"));
}

TEST_F(ConsoleTest, TabCyclesThroughRegisteredNamesOrAsksTheScripts)
{
    // "help" is listed twice, but registration keeps names unique in first-seen order.
    RunScript(L(), "commandNames = { 'help', 'quit', 'hello', 'help' }");
    CConsole& console = OpenConsole();
    EXPECT_THAT(console.GetCommands(), ElementsAre("help", "quit", "hello"));
    Calls();

    host_.Type("he");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        Press(kTab);
        seen.push_back(console.GetInputLine());
    }
    // Each Tab moves to the next registered name beginning with "he", wrapping back to the first;
    // no script is asked.
    EXPECT_THAT(seen, ElementsAre("help ", "hello ", "help "));
    EXPECT_EQ(Calls(), "");

    // Nothing registered begins with it: the scripts complete it; nil keeps the line.
    console.Go();
    host_.Type("give g");
    Press(kTab);
    EXPECT_EQ(console.GetInputLine(), "give g");
    RunScript(L(), "completion = 'give gold'");
    Press(kTab);
    EXPECT_EQ(console.GetInputLine(), "give gold");
    // Each Tab asks the scripts again with the same text, "give g", since nothing registered
    // matched it.
    EXPECT_EQ(Calls(), "complete[give g|give g] complete[give g|give g]");

    // An empty line completes nothing.
    console.Go();
    Press(kTab);
    EXPECT_EQ(console.GetInputLine(), "");
    // With an empty line Tab asks nobody and changes nothing.
    EXPECT_EQ(Calls(), "");
}

TEST_F(ConsoleTest, OutputIsWrappedToThePanelNewestFirstAndKeepsFiftyLines)
{
    // 100 pixels wide with margins of 10: 80 pixels, eight "A"s at the output scale 0.8.
    host_.virtualWidth = 100;
    CConsole& console = CConsole::GetInstance();
    // No line may pass the 80 pixels inside the margins, so the text breaks into three lines of
    // "AAAAAA".
    console.AddLine("AAAAAA AAAAAA\tAAAAAA");
    ASSERT_EQ(console.GetOutputLines().size(), 3u);
    // The last line of the text is the newest, drawn lowest.
    EXPECT_EQ(TrimCopy(console.GetOutputLines()[0]), "AAAAAA");
    EXPECT_EQ(TrimCopy(console.GetOutputLines()[2]), "AAAAAA");
    // The font is shared: its scale is back where it was.
    EXPECT_FLOAT_EQ(host_.font->GetScale(), 1.0f);

    console.ClearOutput();
    for (int i = 1; i <= 51; ++i)
        console.AddLine("line " + std::to_string(i));
    ASSERT_EQ(console.GetOutputLines().size(), 50u);
    EXPECT_EQ(console.GetOutputLines().front(), "line 51");
    EXPECT_EQ(console.GetOutputLines().back(), "line 2");
}

TEST_F(ConsoleTest, OutputGoesToTheLogOnlyWhenAskedAndTheLevelIsDebug)
{
    CConsole& console = CConsole::GetInstance();
    console.AddLine("unlogged");
    RunScript(L(), "Console:SetOutputToLog(true) logged = tostring(Console:IsOutputToLog())");
    EXPECT_EQ(GlobalText(L(), "logged"), "true");
    RunScript(L(), "Console:Log('first\\nsecond')");
    // The log level is saved and restored so other tests keep theirs; at the info level the line
    // is shown but not logged.
    const int level = CLog::GetInstance().level_;
    CLog::GetInstance().level_ = CLog::kInfoLevel;
    console.AddLine("below the level");
    CLog::GetInstance().level_ = level;
    // One log line for the whole text, however many output lines it makes: its line break is
    // escaped, so a script's text cannot forge a log line of its own.
    EXPECT_THAT(LogLines(log_.Text()), ElementsAre("Debug:   Console: first\\nsecond"));
    EXPECT_THAT(console.GetOutputLines(),
                ElementsAre("below the level", "second", testing::StartsWith("first"), "unlogged"));
}

TEST_F(ConsoleTest, CommandFilesRunTheirLinesSkippingCommentsAndEmptyLines)
{
    const auto path = folder_.Write("commands.txt", "first\n; a comment\n\nsecond \r\nthird");
    CConsole& console = CConsole::GetInstance();
    Calls();
    RunScript(L(), "ran = tostring(Console:RunFile('" + path.generic_string() + "'))");
    EXPECT_EQ(GlobalText(L(), "ran"), "true");
    // Lines starting with ";" and empty lines are skipped. Lines are split only at "\n", so
    // "second \r" reaches the scripts as written, untrimmed.
    EXPECT_EQ(Calls(), "process[first] process[second \r] process[third]");

    EXPECT_FALSE(console.RunFile(folder_ / "absent.txt"));
    folder_.Write("empty.txt", "");
    EXPECT_FALSE(console.RunFile(folder_ / "empty.txt"));
    // The missing file and the empty one each return false; between them they log one error line.
    EXPECT_EQ(ErrorLineCount(log_.Text()), 1);
    EXPECT_FALSE(console.RunFile(""));
    EXPECT_THAT(log_.Text(), HasSubstr("..\\..\\Engine\\Console\\Console("));
    // An empty path is refused with an assertion message in the log, and no script runs.
    EXPECT_THAT(log_.Text(), HasSubstr("Assertion failed: (!filePath.empty())"));
    EXPECT_EQ(Calls(), "");
}

TEST_F(ConsoleTest, TheConsoleKeyOpensAndClosesItOutsideAPublisherBuild)
{
    host_.publisherBuild = true;
    host_.keysDown = {CConsole::kConsoleKey};
    CConsole::ResetAtStart();
    CConsole::HandleConsoleKey();
    // In a publisher build the console is not created, even with its key held down.
    EXPECT_EQ(CConsole::FindInstance(), nullptr);

    host_.publisherBuild = false;
    host_.keysDown.clear();
    CConsole::ResetAtStart();
    CConsole* console = CConsole::FindInstance();
    ASSERT_NE(console, nullptr);
    // Outside a publisher build, ResetAtStart creates the console running but hidden.
    EXPECT_FALSE(console->IsPaused());
    EXPECT_FALSE(console->IsVisible());
    CConsole::HandleConsoleKey();
    // With the key not down, the call does nothing.
    EXPECT_FALSE(console->IsVisible());

    host_.keysDown = {CConsole::kConsoleKey};
    CConsole::HandleConsoleKey();
    // Each call while the key is listed as down toggles the console; closing also pauses it.
    EXPECT_TRUE(console->IsVisible());
    EXPECT_FALSE(console->IsPaused());
    host_.Type("x");
    Frame();
    EXPECT_EQ(console->GetInputLine(), "x");
    CConsole::HandleConsoleKey();
    EXPECT_FALSE(console->IsVisible());
    EXPECT_TRUE(console->IsPaused());
    // Opened again, it starts with an empty line.
    CConsole::HandleConsoleKey();
    EXPECT_TRUE(console->IsVisible());
    EXPECT_EQ(console->GetInputLine(), "");
}

TEST_F(ConsoleTest, ScriptMethodsReadAndWriteTheConsole)
{
    CConsole& console = CConsole::GetInstance();
    RunScript(L(), R"(
        Console:SetHeight(240)
        Console:Log("from a script")
        height = Console:GetHeight()
        toLog = tostring(Console:IsOutputToLog()))");
    // SetHeight from a script changes the height the engine sees; IsOutputToLog starts false.
    EXPECT_EQ(console.GetHeight(), 240u);
    EXPECT_EQ(GlobalText(L(), "height"), "240");
    EXPECT_EQ(GlobalText(L(), "toLog"), "false");
    EXPECT_THAT(console.GetOutputLines(), ElementsAre("from a script"));
    RunScript(L(), "Console:ClearOutput() Console:SetVisible(true) visible = tostring(Console:IsVisible())");
    EXPECT_THAT(console.GetOutputLines(), IsEmpty());
    EXPECT_EQ(GlobalText(L(), "visible"), "true");
}

TEST_F(ConsoleTest, ExecutionTimerReportsReachTheConsoleWhileTheEngineIsItsHost)
{
    {
        CExecutionTimer timer(0.0f, "took %1%");
    }
    // Leaving the scope ends the timer, and its report appears as the console's only output line.
    CConsole* console = CConsole::FindInstance();
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(console->GetOutputLines().size(), 1u);
    EXPECT_THAT(console->GetOutputLines().front(), testing::StartsWith("took "));
}

// The panel, the output lines above the input line and the input line, as quads.
TEST_F(ConsoleTest, RenderDrawsThePanelOutputAndInputLine)
{
    CConsole& console = OpenConsole();
    for (int i = 0; i < 10; ++i)
        console.AddLine("AB");
    host_.Type("AB");
    Frame();
    // Only the quads of the Render below are kept.
    Nre().quads.clear();
    engine_.manager->Render();

    const std::vector<nreQuad>& quads = Nre().quads;
    ASSERT_FALSE(quads.empty());
    const nreQuad& panel = quads.front();
    EXPECT_EQ(panel.tex, nullptr);
    // Alpha 255 x 0.66, cut to a whole number.
    EXPECT_EQ(panel.v[0].col, 0xA8002040u);
    // The panel covers 0,0 to 1366,120: the full width, and the height of 100 plus one 20-pixel
    // line for the input.
    EXPECT_FLOAT_EQ(panel.v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(panel.v[0].y, 0.0f);
    EXPECT_FLOAT_EQ(panel.v[2].x, 1366.0f);
    EXPECT_FLOAT_EQ(panel.v[2].y, 120.0f);

    // Glyph tops by colour: output rows 16 pixels apart (20 x 0.8) upward from 100, as long as
    // they start below -20; the input row at 100. "A" and "B" sit 2 font pixels below the pen.
    std::map<uint32_t, std::vector<float>> tops;
    // Index 0 is the panel. Each later quad adds its top to its colour's list unless a top within
    // 0.01 is already there.
    for (size_t i = 1; i < quads.size(); ++i) {
        std::vector<float>& rows = tops[quads[i].v[0].col];
        const float top = quads[i].v[0].y;
        if (std::none_of(rows.begin(), rows.end(), [&](float row) { return std::abs(row - top) < 0.01f; }))
            rows.push_back(top);
    }
    ASSERT_EQ(tops.size(), 2u);
    std::vector<float> outputRows = tops[kTextColor];
    std::sort(outputRows.begin(), outputRows.end());
    std::vector<float> expectedRows;
    // t=0 gives 100-16+1.6 = 85.6, the newest row. t=6 gives -10.4. t=7 would start at -28, above
    // -20, so seven of the ten lines are drawn. The 1.6 is the 2-pixel glyph offset at scale 0.8.
    for (int t = 6; t >= 0; --t)
        expectedRows.push_back(100.0f - 16.0f * static_cast<float>(t + 1) + 1.6f);
    ASSERT_EQ(outputRows.size(), expectedRows.size());
    for (size_t i = 0; i < outputRows.size(); ++i)
        EXPECT_NEAR(outputRows[i], expectedRows[i], 0.01f);
    // "> AB#": the font has no ">" or "#", whose "?" stands in their place 2 pixels below the
    // pen as "A" does; the blank has no offset.
    EXPECT_THAT(tops[kInputColor], testing::UnorderedElementsAre(testing::FloatNear(100.0f, 0.01f),
                                                                 testing::FloatNear(102.0f, 0.01f)));
    // The first input glyph starts at the margin.
    const auto firstInput =
        std::find_if(quads.begin(), quads.end(), [](const nreQuad& q) { return q.v[0].col == kInputColor; });
    // The margin of 10 is the same as on the output lines.
    EXPECT_NEAR(firstInput->v[0].x, 10.0f, 0.01f);

    // The shared font is left as it was.
    EXPECT_FLOAT_EQ(host_.font->GetScale(), 1.0f);
    // The render puts back both the shared font's scale and its colour, white.
    EXPECT_EQ(host_.font->GetColor(), 0xFFFFFFFFu);
}

TEST_F(ConsoleTest, ThePanelFadesWithAParentThatPassesItsOpacityOn)
{
    CConsole& console = OpenConsole();
    CObject* parent = CreateObject("fader", nullptr);
    parent->SetOpacity(0.5f);
    console.AttachTo(parent);
    // The pass lets the attachment take effect before rendering directly.
    Frame();
    Nre().quads.clear();
    console.Render();
    ASSERT_FALSE(Nre().quads.empty());
    // 255 x 0.66 x 0.5 = 84.15.
    EXPECT_EQ(Nre().quads.front().v[0].col >> 24, 84u);
}

// The real renderer under Xvfb: the see-through panel over the scene, output text in its colour
// above the input line in its own.
TEST(ConsolePixelsTest, ThePanelAndBothTextColoursAppearOnScreen)
{
    constexpr int kWidth = 400;
    constexpr int kHeight = 200;
    CGLPlatformRig rig(kWidth, kHeight);
    SKIP_WITHOUT_GL_PLATFORM(rig);
    // The built-in console font page, loaded into a real texture for the renderer.
    const std::span<const uint8_t> page = ConsoleFontPage();
    const nreTexture pageTexture = rig.Nre().Texture_LoadFromMemory(page.data(), page.size(), false);
    ASSERT_NE(pageTexture, nullptr);
    struct SColumnHits {
        int output = 0;
        int input = 0;
    } hits;
    uint32_t panel = 0;
    uint32_t belowPanel = 0;
    int panelBottom = 0;
    {
        CLogCapture log;
        CTestConsoleHost host;
        host.virtualWidth = kWidth;
        host.font =
            std::make_shared<CBMFont>(std::string(ConsoleFontDescriptor()), std::vector<nreTexture>{pageTexture});
        CTestEngine engine;
        CConsole& console = CConsole::GetInstance();
        console.Open();
        console.AddLine("HELLO WORLD");
        host.Type("HELLO");
        engine.manager->Update(0.0f);
        // The bottom of the input row: console height plus one line of the font.
        panelBottom = host.font->GetHeight() + static_cast<int>(console.GetHeight());
        rig.Frame(0xFF000000, [&] { engine.manager->Render(); });
        // The right end of the top row lies on the panel, clear of the short text at the left. The
        // pixel below the panel should still be the black clear colour.
        panel = rig.Pixel(kWidth - 5, 5);
        belowPanel = rig.Pixel(kWidth - 5, panelBottom + 5);
        for (int y = 0; y < panelBottom; ++y) {
            for (int x = 0; x < kWidth / 2; ++x) {
                const uint32_t pixel = rig.Pixel(x, y);
                const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
                // The thresholds pick pixels near the output colour in the output area and near
                // the input colour in the input row.
                if (y < static_cast<int>(console.GetHeight()) && blue > 200 && red < 80 && green < 160)
                    ++hits.output;
                if (y >= static_cast<int>(console.GetHeight()) && green > 200 && red < 60 && blue < 100)
                    ++hits.input;
            }
        }
    }
    rig.Nre().Texture_Free(pageTexture);

    // 0x002040 at alpha 168 of 255 over black.
    EXPECT_NEAR(static_cast<int>((panel >> 16) & 0xFF), 0, 2);
    // 32 x 168 / 255 is about 21 and 64 x 168 / 255 about 42; red stays 0.
    EXPECT_NEAR(static_cast<int>((panel >> 8) & 0xFF), 21, 2);
    EXPECT_NEAR(static_cast<int>(panel & 0xFF), 42, 2);
    EXPECT_EQ(belowPanel, 0xFF000000u);
    EXPECT_GT(hits.output, 20);
    EXPECT_GT(hits.input, 20);
}

TEST(ConsoleBuild, ADeveloperConsoleBuildIsWhatTheBuildOptionSays)
{
#if defined(ZAV_TEST_DEVELOPER_CONSOLE)
    EXPECT_TRUE(IsDeveloperConsoleBuild());
#else
    // The default build is the shipped game's.
    EXPECT_FALSE(IsDeveloperConsoleBuild());
#endif
}

// Typing on a real window: key and text events as the system delivers them, turned into the
// platform's events, reach the console, and Enter hands the line to the scripts.
TEST(ConsoleWindowTest, KeysAndTextTypedInTheWindowReachTheCommand)
{
    // Stops the test when no display is available.
    ZAV_REQUIRE_DISPLAY();
    CLogCapture log;
    CWindowHarness harness;
    ASSERT_TRUE(harness.Open());
    harness.GiveFocus();
    CTestConsoleHost host;
    // The host reads input from the window's platform, so the events fed below are the ones the
    // console sees.
    host.platform = &harness.Nre();
    CScriptManager scripts;
    RegisterScriptClasses(scripts.GetState());
    RunScript(scripts.GetState(), kGameScript);
    CTestEngine engine;
    CConsole& console = CConsole::GetInstance();
    console.Open();

    using namespace Test;
    // The events: h; shift I; a blank with its repeat, typing one blank; the 2 key with text
    // outside ASCII, not typed; x then Backspace; and y. Together they leave "hI y".
    harness.Feed({KeyDownEvent(SDL_SCANCODE_H, SDLK_h), TextEvent("h"), KeyUpEvent(SDL_SCANCODE_H, SDLK_h),
                  KeyDownEvent(SDL_SCANCODE_I, SDLK_i, KMOD_LSHIFT), TextEvent("I"),
                  KeyUpEvent(SDL_SCANCODE_I, SDLK_i, KMOD_LSHIFT), KeyDownEvent(SDL_SCANCODE_SPACE, SDLK_SPACE),
                  TextEvent(" "), KeyDownEvent(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, true), TextEvent(" "),
                  KeyDownEvent(SDL_SCANCODE_2, SDLK_2), TextEvent("\xC3\xA9"),
                  KeyDownEvent(SDL_SCANCODE_X, SDLK_x), TextEvent("x"),
                  KeyDownEvent(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), KeyDownEvent(SDL_SCANCODE_Y, SDLK_y),
                  TextEvent("y")});
    std::string typed;
    harness.RunFrames(2, 16, [&](int frame) {
        engine.manager->Update(0.0f);
        if (frame == 1)
            typed = console.GetInputLine();
    });
    EXPECT_EQ(typed, "hI y");

    harness.Feed({KeyDownEvent(SDL_SCANCODE_RETURN, SDLK_RETURN)});
    harness.RunFrames(2, 16, [&](int) { engine.manager->Update(0.0f); });
    RunScript(scripts.GetState(), "callsText = Calls()");
    // "register" is from the console's creation; Enter sends the typed line as it stands.
    EXPECT_EQ(GlobalText(scripts.GetState(), "callsText"), "register process[hI y]");
    EXPECT_EQ(console.GetInputLine(), "");
}

} // namespace
} // namespace ZAV
