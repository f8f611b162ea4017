/*
 * Tests the script manager that owns a Lua state. It covers the built-in "dofile" replacement,
 * which runs each path once from disk or from an attached pack, and the log reports written when a
 * script string fails. It also covers traceback building, reading script bytes, startup
 * registration of the engine's script interface, the order of the master list of registration
 * routines, and the state outliving the manager while references remain. A fixture makes a
 * temporary folder the current folder, creates the engine instance and a fresh manager, and
 * restores the previous folder in its destructor. Any test that replaces the manager must install
 * "dofile" again before running scripts that use it. A derived fixture runs engine-to-script calls
 * in a death-test child that must abort, then reads that child's log file to check the lines
 * written before the abort.
 */
#include "Scripting/ScriptManager.h"

#include "Engine/EngineScript.h"
#include "Engine/Render/RenderClipperScript.h"
#include "Engine/ScriptRegistrations.h"
#include "Helpers/Log.h"
#include "Management/Timer/ExecutionTimer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptFilesScript.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "core/nrePackWriter.h"
#include "src/FileSystem.h"
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include <lua.hpp>

#include <csignal>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ZAV {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using Test::CHeadlessPlatform;
using Test::CLogCapture;
using Test::CTempFolder;
using Test::GlobalText;
using Test::LogLines;
using Test::RunScript;

using Files = std::vector<std::pair<std::string, std::string>>;

// The pack writer and the attach call both receive this password, so the two uses must stay equal
// for the attach to succeed.
const std::string kPackPassword = "script pack";
// Matches the failed-assertion line on "success" in the script manager, whatever its line number.
// Dots and backslashes of the relative path are escaped for the regex. Every failed RunString
// report in these tests ends with this line.
constexpr const char* kFailedCheck =
    R"(Error:   \.\.\\\.\.\\Scripting\\ScriptManager\([0-9]+\): Assertion failed: \(success\) )";

