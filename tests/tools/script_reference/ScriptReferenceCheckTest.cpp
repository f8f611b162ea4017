// The checks that keep the script reference current, on small repositories of the test's own:
// what they must catch so that a stale reference can never pass.
#include "InterfaceData.h"
#include "LookedUpNames.h"
#include "LuaSnippets.h"
#include "ReferencePages.h"
#include "SourceCheck.h"

#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// True when any problem contains text as a substring, and false for an empty list, so the tests
// can check a message by one fragment and not its whole wording.
bool Mentions(const std::vector<std::string>& problems, const std::string& text)
{
    for (const std::string& problem : problems)
        if (problem.find(text) != std::string::npos)
            return true;
    return false;
}

// CheckSources must report every call site and global that the data file lacks, and every listed
// entry whose file no longer names it or no longer exists. A comment, the binding folder and a
// name the game chooses must not be reported.
TEST(ScriptReferenceCheck, FindsEveryCallSiteAndGlobalOfTheEngineTheDataFileMisses)
{
    ZAV::Test::CTempFolder repository;
    // The ternary names two functions, one listed (OnDown) and one not (OnUp). The Measure call
    // runs over two lines, so the finder has to read past the line end. The commented call is
    // prose.
    repository.Write("Engine/Screen.cpp", "void F(bool down)\n"
                                          "{\n"
                                          "    CallScript(down ? \"OnDown\" : \"OnUp\", object);\n"
                                          "    // CallScript(\"OnlyInAComment\") is prose\n"
                                          "    const float length = Lua::Call<float>(L, \"Measure\",\n"
                                          "                                          object);\n"
                                          "    Lua::SetGlobal(L, \"GM\", this);\n"
                                          "}\n");
    // A call inside Scripting/Binding is expected to count as no engine call site.
    repository.Write("Scripting/Binding/Call.cpp", "Lua::Call(L, \"InsideTheBinding\");\n");
    // Four entries, each naming the file it is in after @: one that matches, one its file no
    // longer names, one in a file that is absent, and one whose name stands in angle brackets.
    const Reference::SInterfaceData data = Reference::ReadInterfaceData(
        "call screen OnDown() @ Engine/Screen.cpp | listed\n"
        "call screen OnGone() @ Engine/Screen.cpp | listed, but the file no longer names it\n"
        "call screen OnMoved() @ Engine/Moved.cpp | listed in a file that is not there\n"
        "call global <ScreenClass>(className, screen) -> object @ Engine/Screen.cpp | a name the game chooses\n");
    // With parse errors the checks below would test nothing, so the test stops here.
    ASSERT_THAT(data.errors, IsEmpty());

    const std::vector<std::string> problems = Reference::CheckSources(repository.Path(), data);
    EXPECT_TRUE(Mentions(problems, "calls the script function OnUp")) << testing::PrintToString(problems);
    EXPECT_TRUE(Mentions(problems, "calls the script function Measure"));
    EXPECT_TRUE(Mentions(problems, "sets the script global GM"));
    EXPECT_TRUE(Mentions(problems, "call OnGone: Engine/Screen.cpp does not name it"));
    EXPECT_TRUE(Mentions(problems, "call OnMoved: Engine/Moved.cpp does not exist"));
    // OnDown is both listed and named, so no problem may mention it, not even as a warning.
    EXPECT_FALSE(Mentions(problems, "OnDown"));
    EXPECT_FALSE(Mentions(problems, "OnlyInAComment"));
    EXPECT_FALSE(Mentions(problems, "InsideTheBinding"));
    EXPECT_FALSE(Mentions(problems, "ScreenClass"));
}

