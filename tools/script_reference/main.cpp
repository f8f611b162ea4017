// Writes the script reference (docs/reference) from the engine's script registrations and the
// data file beside this program, or checks that the committed one is what it would write.
//   script_reference <repository> --write    regenerates docs/reference
//   script_reference <repository> --check    fails on a stale page, a name without a description,
//                                            a call site the data file misses, a Lua snippet of
//                                            docs/ or a script of examples/ that does not parse, or
//                                            a name the engine looks up that its page does not name
#include "InterfaceData.h"
#include "LookedUpNames.h"
#include "LuaSnippets.h"
#include "ReferencePages.h"
#include "SourceCheck.h"

#include "Scripting/Binding/Catalog.h"
#include "Scripting/ScriptManager.h"
#include "core/nreVirtualScreen.h"

#include <boost/filesystem/operations.hpp>

#include <lua.hpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = boost::filesystem;
using namespace ZAV;

constexpr const char* kUsage = "usage: script_reference <repository> --write | --check\n";
constexpr const char* kDataFile = "tools/script_reference/interface.txt";
constexpr const char* kReferenceFolder = "docs/reference";

std::string ReadText(const fs::path& file)
{
    std::ifstream stream(file.string(), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::set<std::string> GlobalNames(lua_State* L)
{
    std::set<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING)
            names.insert(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    return names;
}

// The globals the script interface adds beyond Lua's own libraries, other than its classes and
// bound functions.
std::vector<Reference::SStateGlobal> OtherGlobals(lua_State* L, const Lua::SCatalog& catalog)
{
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    std::set<std::string> known = GlobalNames(plain);
    lua_close(plain);
    for (const Lua::SCatalogClass& cls : catalog.classes)
        known.insert(cls.name);
    for (const Lua::SCatalogCallable& function : catalog.functions)
        known.insert(function.name);
    std::vector<Reference::SStateGlobal> globals;
    for (const std::string& name : GlobalNames(L)) {
        if (known.count(name))
            continue;
        lua_getfield(L, LUA_GLOBALSINDEX, name.c_str());
        globals.push_back({name, luaL_typename(L, -1)});
        lua_pop(L, 1);
    }
    return globals;
}

// Every name the engine looks up by string: found at its lookup sites, and the profile's keys as
// its writer writes them.
std::vector<Reference::SLookedUpName> LookedUpNames(const fs::path& repository)
{
    std::vector<Reference::SLookedUpName> names =
        Reference::FindLookedUpNames(repository, Reference::LookupSites());
    for (Reference::SLookedUpName& key : Reference::ProfileKeys())
        names.push_back(key);
    return names;
}

Reference::SReference Generate(const fs::path& repository, Reference::SInterfaceData& data)
{
    data = Reference::ReadInterfaceData(ReadText(repository / kDataFile));
    CScriptManager scripts;
    scripts.InitScripts({NRE_DEFAULT_VIRTUAL_WIDTH, NRE_DEFAULT_VIRTUAL_HEIGHT, {}});
    const Lua::SCatalog catalog = Lua::DescribeRegistrations(scripts.GetState());
    Reference::SReference reference =
        Reference::MakeReference(catalog, OtherGlobals(scripts.GetState(), catalog), data,
                                 LookedUpNames(repository), Reference::NameKinds());
    for (const std::string& error : data.errors)
        reference.problems.push_back(std::string(kDataFile) + " " + error + ": not a line the tool reads");
    return reference;
}

int Write(const fs::path& repository)
{
    Reference::SInterfaceData data;
    const Reference::SReference reference = Generate(repository, data);
    fs::create_directories(repository / kReferenceFolder);
    for (const auto& [name, text] : reference.pages) {
        std::ofstream file((repository / kReferenceFolder / name).string(), std::ios::binary);
        file << text;
    }
    for (const std::string& problem : reference.problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    std::printf("%s: %zu pages written\n", kReferenceFolder, reference.pages.size());
    return reference.problems.empty() ? 0 : 1;
}

int Check(const fs::path& repository)
{
    Reference::SInterfaceData data;
    const Reference::SReference reference = Generate(repository, data);
    std::vector<std::string> problems = reference.problems;
    for (const auto& [name, text] : reference.pages)
        if (ReadText(repository / kReferenceFolder / name) != text)
            problems.push_back(std::string(kReferenceFolder) + "/" + name +
                               " is not what the registrations give: run "
                               "script_reference <repository> --write");
    for (const std::string& problem : Reference::CheckSources(repository, data))
        problems.push_back(problem);
    for (const std::string& problem : Reference::CheckLuaSnippets(repository))
        problems.push_back(problem);
    for (const std::string& problem :
         Reference::CheckNamesAreNamed(repository, LookedUpNames(repository), Reference::NameKinds()))
        problems.push_back(problem);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string mode = argc == 3 ? argv[2] : "";
        if (mode == "--write")
            return Write(argv[1]);
        if (mode == "--check")
            return Check(argv[1]);
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