// The bytes of a precompiled chunk of the script text.
std::string Precompiled(const std::string& text)
{
    // A separate throwaway state is used so that only compiled bytes, and no source text, end up
    // in the pack.
    lua_State* state = luaL_newstate();
    std::string bytes;
    luaL_loadstring(state, text.c_str());
    // lua_dump passes the chunk in blocks to the writer. The lambda appends each block to the
    // string given as its last argument, and returning 0 tells Lua the write succeeded so dumping
    // goes on.
    lua_dump(
        state,
        [](lua_State*, const void* data, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes);
    // The state can close here because every block has already been copied into "bytes".
    lua_close(state);
    return bytes;
}

// A program folder that is also the current folder, the platform instance over it, and the
// script manager with the engine's "dofile" and the file functions of the engine's registration
// that it needs.
class ScriptManagerTest : public testing::Test {
protected:
    // Members initialise in declaration order, so folder_ exists before previousFolder_ is read
    // and before platform_ uses its path. The current folder changes only in the body, after every
    // member is built.
    ScriptManagerTest() : previousFolder_(FS::GetCurrentPath())
    {
        FS::SetCurrentPath(folder_.Path());
        // The engine instance is created after the switch, so relative paths it resolves point
        // into the temporary folder.
        nre_ = NRE_Create();
    }
    ~ScriptManagerTest() override
    {
        // The destructor body runs before the members are destroyed. The engine is released and
        // the old folder restored while the manager still exists; folder_ is destroyed last.
        nre_->System_Release();
        FS::SetCurrentPath(previousFolder_);
    }

    // The state is fetched on every call because tests replace scripts_, and a state pointer kept
    // from an earlier manager would belong to a destroyed one.
    lua_State* State() const { return scripts_->GetState(); }

    // Must run after each new manager. The built-in chunk that defines "dofile" needs the engine
    // class, and the raised-error regexes below show that chunk starting with "local alreadyRun =
    // {}".
    void InstallDofile()
    {
        // "CEngine" has the clipper as its base, registered before it as in the master list.
        RegisterRenderClipperScript(State());
        RegisterEngineScript(State());
        scripts_->RunBuiltInChunk();
    }

    // Disk files are written relative to the temporary folder. Packed entries go into one
    // "scripts.pak", which is then attached to the engine.
    void WriteFiles(const Files& disk, const Files& pack)
    {
        for (const auto& [path, text] : disk)
            folder_.Write(path, text);
        // With no packed entries, no pack file is written or attached, so a case with an empty
        // pack list sees only disk files.
        if (pack.empty())
            return;
        {
            nrePackWriter writer(folder_ / "scripts.pak", kPackPassword);
            for (const auto& [path, bytes] : pack)
                writer.Add(path, bytes);
            // A failing ASSERT in this void helper returns from the helper only. The calling test
            // goes on with the failure recorded.
            ASSERT_TRUE(writer.Close());
        }
        // The attach call takes a wide path, so the narrow path is converted first.
        ASSERT_TRUE(nre_->Resource_AttachPack(ToWideString((folder_ / "scripts.pak").string()), kPackPassword));
    }

    // Declared first, so it is destroyed last and outlives the platform, the engine release and
    // the manager that use files inside it.
    CTempFolder folder_;
    FS::Path previousFolder_;
    // The headless platform is built over the program folder, so it must come after folder_ in the
    // declaration.
    CHeadlessPlatform platform_{folder_.Path()};
    NRE* nre_ = nullptr;
    // Collects the log text that LogLines splits for the exact report checks below.
    CLogCapture log_;
    // Held by pointer so each case can replace the manager with a fresh one, and so a test can
    // destroy it early.
    std::unique_ptr<CScriptManager> scripts_ = std::make_unique<CScriptManager>();
};

TEST_F(ScriptManagerTest, BuiltInDofileRunsEachPathOnceFromDiskOrPack)
{
    // Each run bumps the global "runs", so "runs" counts how many times the file really executed.
    const std::string count = "runs = (runs or 0) + 1";
    struct Case {
        const char* name;
        Files disk;
        Files pack;
        const char* script;
        // A matcher rather than a string, so most cases compare plain text and error cases use a
        // regex.
        testing::Matcher<std::string> expected;
    };
    // Raised errors carry the position of the raising line of the engine's "dofile".
    const std::string raisedAt = R"(\[string "local alreadyRun = \{\}\.\.\."\]:[0-9]+: )";
    // Worked cases: in the first, the first call sets runs to 1 and the skipped second call yields
    // no values, giving "1,0". In the force case, true and 0 both force, since 0 is true in Lua,
    // giving 3 runs. In the path case, the backslash spelling runs once and its repeat is skipped,
    // while "scripts/menu.lua" is a separate entry and runs again, giving 2. In the self case, the
    // nested call returns at once, so runs stays 1.
    const std::vector<Case> cases = {
        {"a second call runs nothing and returns nothing",
         {{"count.lua", count}},
         {},
         R"(dofile("count.lua") result = runs .. "," .. select("#", dofile("count.lua")))",
         "1,0"},
        {"the force flag runs again",
         {{"count.lua", count}},
         {},
         R"(dofile("count.lua") dofile("count.lua", true) dofile("count.lua", 0) result = runs)",
         "3"},
        {"a false flag does not force",
         {{"count.lua", count}},
         {},
         R"(dofile("count.lua") dofile("count.lua", false) result = runs)",
         "1"},
        {"DEBUG_FORCE_DOFILE_ENABLED runs every call",
         {{"count.lua", count}},
         {},
         R"(dofile("count.lua") DEBUG_FORCE_DOFILE_ENABLED = true
            dofile("count.lua") dofile("count.lua") result = runs)",
         "3"},
        {"a missing path raises its message and stays marked",
         {},
         {},
         R"(local ok, message = pcall(dofile, "missing.lua")
            result = message .. "|" .. select("#", dofile("missing.lua")))",
         MatchesRegex(raisedAt + R"(missing\.lua - invalid path\.\|0)")},
        {"a file only in a pack runs from the pack",
         {},
         {{"packed.lua", "runs = 10"}},
         R"(dofile("packed.lua") result = runs)",
         "10"},
        {"the disk copy wins over the packed one",
         {{"both.lua", "where = 'disk'"}},
         {{"both.lua", "where = 'pack'"}},
         R"(dofile("both.lua") result = where)",
         "disk"},
        {"values are returned on the first run only",
         {{"values.lua", "return 1, 'two'"}},
         {{"packed_values.lua", "return 3, 'four'"}},
         R"(local a, b = dofile("values.lua") local c, d = dofile("packed_values.lua")
            result = a .. b .. c .. d .. select("#", dofile("values.lua"))
                     .. select("#", dofile("packed_values.lua")))",
         "1two3four00"},
        {"a Windows path is found on disk, each spelling being its own entry",
         {{"Scripts/Menu.lua", count}},
         {},
         R"(dofile("Scripts\\Menu.lua") dofile("Scripts\\Menu.lua") dofile("scripts/menu.lua")
            result = runs)",
         "2"},
        {"a packed file that does not compile raises its message",
         {},
         {{"bad.lua", "return = 1"}},
         R"(local ok, message = pcall(dofile, "bad.lua") result = message)",
         MatchesRegex(raisedAt + R"(bad\.lua - cannot load file\. Error: \[string "return = 1"\]:1: )"
                                 "unexpected symbol near '='")},
        {"a file that runs itself again returns at once",
         {{"self.lua", count + " dofile('self.lua')"}},
         {},
         R"(dofile("self.lua") result = runs)",
         "1"},
        {"a precompiled chunk in a pack runs",
         {},
         {{"compiled.lua", Precompiled("return 42")}},
         R"(result = dofile("compiled.lua"))",
         "42"},
        {"an empty packed file runs as nothing",
         {},
         {{"empty.lua", ""}},
         R"(result = select("#", dofile("empty.lua")))",
         "0"},
    };
    // Each case gets clean packs, a fresh manager whose already-run table starts empty, and its
    // own files. Loose files at the folder root stay from earlier cases and are overwritten when a
    // case writes the same name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the packs before writing keeps a previous case's pack from answering for a file
        // this case expects to be missing or on disk.
        nre_->Resource_RemoveAllPacks();
        // Only the "Scripts" subfolder is cleared, so the mixed-case path case leaves nothing
        // behind for later cases.
        FS::RemoveAll(folder_ / "Scripts");
        scripts_ = std::make_unique<CScriptManager>();
        WriteFiles(c.disk, c.pack);
        InstallDofile();
        RunScript(State(), c.script);
        // The script stores its answer in the global "result", which is read back as text.
        EXPECT_THAT(GlobalText(State(), "result"), c.expected);
    }
}

