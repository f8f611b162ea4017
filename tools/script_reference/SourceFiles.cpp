/*
 * Holds the text helpers the reference checks share. EngineSourceFiles picks the files, ReadText
 * and WithoutComments give the code to scan, and StatementsStartingWith cuts out the pieces in
 * which callers look for string literals.
 */
#include "SourceFiles.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ZAV::Reference {

namespace {

namespace fs = boost::filesystem;

// The folders of the engine's code.
constexpr const char* kSourceFolders[] = {"Engine",  "Management", "Scripting", "Audio", "Helpers",
                                          "Strings", "System",     "Graphic",   "src"};
// Matched as a prefix of each file's repository-relative generic path, so every file below this
// folder is left out.
constexpr const char* kBindingFolder = "Scripting/Binding";

} // namespace

std::string ReadText(const fs::path& file)
{
    std::ifstream stream(file.string(), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string WithoutComments(const std::string& text)
{
    std::istringstream lines(text);
    std::string code;
    for (std::string line; std::getline(lines, line);) {
        // Everything from the first "//" on a line is dropped, wherever it stands. Block comments
        // stay, and each line keeps its "\n", so line counts do not change.
        const size_t comment = line.find("//");
        code += (comment == std::string::npos ? line : line.substr(0, comment)) + "\n";
    }
    return code;
}

std::vector<std::string> StatementsStartingWith(const std::string& code, const std::regex& pattern,
                                                const char* stops)
{
    std::vector<std::string> statements;
    for (std::sregex_iterator it(code.begin(), code.end(), pattern), end; it != end; ++it) {
        const size_t start = static_cast<size_t>(it->position());
        // The stop search begins at the match itself, so with stops ";{" the text "Call(a);" gives
        // "Call(a)" without its ";".
        const size_t stop = code.find_first_of(stops, start);
        statements.push_back(code.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
    }
    return statements;
}

std::vector<fs::path> EngineSourceFiles(const fs::path& repository)
{
    std::vector<fs::path> files;
    for (const char* folder : kSourceFolders) {
        if (!fs::is_directory(repository / folder))
            continue;
        for (fs::recursive_directory_iterator it(repository / folder), end; it != end; ++it) {
            const std::string relative = fs::relative(it->path(), repository).generic_string();
            const std::string extension = it->path().extension().string();
            if (fs::is_regular_file(it->status()) && (extension == ".cpp" || extension == ".h") &&
                relative.rfind(kBindingFolder, 0) != 0)
                files.push_back(it->path());
        }
    }
    // Sorted so the order depends neither on kSourceFolders nor on how the file system lists
    // entries.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace ZAV::Reference