// MakeReference must report both directions of mismatch between registered names and descriptions.
// A "?" description is not a problem; the page shows it as not described yet.
TEST(ScriptReferenceCheck, HoldsEveryRegisteredNameToADescriptionAndGivesItsAnswers)
{
    Lua::SCatalog catalog;
    // Each method gives its name, one parameter list per overload led by CThing itself, which the
    // page drops, and one answer per overload. An empty answer is printed as "nothing", so
    // Described shows `()` and `float`.
    catalog.classes.push_back({"CThing",
                               {},
                               {},
                               {{"Described", {"CThing"}, {"float"}, {}},
                                {"Pending", {"CThing"}, {""}, {}},
                                {"Silent", {"CThing"}, {""}, {}},
                                {"Pick", {"CThing, string", "CThing, float"}, {"CThing", "boolean"}, {}}},
                               {}});
    // Both overloads answer CThing, so the page shows one answer. Because globals.md is another
    // page, the link goes to classes.md#cthing and not to #cthing.
    catalog.functions.push_back({"MakeThing", {"string", "string, int"}, {"CThing", "CThing"}, {}});
    const Reference::SInterfaceData data = Reference::ReadInterfaceData("CThing | A thing.\n"
                                                                        "CThing:Described | Does something.\n"
                                                                        "CThing:Pending | ?\n"
                                                                        "CThing:Removed | Was registered once.\n"
                                                                        "CThing:Pick | Picks by name or place.\n"
                                                                        "MakeThing | A new thing.\n");

    const Reference::SReference reference = Reference::MakeReference(catalog, {}, data);
    EXPECT_THAT(reference.problems, Contains(HasSubstr("CThing:Silent is registered but has no description")));
    EXPECT_THAT(reference.problems,
                Contains(HasSubstr("CThing:Removed is described in the data file but not registered")));
    // Exactly two: Pending's "?" and Pick's overloads with different answers must add none.
    EXPECT_EQ(reference.problems.size(), 2u) << testing::PrintToString(reference.problems);
    // Answers beside the parameters: one for overloads that agree, one each for those that do not,
    // a class linked to its section.
    EXPECT_THAT(reference.pages.at("classes.md"),
                AllOf(HasSubstr("| `Described` | `()` | `float` | Does something. |"),
                      HasSubstr("| `Pending` | `()` | nothing | (not described yet) |"),
                      HasSubstr("| `Pick` | `(string)`<br>`(float)` | [CThing](#cthing)<br>`boolean` | Picks")));
    EXPECT_THAT(
        reference.pages.at("globals.md"),
        HasSubstr("| `MakeThing` | `(string)`<br>`(string, int)` | [CThing](classes.md#cthing) | A new thing. |"));
}

TEST(ScriptReferenceCheck, RefusesLuaSnippetsThatDoNotParseOrNoLongerShowTheirFile)
{
    struct Case {
        const char* name;
        std::string markdown;
        // An empty string means no problem is expected.
        const char* problem; // empty: none
    };
    // Used both as the file's content and as a snippet that must match it byte for byte.
    const std::string example = "function Answer()\n    return 42\nend\n";
    // For the broken case, docs/page.md:2 is the fence's first code line, so a problem points at
    // the snippet's own line. The whole-file cases tie a snippet to a file by the HTML comment
    // just above its fence.
    const Case cases[] = {
        {"parses", "Text.\n\n```lua\nlocal x = 1\n```\n", ""},
        {"broken", "```lua\nfunction Broken(\n```\n", "docs/page.md:2"},
        {"not closed", "```lua\nlocal x = 1\n", "a Lua snippet is not closed"},
        {"whole file as it is", "<!-- file: examples/game/main.lua -->\n```lua\n" + example + "```\n", ""},
        {"whole file changed since",
         "<!-- file: examples/game/main.lua -->\n```lua\nfunction Answer()\nend\n```\n",
         "is not the whole of examples/game/main.lua"},
    };
    for (const Case& c : cases) {
        ZAV::Test::CTempFolder repository;
        repository.Write("examples/game/main.lua", example);
        repository.Write("docs/page.md", c.markdown);
        const std::vector<std::string> problems = Reference::CheckLuaSnippets(repository.Path());
        if (std::string(c.problem).empty())
            EXPECT_THAT(problems, IsEmpty()) << c.name;
        else
            EXPECT_TRUE(Mentions(problems, c.problem)) << c.name << ": " << testing::PrintToString(problems);
    }
    // The example file is checked by itself too. Its broken Lua is reported by its path even with
    // no page in the repository.
    ZAV::Test::CTempFolder repository;
    repository.Write("examples/game/main.lua", "function Broken(\n");
    EXPECT_TRUE(Mentions(Reference::CheckLuaSnippets(repository.Path()), "examples/game/main.lua"));
}

// Keeps the names of one kind in the order FindLookedUpNames gave them.
std::vector<std::string> NamesOf(const std::vector<Reference::SLookedUpName>& found, const std::string& kind)
{
    std::vector<std::string> names;
    for (const Reference::SLookedUpName& name : found)
        if (name.kind == kind)
            names.push_back(name.name);
    return names;
}