TEST_F(ScriptManagerTest, RunStringReportsErrorsAndGoesOn)
{
    // The stack height is taken before the failures, to check that a failed run leaves no handler
    // or message behind.
    const int top = lua_gettop(State());
    // A runtime error raised inside a function.
    scripts_->RunString("function Inner() error('boom') end\nInner()");
    // A syntax error, which fails at load time but is reported in the same six-line form.
    scripts_->RunString("x = = 1");
    // A successful run after two failures shows the state stays usable.
    scripts_->RunString("after = 'still running'");
    EXPECT_EQ(lua_gettop(State()), top);
    EXPECT_EQ(GlobalText(State(), "after"), "still running");
    // ElementsAre is exact: each failure gives a message line, an empty error line, a "stack:"
    // header, the message again, a "stack traceback:" header and the failed check, with no further
    // lines.
    EXPECT_THAT(LogLines(log_.Text()),
                ElementsAre(R"(Error:   Script error: [string "function Inner() error('boom') end..."]:1: boom)",
                            "Error:   ", "\t\tstack:",
                            R"(		[string "function Inner() error('boom') end..."]:1: boom)",
                            "\t\tstack traceback:", MatchesRegex(kFailedCheck),
                            R"(Error:   Script error: [string "x = = 1"]:1: unexpected symbol near '=')",
                            "Error:   ", "\t\tstack:",
                            R"(		[string "x = = 1"]:1: unexpected symbol near '=')",
                            "\t\tstack traceback:", MatchesRegex(kFailedCheck)));
}

