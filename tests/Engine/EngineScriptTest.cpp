/*
 * Runs Lua chunks in the engine's own script state and checks the globals they set, covering the
 * engine's global script functions: bitwise helpers, zero-indexed list bindings, Rect and Vector
 * values, file and text helpers, script logging, string tables and texture pre-caching. The
 * fixture constructor builds the engine and then registers its scripts, so each test starts with a
 * fresh script state. Run executes a chunk and returns the text of one global. ErrorOf wraps a
 * chunk in pcall and returns the error message, or an empty string when the chunk succeeds.
 */
#include "Engine/EngineScript.h"

#include "EngineFixture.h"
#include "Helpers/BitwiseOperationHelpers.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Scripting/Binding/Binding.h"
#include "src/ZAVException.h"
#include "support/ImageFixtures.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace ZAV {
namespace {

using ZAV::Test::GlobalText;
using ZAV::Test::RunScript;
using testing::EndsWith;
using testing::HasSubstr;

// The engine's global script interface in the engine's own script state.
class EngineScript : public testing::Test, public ZAV::Test::CEngineFixture {
protected:
    // Construct must come first: L() is the state of the engine it builds, and InitScripts
    // registers into that state the globals every chunk below calls.
    EngineScript()
    {
        Construct();
        Engine().InitScripts();
    }
    lua_State* L() { return Engine().L(); }
    // The chunk is expected to assign the global named by result; its text comes back, so a chunk
    // setting result = 7 yields "7".
    std::string Run(const std::string& chunk, const char* result = "result")
    {
        RunScript(L(), chunk);
        return GlobalText(L(), result);
    }
    // The message of the script error the chunk raises, or "" when it runs through.
    std::string ErrorOf(const std::string& chunk)
    {
        // The chunk becomes the body of a function run under pcall, so a raised error leaves ok
        // false and the text in message instead of failing RunScript; the chunk must therefore be
        // a statement list that is valid inside a function.
        RunScript(L(), "ok, message = pcall(function() " + chunk + " end)");
        // ok is compared as text, so only a successful pcall, read as "true", gives the empty
        // string.
        return GlobalText(L(), "ok") == "true" ? "" : GlobalText(L(), "message");
    }
};

// The expected values show that shift counts wrap to their low five bits: 32 acts as 0 (5 << 32 is
// 5), 33 as 1 (5 << 33 is 10), and -1 as 31 (1 << -1 is INT_MIN). Right shifts keep the sign, so
// -8 >> 1 is -4 and INT_MIN >> 33 is INT_MIN / 2.
TEST_F(EngineScript, BitOperationsAreDefinedForEveryInput)
{
    struct Case {
        int a;
        const char* operation;
        int b;
        int expected;
    };
    const Case cases[] = {
        {6, "&", 3, 2},
        {6, "|", 3, 7},
        {6, "^", 3, 5},
        {-8, ">>", 1, -4},
        {-1, ">>", 31, -1},
        {1, "<<", 31, INT_MIN},
        {5, "<<", 32, 5},
        {5, "<<", 33, 10},
        {1, "<<", -1, INT_MIN},
        {INT_MIN, ">>", 33, INT_MIN / 2},
        {0x40000000, "<<", 1, INT_MIN},
        {-1, "<<", 4, -16},
    };
    for (const Case& c : cases) {
        // For the first row this builds "result = PerformBinaryBitwiseOperation(6, '&', 3)", which
        // must yield "2".
        const std::string call = "result = PerformBinaryBitwiseOperation(" + std::to_string(c.a) + ", '" +
                                 c.operation + "', " + std::to_string(c.b) + ")";
        // Attaches the script call to any failure, so a failing row can be told apart from the
        // others.
        SCOPED_TRACE(call);
        EXPECT_EQ(Run(call), std::to_string(c.expected));
    }
    // The unary operator flips all 32 bits, so 0 gives -1 and -1 gives 0.
    EXPECT_EQ(Run("result = PerformUnaryBitwiseOperation('~', 0)"), "-1");
    EXPECT_EQ(Run("result = PerformUnaryBitwiseOperation('~', -1)"), "0");
    // Numbers beyond 32 bits wrap into them, as the engine's integer arguments do.
    EXPECT_EQ(Run("result = PerformBinaryBitwiseOperation(4294967295, '&', 255)"), "255");
}

// Only the end of the message is checked, because the script error puts location text in front of
// it. The list holds an empty operator, a spaced " & " and the unary-only "~", so none of these is
// trimmed or accepted by the binary helper.
TEST_F(EngineScript, UnsupportedOperatorsAreScriptErrorsNamingTheOperator)
{
    for (const char* operation : {"!", "", "and", "&&", " & ", "~"}) {
        SCOPED_TRACE(operation);
        EXPECT_THAT(ErrorOf(std::string("PerformBinaryBitwiseOperation(1, '") + operation + "', 2)"),
                    EndsWith(std::string("Operand ") + operation + " is not supported."));
    }
    EXPECT_THAT(ErrorOf("PerformUnaryBitwiseOperation('!', 2)"), EndsWith("Operand ! is not supported."));
    // The location text in front of the message names the helper's source,
    // "BitwiseOperationHelpers(".
    EXPECT_THAT(ErrorOf("PerformUnaryBitwiseOperation('!', 2)"), HasSubstr("BitwiseOperationHelpers("));
    // Called directly from C++, the same refusal arrives as a thrown CZAVException instead of a
    // script error.
    EXPECT_THROW(PerformUnaryBitwiseOperation("-", 1), CZAVException);
}

TEST_F(EngineScript, ListsAreIndexedFromZeroAndRefuseIndicesOutsideThem)
{
    // erase(1) removes "two", which leaves "one" and "three" at indices 0 and 1 and a size of 2.
    EXPECT_EQ(Run(R"(
        local names = vector_string()
        names:push_back("one") names:push_back("two") names:push_back("three")
        names:erase(1)
        result = names:size() .. " " .. names:get(0) .. " " .. names:get(1))"),
              "2 one three");
    struct Case {
        const char* chunk;
        const char* message;
    };
    // An index of -1 reaches the binding as 4294967295, its unsigned 32-bit wrap, so it is
    // reported as out of range instead of counting back from the end. A list emptied by clear
    // refuses index 0 in the same way as a list that never had elements.
    const Case cases[] = {
        {"local l = vector_string() l:push_back('a') l:get(1)",
         "vector_string: index 1 is outside the list of 1 elements."},
        {"local l = vector_double() l:erase(0)", "vector_double: index 0 is outside the list of 0 elements."},
        {"local l = vector_vector() l:push_back(Vector(1, 2)) l:get(-1)", "vector_vector: index 4294967295"},
        {"local l = vector_double() l:push_back(2.5) l:clear() l:get(0)", "index 0 is outside the list of 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_THAT(ErrorOf(c.chunk), HasSubstr(c.message));
    }
    // get hands back a copy: setting copy.x to 10 leaves the stored second vector's x at 3.
    EXPECT_EQ(Run(R"(
        local points = vector_vector()
        points:push_back(Vector(1, 2)) points:push_back(Vector(3, 4))
        local copy = points:get(1) copy.x = 10
        local numbers = vector_double() numbers:push_back(0.5)
        result = points:get(1).x .. " " .. numbers:get(0))"),
              "3 0.5");
}

TEST_F(EngineScript, RectanglesAndVectorsBehaveAsValues)
{
    // The expected text gives Rect(10, 20, 0, 5) a width of 10 and a height of 15 and gives Rect()
    // a width of 0, while x1 reads back the first argument.
    EXPECT_EQ(Run(R"(
        local r = Rect(10, 20, 0, 5)
        local empty = Rect()
        result = r:Width() .. " " .. r:Height() .. " " .. empty:Width() .. " " .. r.x1)"),
              "10 15 0 10");
    // Normalize changes v itself, so v.x afterwards reads 3 / 5 = 0.60, and its result compares
    // equal to v; Rotate does the same to w. Worked values: the length of (3, 4) is 5, the dot
    // product (1, 2)·(3, 4) is 3 + 8 = 11, and the angle of (0, 1) with nil is pi / 2, about
    // 1.5708.
    EXPECT_EQ(Run(R"(
        local v = Vector(3, 4)
        local same = v:Normalize()
        local w = Vector(1, 0)
        local turned = w:Rotate(math.pi / 2)
        result = table.concat({tostring(same == v), string.format("%.2f", v.x), tostring(turned == w),
                               (Vector(1, 2) + Vector(3, 4)).x, (-Vector(1, 2)).y, (Vector(2, 4) / 2).y,
                               (Vector(2, 4) * 3).x, tostring(Vector(1, 2) == Vector(1, 2)),
                               Vector(3, 4):Length(), Vector(1, 2):Dot(Vector(3, 4)),
                               string.format("%.4f", Vector(0, 1):Angle(nil))}, " "))"),
              "true 0.60 true 4 -2 2 6 true 5 11 1.5708");
    // Only vector-times-number is bound, so number-times-vector and vector-times-vector raise
    // script errors.
    EXPECT_NE(ErrorOf("local x = 2 * Vector(1, 1)"), "");
    EXPECT_NE(ErrorOf("local x = Vector(1, 1) * Vector(1, 1)"), "");
}

TEST_F(EngineScript, FilesFoldersAndTextPieces)
{
    WriteProgramFile("data/b.txt", "b");
    WriteProgramFile("data/a/inner.txt", "a");
    // ParseDirectory lists both the folder "a" and the file "b.txt", in that order, for a size of
    // 2. ExtractFileName drops only the last extension, giving "file.name", and the path helpers
    // give "data/sub", "file.png" and ".png". The three-line text counts 3.
    EXPECT_EQ(Run(R"(
        local names = ParseDirectory("data")
        local parts = ExplodeTextBySeparator("a,b,,c", ",")
        result = table.concat({names:size(), names:get(0), names:get(1),
                               ExtractFilePath("data/sub/file.name.png"), ExtractFullFileName("data/file.png"),
                               ExtractFileName("data/file.name.png"), ExtractFileExtension("data/file.png"),
                               GetLinesCount("one\ntwo\nthree"), parts:get(0), parts:get(parts:size() - 1),
                               tostring(IsFileExists("data/b.txt")), tostring(IsFileExistsRaw("data/none.txt"))}, "|"))"),
              "2|a|b.txt|data/sub|file.png|file.name|.png|3|a|c|true|false");
    // A folder that does not exist raises a script error instead of returning an empty list.
    EXPECT_NE(ErrorOf("ParseDirectory('no such folder')"), "");
}

TEST_F(EngineScript, ScriptLogLinesCarryThePrefixAndNeverStopAnything)
{
    // Each line carries its level label padded to one width, followed by "Script: " and the text.
    RunScript(L(), R"(LogError("broken") LogWarning("careful") LogInfo("hello"))");
    const std::vector<std::string> lines = ZAV::Test::LogLines(LogText());
    EXPECT_THAT(lines, testing::Contains("Error:   Script: broken"));
    EXPECT_THAT(lines, testing::Contains("Warning: Script: careful"));
    EXPECT_THAT(lines, testing::Contains("Info:    Script: hello"));
    // CLog is one instance for the whole process, so level 0, which silences even errors, is set
    // back to kInitialLevel before the check and before any later test can see it.
    CLog::GetInstance().level_ = 0;
    RunScript(L(), R"(LogError("quiet"))");
    CLog::GetInstance().level_ = CLog::kInitialLevel;
    EXPECT_THAT(LogText(), testing::Not(HasSubstr("quiet")));
}

TEST_F(EngineScript, StringTablesThroughTheEnginesManager)
{
    // Writes the project strings and then has the script reload them, so the lookups below see
    // both keys.
    WriteProjectStrings("HELLO=Hello\nSPOKEN_VO=Spoken\n");
    RunScript(L(), "UpdateStringTable()");
    // The non-raw lookups also find the key stored as SPOKEN_VO, which the raw one does not. An
    // unknown key gives "STRING NOT FOUND => " followed by the key instead of an error.
    EXPECT_EQ(Run(R"(result = table.concat({tostring(HasStringRaw("HELLO")), GetStringRaw("HELLO"),
                                            tostring(HasString("SPOKEN")), tostring(HasStringRaw("SPOKEN")),
                                            GetString("SPOKEN"), GetString("MISSING")}, "|"))"),
              "true|Hello|true|false|Spoken|STRING NOT FOUND => MISSING");
}

TEST_F(EngineScript, PreCachingTexturesNeedsTheResourceManager)
{
    // Before MakeResourceManager exists, the call answers false and logs the path with the reason.
    EXPECT_EQ(Run("result = PreCacheTexture('pics/none.png')"), "false");
    EXPECT_THAT(LogText(),
                HasSubstr("pics/none.png - textures cannot be cached before the resource manager exists."));
    Engine().MakeResourceManager();
    // Writes an in-memory encoded 2x2 PNG under the program folder, at the path the script names.
    WriteProgramFile("pics/red.png",
                     ::ImageFixtures::AsString(
                         ::ImageFixtures::EncodeArgbPNG(2, 2, std::vector<uint32_t>(4, 0xFFFF0000))));
    EXPECT_EQ(Run("result = PreCacheTexture('pics/red.png')"), "true");
    EXPECT_TRUE(Engine().GetResourceManager()->IsTextureCached(FS::ToPath("pics/red.png")));
    // A path that names no file still gives a texture object: the answer is true.
    EXPECT_EQ(Run("result = PreCacheTexture('pics/none.png')"), "true");
}

} // namespace
} // namespace ZAV