// The names the engine looks up are found where its sources take them: the literals of the
// statement at a site, and the constants it uses, defined in the file or in its header; prose
// in comments, other statements and the files a site is not for name nothing.
TEST(ScriptReferenceCheck, FindsTheNamesTheEngineLooksUpAtItsSites)
{
    ZAV::Test::CTempFolder repository;
    // kTitleKey is defined only in the header, so its value is found by reading Boxes.cpp's
    // header.
    repository.Write("Engine/Boxes.h", "static constexpr const char* kTitleKey = \"BOX_TITLE\";\n");
    repository.Write("Engine/Boxes.cpp", "constexpr const char* kTextKey = \"BOX_TEXT\";\n"
                                         "void Show()\n"
                                         "{\n"
                                         "    Box(strings->GetString(kTextKey), strings->GetString(kTitleKey));\n"
                                         "    // strings->GetString(\"IN_A_COMMENT\") is prose\n"
                                         "    Log(\"NOT_A_LOOKUP\");\n"
                                         "    settings.Set(\"Logs.Path\", path);\n"
                                         "}\n");
    // The cursors site names only this file, so the same table in Audio/Cursors.cpp below must
    // give nothing.
    repository.Write("Engine/Cursors.cpp", "constexpr SNamed kCursors[] = {\n"
                                           "    {\"CursorArrow\", 1},\n"
                                           "    {\"CursorHand\", 2},\n"
                                           "};\n");
    repository.Write("Audio/Cursors.cpp", "constexpr SNamed kCursors[] = {{\"NotTheEngines\", 1}};\n");
    // Each site is a kind, a path that limits the files it reads (a single file, a folder prefix,
    // or empty, as the keys site that reaches Engine/Boxes.cpp), and a regular expression for
    // where a looked-up statement starts.
    const std::vector<Reference::SLookupSite> sites = {
        {"keys", "", R"((?:->|\.)\s*GetString\s*\()"},
        {"cursors", "Engine/Cursors.cpp", R"(\bkCursors\[\])"},
        {"tables", "Engine/", R"(\.Set\s*\(\s*")"},
    };

    const std::vector<Reference::SLookedUpName> found = Reference::FindLookedUpNames(repository.Path(), sites);
    EXPECT_EQ(NamesOf(found, "keys"), (std::vector<std::string>{"BOX_TEXT", "BOX_TITLE"}));
    EXPECT_EQ(NamesOf(found, "cursors"), (std::vector<std::string>{"CursorArrow", "CursorHand"}));
    // Log("NOT_A_LOOKUP") matches no site. The Set literal is taken only because the tables site
    // reads Engine/.
    EXPECT_EQ(NamesOf(found, "tables"), (std::vector<std::string>{"Logs.Path"}));
    ASSERT_FALSE(found.empty());
    // Each name records the file it was found in, which CheckNamesAreNamed passes on in its
    // problems.
    EXPECT_EQ(found.front().source, "Engine/Boxes.cpp");
}

// Every name must stand in code or quotes on the page of its kind: a word in prose, or on another
// page, does not count, and every part of a dotted name must be there.
TEST(ScriptReferenceCheck, HoldsEveryLookedUpNameToThePageOfItsKind)
{
    ZAV::Test::CTempFolder repository;
    // Backticks and double quotes count and bare prose does not. The JSON block names Logs and
    // Path as separate quoted words, which is what a dotted name needs.
    repository.Write("docs/guide/strings.md", "The key `BOX_TEXT` and \"BOX_TITLE\"; BOX_PROSE in prose.\n"
                                              "\n"
                                              "```json\n"
                                              "{ \"Logs\": { \"Path\": \"log.txt\" } }\n"
                                              "```\n");
    repository.Write("docs/guide/other.md", "`BOX_ELSEWHERE`\n");
    // Only the kind "keys" has a page, guide/strings.md under docs.
    const std::vector<Reference::SNameKind> kinds = {{"keys", "guide/strings.md", "keys"}};
    struct Case {
        const char* kind;
        const char* name;
        bool named;
    };
    const Case cases[] = {
        {"keys", "BOX_TEXT", true},     {"keys", "BOX_TITLE", true},      {"keys", "Logs.Path", true},
        {"keys", "BOX_PROSE", false},   {"keys", "BOX_ELSEWHERE", false}, {"keys", "Logs.File", false},
        {"no page", "BOX_TEXT", false},
    };
    for (const Case& c : cases) {
        // Each case is checked alone, as one name found in Engine/Boxes.cpp, so one problem
        // decides it.
        const std::vector<std::string> problems =
            Reference::CheckNamesAreNamed(repository.Path(), {{c.kind, c.name, "Engine/Boxes.cpp"}}, kinds);
        EXPECT_EQ(problems.empty(), c.named)
            << c.kind << " " << c.name << ": " << testing::PrintToString(problems);
    }
}

// The profile's keys are what the engine's own writer writes, down to the game state, whose groups
// and states the scripts name.
TEST(ScriptReferenceCheck, TakesTheProfilesKeysFromTheEnginesOwnWriter)
{
    std::vector<std::string> keys;
    for (const Reference::SLookedUpName& key : Reference::ProfileKeys())
        keys.push_back(key.name);
    for (const char* key : {"GameData", "GameData.State", "GameData.Name", "GameData.Settings.MusicVolume", "CRC"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    // Keys stop at GameData.State, because the groups and states below it are chosen by the
    // scripts and not by the writer.
    for (const std::string& key : keys)
        EXPECT_EQ(key.find("GameData.State."), std::string::npos) << key;
}

} // namespace