// A table error value has no text, so the message after "Script error: " is empty and the stack
// line is a bare "\t\t". No traceback header is written in this case.
TEST_F(ScriptManagerTest, ErrorValueThatIsNoTextGivesAnEmptyReport)
{
    scripts_->RunString("error({})");
    EXPECT_THAT(LogLines(log_.Text()), ElementsAre("Error:   Script error: ", "Error:   ", "\t\tstack:", "\t\t",
                                                   MatchesRegex(kFailedCheck)));
}

// Level 0 leaves no position prefix on the message. Once the global "debug" is removed, the stack
// section holds only the message itself.
TEST_F(ScriptManagerTest, WithoutTheDebugLibraryTheTracebackIsTheMessage)
{
    scripts_->RunString("debug = nil");
    scripts_->RunString("error('no debug', 0)");
    EXPECT_THAT(LogLines(log_.Text()), ElementsAre("Error:   Script error: no debug", "Error:   ", "\t\tstack:",
                                                   "\t\tno debug", MatchesRegex(kFailedCheck)));
}

// Each report writes several "Error:" lines, yet the hook must fire once per failed RunString, so
// two failures give 2.
TEST_F(ScriptManagerTest, ErrorHookRunsOncePerReport)
{
    int hooks = 0;
    CLog::GetInstance().errorHook_ = [&] { ++hooks; };
    scripts_->RunString("error('one')");
    scripts_->RunString("error('two')");
    // The log is a shared singleton and the hook captures the local counter by reference, so it is
    // cleared before the counter goes out of scope.
    CLog::GetInstance().errorHook_ = nullptr;
    EXPECT_EQ(hooks, 2);
}

// GetTraceback keeps the message and pushes one more value, so the stack goes from 1 to 2 entries.
// The new top starts with the message and then the traceback.
TEST_F(ScriptManagerTest, GetTracebackPushesTheTracebackOfTheErrorOnTop)
{
    lua_pushstring(State(), "message");
    scripts_->GetTraceback();
    EXPECT_EQ(lua_gettop(State()), 2);
    EXPECT_THAT(lua_tostring(State(), -1), testing::StartsWith("message\nstack traceback:"));
    // Empties the stack so the state is left as the test found it.
    lua_settop(State(), 0);
}

// Disk bytes come back unchanged, carriage return included. Packed bytes come back whole even past
// a zero byte, and a missing path gives an empty string.
TEST_F(ScriptManagerTest, GetLuaFileFromPackGivesTheBytesFromDiskThenPackOrNothing)
{
    // The length is passed explicitly, because the literal alone would stop at the embedded zero.
    WriteFiles({{"loose.lua", "loose\r\nbytes"}}, {{"packed.lua", std::string("packed\0bytes", 12)}});
    // Only the file functions are registered here; neither "dofile" nor the engine classes are
    // needed.
    RegisterScriptFilesScript(State());
    RunScript(State(), R"(loose = GetLuaFileFromPack("loose.lua")
                          packed = GetLuaFileFromPack("packed.lua")
                          missing = GetLuaFileFromPack("missing.lua"))");
    EXPECT_EQ(GlobalText(State(), "loose"), "loose\r\nbytes");
    EXPECT_EQ(GlobalText(State(), "packed"), std::string("packed\0bytes", 12));
    EXPECT_EQ(GlobalText(State(), "missing"), "");
}

