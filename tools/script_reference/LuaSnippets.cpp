/*
 * Compiles, without running, the Lua in the docs and examples. Each Markdown page below docs/ is
 * read line by line. The lines between a "```lua" fence and the next "```" form a snippet for
 * luaL_loadbuffer, and a snippet right after a file mark must also equal that file byte for byte.
 * Each .lua file below examples/ is loaded the same way, all through one lua_State.
 */
#include "LuaSnippets.h"

#include <boost/filesystem/operations.hpp>

#include <lua.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ZAV::Reference {

namespace {

namespace fs = boost::filesystem;

constexpr const char* kSnippetStart = "```lua";
constexpr const char* kSnippetEnd = "```";
// A snippet right after this line shows a whole file of the repository, which it must equal.
constexpr const char* kWholeFileMark = "<!-- file: ";
// The mark's line must begin with kWholeFileMark and contain this, and the path is what lies
// between, so "<!-- file: examples/a.lua -->" names examples/a.lua.
constexpr const char* kWholeFileMarkEnd = " -->";

std::string ReadText(const fs::path& file)
{
    std::ifstream stream(file.string(), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::vector<fs::path> FilesBelow(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> files;
    if (!fs::is_directory(folder))
        return files;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it)
        if (fs::is_regular_file(it->status()) && it->path().extension() == extension)
            files.push_back(it->path());
    // Sorting fixes the order of the reported problems, whatever order the file system lists them
    // in.
    std::sort(files.begin(), files.end());
    return files;
}

// Lua's message when the text does not parse; empty when it does.
std::string ParseError(lua_State* L, const std::string& text, const std::string& name)
{
    std::string message;
    // The "=" prefix makes Lua print the chunk name as it stands, so a message reads like
    // "docs/guide.md:12:3: ...", where 3 counts lines within the snippet.
    if (luaL_loadbuffer(L, text.data(), text.size(), ("=" + name).c_str()) != 0)
        message = lua_tostring(L, -1);
    // Success leaves the compiled chunk on the stack and failure leaves the message, one value
    // either way; popping it keeps the shared state's stack empty for the next load.
    lua_pop(L, 1);
    return message;
}

} // namespace

std::vector<std::string> CheckLuaSnippets(const fs::path& repository)
{
    std::vector<std::string> problems;
    lua_State* L = luaL_newstate();
    for (const fs::path& file : FilesBelow(repository / "docs", ".md")) {
        const std::string relative = fs::relative(file, repository).generic_string();
        std::istringstream lines(ReadText(file));
        std::string snippet;
        int number = 0;
        int start = 0;
        bool inside = false;
        std::string previous;
        std::string wholeFile;
        for (std::string line; std::getline(lines, line); previous = line) {
            ++number;
            if (!inside && line.rfind(kSnippetStart, 0) == 0) {
                inside = true;
                start = number + 1;
                snippet.clear();
                wholeFile.clear();
                const size_t markEnd = previous.rfind(kWholeFileMarkEnd);
                // The mark counts only on the line right before the fence, and only with both its
                // start and its end; otherwise wholeFile stays empty and the snippet is only
                // parsed.
                if (previous.rfind(kWholeFileMark, 0) == 0 && markEnd != std::string::npos)
                    wholeFile = previous.substr(std::string(kWholeFileMark).size(),
                                                markEnd - std::string(kWholeFileMark).size());
            } else if (inside && line.rfind(kSnippetEnd, 0) == 0) {
                inside = false;
                const std::string name = relative + ":" + std::to_string(start);
                if (const std::string error = ParseError(L, snippet, name); !error.empty())
                    problems.push_back("a Lua snippet does not parse: " + error);
                // Each snippet line gained a "\n", so the file matches only if it ends with
                // exactly one newline and holds nothing more.
                if (!wholeFile.empty() && ReadText(repository / wholeFile) != snippet)
                    problems.push_back(name + ": the snippet is not the whole of " + wholeFile + " as it is");
            } else if (inside) {
                snippet += line + "\n";
            }
        }
        if (inside)
            problems.push_back(relative + ":" + std::to_string(start) + ": a Lua snippet is not closed");
    }
    for (const fs::path& file : FilesBelow(repository / "examples", ".lua")) {
        const std::string relative = fs::relative(file, repository).generic_string();
        if (const std::string error = ParseError(L, ReadText(file), relative); !error.empty())
            problems.push_back("a script does not parse: " + error);
    }
    lua_close(L);
    return problems;
}

} // namespace ZAV::Reference
