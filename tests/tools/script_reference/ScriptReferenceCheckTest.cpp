// The checks that keep the script reference current, on small repositories of the test's own:
// what they must catch so that a stale reference can never pass.
#include "InterfaceData.h"
#include "LuaSnippets.h"
#include "ReferencePages.h"
#include "SourceCheck.h"

#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZAV;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

bool Mentions(const std::vector<std::string>& problems, const std::string& text)
{
    for (const std::string& problem : problems)
        if (problem.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(ScriptReferenceCheck, FindsEveryCallSiteAndGlobalOfTheEngineTheDataFileMisses)
{
    ZAV::Test::CTempFolder repository;
    repository.Write("Engine/Screen.cpp", "void F(bool down)\n"
                                          "{\n"
                                          "    CallScript(down ? \"OnDown\" : \"OnUp\", object);\n"
                                          "    // CallScript(\"OnlyInAComment\") is prose\n"
                                          "    const float length = Lua::Call<float>(L, \"Measure\",\n"
                                          "                                          object);\n"
                                          "    Lua::SetGlobal(L, \"GM\", this);\n"
                                          "}\n");
    repository.Write("Scripting/Binding/Call.cpp", "Lua::Call(L, \"InsideTheBinding\");\n");
    const Reference::SInterfaceData data = Reference::ReadInterfaceData(
        "call screen OnDown() @ Engine/Screen.cpp | listed\n"
        "call screen OnGone() @ Engine/Screen.cpp | listed, but the file no longer names it\n"
        "call screen OnMoved() @ Engine/Moved.cpp | listed in a file that is not there\n"
        "call global <ScreenClass>(className, screen) -> object @ Engine/Screen.cpp | a name the game chooses\n");
    ASSERT_THAT(data.errors, IsEmpty());

    const std::vector<std::string> problems = Reference::CheckSources(repository.Path(), data);
    EXPECT_TRUE(Mentions(problems, "calls the script function OnUp")) << testing::PrintToString(problems);
    EXPECT_TRUE(Mentions(problems, "calls the script function Measure"));
    EXPECT_TRUE(Mentions(problems, "sets the script global GM"));
    EXPECT_TRUE(Mentions(problems, "call OnGone: Engine/Screen.cpp does not name it"));
    EXPECT_TRUE(Mentions(problems, "call OnMoved: Engine/Moved.cpp does not exist"));
    EXPECT_FALSE(Mentions(problems, "OnDown"));
    EXPECT_FALSE(Mentions(problems, "OnlyInAComment"));
    EXPECT_FALSE(Mentions(problems, "InsideTheBinding"));
    EXPECT_FALSE(Mentions(problems, "ScreenClass"));
}

TEST(ScriptReferenceCheck, HoldsEveryRegisteredNameToADescriptionAndGivesItsAnswers)
{
    Lua::SCatalog catalog;
    catalog.classes.push_back({"CThing",
                               {},
                               {},
                               {{"Described", {"CThing"}, {"float"}},
                                {"Pending", {"CThing"}, {""}},
                                {"Silent", {"CThing"}, {""}},
                                {"Pick", {"CThing, string", "CThing, float"}, {"CThing", "boolean"}}},
                               {}});
    catalog.functions.push_back({"MakeThing", {"string", "string, int"}, {"CThing", "CThing"}});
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
        const char* problem; // empty: none
    };
    const std::string example = "function Answer()\n    return 42\nend\n";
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
    ZAV::Test::CTempFolder repository;
    repository.Write("examples/game/main.lua", "function Broken(\n");
    EXPECT_TRUE(Mentions(Reference::CheckLuaSnippets(repository.Path()), "examples/game/main.lua"));
}

} // namespace