TEST_F(ScriptManagerTest, InitScriptsRegistersTheInterfaceReplacesDofileAndSetsTheGlobals)
{
    // InitScripts must expose the virtual size as SCR_W and SCR_H and must call setEngineGlobal,
    // which here sets ENGINE to a marker string.
    SScriptEngineLink link;
    link.virtualWidth = 1366;
    link.virtualHeight = 768;
    link.setEngineGlobal = [](lua_State* state) {
        lua_pushliteral(state, "the engine");
        lua_setfield(state, LUA_GLOBALSINDEX, "ENGINE");
    };
    // The library "dofile" is saved by identity before InitScripts, so the check at the end can
    // show it was replaced.
    lua_getfield(State(), LUA_GLOBALSINDEX, "dofile");
    const void* libraryDofile = lua_topointer(State(), -1);
    lua_pop(State(), 1);

    // The script exists only inside the pack, under "Scripts/", so running it proves the replaced
    // "dofile" reaches packs.
    WriteFiles({}, {{"Scripts/OnlyPacked.lua", "packed = 'ran'"}});
    scripts_->InitScripts(link);

    RunScript(State(), R"(dofile("Scripts/OnlyPacked.lua")
                          screen = SCR_W .. "x" .. SCR_H
                          types = type(CTimer) .. type(CExecutionTimer) .. type(CScriptInvokeProvider)
                                  .. type(CreateScriptInvokeProvider) .. type(CShader) .. type(CShaderManager)
                                  .. type(CRenderClipper) .. type(CObject) .. type(CreateObject)
                                  .. type(CMouseWrapperObject))");
    EXPECT_EQ(GlobalText(State(), "packed"), "ran");
    EXPECT_EQ(GlobalText(State(), "screen"), "1366x768");
    // Ten type() results in script order: classes are tables, and the two Create functions are
    // functions.
    EXPECT_EQ(GlobalText(State(), "types"), "tabletabletablefunctiontabletabletabletablefunctiontable");
    EXPECT_EQ(GlobalText(State(), "ENGINE"), "the engine");
    lua_getfield(State(), LUA_GLOBALSINDEX, "dofile");
    EXPECT_NE(lua_topointer(State(), -1), libraryDofile);
    lua_pop(State(), 1);
}

// Only the listed positions, the first entry and the last entry are checked; positions 10 and 11
// are left out. Appending a routine after the last one changes back() and fails this test.
TEST(ScriptRegistrationTest, MasterListKeepsEveryRoutineInItsPlace)
{
    const auto& list = GetScriptRegistrations();
    const std::vector<std::pair<size_t, const char*>> built = {{0, "RegisterRenderClipperScript"},
                                                               {1, "RegisterExecutionTimerScript"},
                                                               {2, "RegisterEngineScript"},
                                                               {3, "RegisterTimerScript"},
                                                               {4, "RegisterAnimationScript"},
                                                               {5, "RegisterObjectScript"},
                                                               {6, "RegisterAELayerScript"},
                                                               {7, "RegisterAECompositionScript"},
                                                               {8, "RegisterMouseWrapperScript"},
                                                               {9, "RegisterCursorManagerScript"},
                                                               {12, "RegisterWidgetObjectScript"},
                                                               {13, "RegisterSliderScript"},
                                                               {14, "RegisterCheckBoxScript"},
                                                               {15, "RegisterEditTextObjectScript"},
                                                               {16, "RegisterTextObjectScript"},
                                                               {17, "RegisterButtonObjectScript"},
                                                               {18, "RegisterListboxObjectScript"},
                                                               {19, "RegisterProgressBarScript"},
                                                               {20, "RegisterScreenObjectScript"},
                                                               {21, "RegisterScriptedScreenScript"},
                                                               {22, "RegisterHoTaskScript"},
                                                               {23, "RegisterSceneScreenScript"},
                                                               {24, "RegisterPanelScript"},
                                                               {25, "RegisterConsoleScript"},
                                                               {26, "RegisterScriptInvokeProviderScript"},
                                                               {27, "RegisterScreenManagerScript"},
                                                               {28, "RegisterGameManagerScript"},
                                                               {29, "RegisterGameStateScript"},
                                                               {30, "RegisterGameObjectScript"},
                                                               {31, "RegisterParticleSystemObjectScript"},
                                                               {32, "RegisterMovieObjectScript"},
                                                               {33, "RegisterCreditsObjectScript"},
                                                               {34, "RegisterWallpaperScript"},
                                                               {35, "RegisterAudioManagerScript"},
                                                               {36, "RegisterSoundBaseScript"},
                                                               {37, "RegisterSoundScript"},
                                                               {38, "RegisterMusicScript"},
                                                               {39, "RegisterAmbientSoundScript"},
                                                               {40, "RegisterShaderScript"},
                                                               {41, "RegisterShaderManagerScript"}};
    for (const auto& [index, name] : built) {
        EXPECT_STREQ(list[index].name, name);
        // The routine name is streamed so a null entry says which one it is.
        EXPECT_NE(list[index].routine, nullptr) << name;
    }
    EXPECT_STREQ(list.front().name, "RegisterRenderClipperScript");
    EXPECT_STREQ(list.back().name, "RegisterShaderManagerScript");
}

