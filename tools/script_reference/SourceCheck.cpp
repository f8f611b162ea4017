/*
 * Checks the data file against the engine's code in both directions. Each listed call and global
 * must appear as a quoted string in every source its entry names. Then each engine file, with its
 * line comments removed, is scanned for statements that start with a call helper or
 * Lua::SetGlobal. Each identifier-shaped string literal in them must be listed as a call or a
 * global respectively.
 */
#include "SourceCheck.h"

#include "SourceFiles.h"

#include <boost/filesystem/operations.hpp>

#include <regex>
#include <set>

namespace ZAV::Reference {

namespace {

namespace fs = boost::filesystem;

// A helper name, then an optional template argument list free of ";" and "(", then "(", so
// "CallScript<int>(" and "Lua::Call (" both match.
const std::regex kCallHelper(
    R"((CallScript|AskScript|AskScreenScript|CallMethod|Lua::Call|CallApplication|AskColor)\s*(<[^;(]*>)?\()");
const std::regex kGlobalSetter(R"(Lua::SetGlobal\s*\()");
const std::regex kNameLiteral(R"lit("([A-Za-z_][A-Za-z0-9_]*)")lit");

// The names given as strings in the statements that begin with a match of the pattern.
std::set<std::string> NamesPassedTo(const std::string& code, const std::regex& pattern)
{
    std::set<std::string> names;
    // A statement ends at the first ";" or "{", so a call spread over several lines is read whole,
    // while a lambda body passed in is left out.
    for (const std::string& statement : StatementsStartingWith(code, pattern, ";{"))
        for (std::sregex_iterator name(statement.begin(), statement.end(), kNameLiteral), last; name != last;
             ++name)
            names.insert((*name)[1]);
    return names;
}

bool IsPlaceholder(const std::string& name)
{
    return !name.empty() && name.front() == '<';
}

void CheckListedIn(const fs::path& repository, const std::string& what, const std::string& name,
                   const std::vector<std::string>& sources, std::vector<std::string>& problems)
{
    if (IsPlaceholder(name))
        return;
    for (const std::string& source : sources) {
        const fs::path file = repository / source;
        if (!fs::is_regular_file(file))
            problems.push_back(what + " " + name + ": " + source + " does not exist");
        else if (ReadText(file).find("\"" + name + "\"") == std::string::npos)
            problems.push_back(what + " " + name + ": " + source + " does not name it");
    }
}

} // namespace

std::vector<std::string> CheckSources(const fs::path& repository, const SInterfaceData& data)
{
    std::vector<std::string> problems;
    std::set<std::string> calls;
    std::set<std::string> globals;
    for (const SEngineCall& call : data.calls) {
        calls.insert(call.name);
        CheckListedIn(repository, "call", call.name, call.sources, problems);
    }
    for (const SGlobalValue& global : data.globals) {
        globals.insert(global.name);
        CheckListedIn(repository, "global", global.name, global.sources, problems);
    }

    const std::vector<fs::path> files = EngineSourceFiles(repository);
    for (const fs::path& file : files) {
        const std::string code = WithoutComments(ReadText(file));
        const std::string relative = fs::relative(file, repository).generic_string();
        // Names given to a call helper are checked only against the calls, and those given to
        // Lua::SetGlobal only against the globals.
        for (const std::string& name : NamesPassedTo(code, kCallHelper))
            if (!calls.count(name))
                problems.push_back(relative + " calls the script function " + name +
                                   ", which the data file does not list");
        for (const std::string& name : NamesPassedTo(code, kGlobalSetter))
            if (!globals.count(name))
                problems.push_back(relative + " sets the script global " + name +
                                   ", which the data file does not list");
    }
    return problems;
}

} // namespace ZAV::Reference