// A live reference keeps the state open after the manager is gone. GetInstance turns null while
// one close stays pending, and releasing the last reference performs that close.
TEST_F(ScriptManagerTest, DestroyingTheManagerWithReferencesAliveClosesTheStateWithTheLastOne)
{
    RunScript(State(), "kept = {}");
    Lua::CRef kept = Lua::Global(State(), "kept");
    // Constructing the manager sets the instance pointer returned by GetInstance.
    EXPECT_EQ(CScriptManager::GetInstance(), scripts_.get());
    scripts_.reset();
    EXPECT_EQ(CScriptManager::GetInstance(), nullptr);
    EXPECT_EQ(Lua::PendingCloseCount(), 1);
    kept.Reset();
    EXPECT_EQ(Lua::PendingCloseCount(), 0);
}

// A call from the engine into the scripts that fails ends the process after the report; the
// child process writes its log where the test reads it afterwards.
class ScriptManagerFatalTest : public ScriptManagerTest {
protected:
    // The block runs in a death-test child, so its in-memory log capture is lost with it; the log
    // is opened on a file the parent can read. The call must abort the child, and reaching
    // std::exit(0) would fail the SIGABRT expectation.
    void ExpectFatal(const std::function<void()>& call)
    {
        const FS::Path logPath = folder_ / "fatal.log";
        EXPECT_EXIT(
            {
                CLog::GetInstance().Open(logPath);
                CLog::GetInstance().Info("before the call");
                call();
                CLog::GetInstance().Info("after the call");
                std::exit(0);
            },
            testing::KilledBySignal(SIGABRT), "");
        // Read in the parent after the child has ended.
        lines_ = LogLines(folder_.Read("fatal.log"));
        EXPECT_THAT(lines_, testing::Contains("Info:    before the call"));
        EXPECT_THAT(lines_, Not(testing::Contains("Info:    after the call")));
        // The missing "Log is closed." line shows the abort skipped the normal log shutdown.
        EXPECT_THAT(lines_, Not(testing::Contains("Info:    Log is closed.")));
    }

    // Kept for the calling test's exact line checks.
    std::vector<std::string> lines_;
};

// The line the fatal path writes after the failed check.
constexpr const char* kErrorCallbackLine =
    R"(Error:   \.\.\\\.\.\\Scripting\\ScriptManager\([0-9]+\): LuabindErrorCallback function called for the first time in history!!!)";

// The full report lists every frame, from the error call through Inner, Outer and the main chunk,
// then the C loader, the built-in chunk's function and a last C frame, followed by the failed
// check and the callback line.
TEST_F(ScriptManagerFatalTest, FailedDofileFromTheEngineEndsTheProcessAfterTheFullReport)
{
    WriteFiles({{"fatal.lua", "local function Inner() error('boom') end\n"
                              "function Outer() Inner() end\n"
                              "Outer()\n"}},
               {});
    InstallDofile();
    // The engine's DoFile overload that takes a wide path.
    ExpectFatal([&] { scripts_->DoFile(std::wstring(L"fatal.lua")); });
    EXPECT_THAT(
        lines_,
        ElementsAre(
            "Info:    before the call", "Error:   Script error: fatal.lua:1: boom", "Error:   ", "\t\tstack:",
            "\t\tfatal.lua:1: boom", "\t\tstack traceback:", "\t\t\t[C]: in function 'error'",
            "\t\t\tfatal.lua:1: in function 'Inner'", "\t\t\tfatal.lua:2: in function 'Outer'",
            "\t\t\tfatal.lua:3: in main chunk", "\t\t\t[C]: in function 'loadFromDisk'",
            MatchesRegex(
                R"(			\[string "local alreadyRun = \{\}\.\.\."\]:[0-9]+: in function <.*>)"),
            "\t\t\t[C]: ?", MatchesRegex(kFailedCheck), MatchesRegex(kErrorCallbackLine)));
}

// Three causes of failure: a missing file, a missing global function, and a C++ exception thrown
// from an engine function that a script calls. Each must reach the log as a script error before
// the process ends.
TEST_F(ScriptManagerFatalTest, FailedCallsFromTheEngineReportTheirCause)
{
    struct Case {
        const char* name;
        const char* script;
        std::function<void(lua_State*)> call;
        std::string expectedError;
    };
    const std::vector<Case> cases = {
        {"missing file", "", [this](lua_State*) { scripts_->DoFile("missing.lua"); },
         R"(Error:   Script error: \[string "local alreadyRun = \{\}\.\.\."\]:[0-9]+: missing\.lua - invalid path\.)"},
        {"missing function", "", [](lua_State* state) { Lua::Call(state, "Nowhere"); },
         R"(Error:   Script error: attempt to call a nil value \(global 'Nowhere'\))"},
        {"engine exception inside a script", "function CallsEngine() EngineFault() end",
         [](lua_State* state) { Lua::Call(state, "CallsEngine"); },
         R"(Error:   Script error: \[string "test"\]:1: engine fault)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh manager per case, so the earlier case's state and its already-run entries do not
        // carry over.
        scripts_ = std::make_unique<CScriptManager>();
        InstallDofile();
        // The thrown runtime_error text must surface as the Lua error message, with the position
        // "[string "test"]:1" of the script defined by RunScript.
        Lua::Function(State(), "EngineFault", [] { throw std::runtime_error("engine fault"); });
        RunScript(State(), c.script);
        ExpectFatal([&] { c.call(State()); });
        EXPECT_THAT(lines_, testing::Contains(MatchesRegex(c.expectedError)));
        EXPECT_THAT(lines_, testing::Contains(MatchesRegex(kErrorCallbackLine)));
    }
}

TEST_F(ScriptManagerFatalTest, ResultThatDoesNotConvertEndsTheProcessAfterALineNamingIt)
{
    struct Case {
        const char* name;
        std::function<void(lua_State*)> call;
        const char* expectedLine;
    };
    const std::vector<Case> cases = {
        {"global function", [](lua_State* state) { Lua::Call<int>(state, "GiveTable"); },
         R"(the result of 'GiveTable' \(table\) does not convert to int\.)"},
        {"method of a screen object",
         [](lua_State* state) { Lua::CallMethod<bool>(Lua::Global(state, "screen"), "MouseCallbacksAllowed"); },
         R"(the result of 'MouseCallbacksAllowed' \(nil\) does not convert to bool\.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's log so the exact line list below is read from this case's
        // run only.
        std::remove((folder_ / "fatal.log").string().c_str());
        // GiveTable returns a table where an int is expected. The method has no return, so it
        // yields nil where a bool is expected.
        RunScript(State(), "function GiveTable() return {} end\n"
                           "screen = {}\n"
                           "function screen:MouseCallbacksAllowed() end");
        ExpectFatal([&] { c.call(State()); });
        // Exactly two lines: a conversion failure writes one line naming the function and the type
        // it got, and no "Script error" report.
        EXPECT_THAT(lines_,
                    ElementsAre("Info:    before the call",
                                MatchesRegex(
                                    std::string(R"(Error:   \.\.\\\.\.\\Scripting\\ScriptManager\([0-9]+\): )"
                                                "Script answer not usable: ") +
                                    c.expectedLine)));
    }
}

} // namespace
} // namespace ZAV
