/*
 * Gathers the names the engine looks up in files, tables and string sets, and checks that the
 * guide page for each kind of name mentions them. FindLookedUpNames reads every engine source with
 * its comments removed. For each lookup site whose path prefix fits the file, it pulls quoted
 * names from the statements that start at the site's pattern, as well as the literals of the
 * k-constants those statements use. ProfileKeys gets its names by saving a sample profile instead.
 * CheckNamesAreNamed then looks for each dot-separated word of a name among the words in code
 * spans, code blocks and quotes on the page that NameKinds gives for its kind.
 */
#include "LookedUpNames.h"

#include "SourceFiles.h"

#include "Engine/Saving/Player.h"
#include "Engine/Saving/ProfileFiles.h"

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <sstream>

namespace ZAV::Reference {

namespace {

namespace fs = boost::filesystem;

// A name, or a dotted path of names ("Logs.LogFilePath", the prefix "StreamingServiceConfiguration.").
const std::regex kNameLiteral(R"lit("([A-Za-z_][A-Za-z0-9_.]*)")lit");
// Word-bounded identifiers of the form kName, which ConstantLiteral resolves to the string they
// are defined with.
const std::regex kConstant(R"(\bk[A-Z][A-Za-z0-9_]*\b)");

// Shared by NameKinds and ProfileKeys, so the profile keys find their page by this exact title.
constexpr const char* kProfileKind = "Keys of a player's profile";

// Used with regex_match, so the whole text must be a name; an empty literal, or one with spaces,
// is rejected.
const std::regex kName(R"([A-Za-z_][A-Za-z0-9_.]*)");

bool IsIdentifierCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The literal a constant of this name is defined with in the code ("kName = \"...\""), or none.
std::string ConstantLiteral(const std::string& code, const std::string& constant)
{
    for (size_t at = code.find(constant); at != std::string::npos; at = code.find(constant, at + 1)) {
        // Skips a match that is the tail of a longer identifier, such as kName inside xkName.
        if (at > 0 && IsIdentifierCharacter(code[at - 1]))
            continue;
        // Only blanks and newlines may stand between the name, "=" and the opening quote. The
        // first definition that fits wins: kTitle = "Title" gives Title, while a definition with
        // no closing quote makes the search go on.
        size_t next = code.find_first_not_of(" \t\n", at + constant.size());
        if (next == std::string::npos || code[next] != '=')
            continue;
        next = code.find_first_not_of(" \t\n", next + 1);
        if (next == std::string::npos || code[next] != '"')
            continue;
        const size_t close = code.find('"', next + 1);
        if (close != std::string::npos)
            return code.substr(next + 1, close - next - 1);
    }
    return {};
}

bool IsName(const std::string& text)
{
    return std::regex_match(text, kName);
}

// The names of the statements that begin with a match of the pattern. `definitions` is the code
// where the constants the statements use are defined.
std::vector<std::string> NamesAtSite(const std::string& code, const std::string& definitions,
                                     const std::regex& pattern)
{
    std::vector<std::string> names;
    const auto add = [&names](const std::string& name) {
        // Keeps names in order of first appearance, without repeats and only when they fit kName.
        if (IsName(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    // A table's entries lie between braces: only the ";" ends the statement.
    for (const std::string& statement : StatementsStartingWith(code, pattern, ";")) {
        // Group 1 is the quoted text without its quotes; a quoted string holding any character
        // outside kName does not match at all.
        for (std::sregex_iterator name(statement.begin(), statement.end(), kNameLiteral), last; name != last;
             ++name)
            add((*name)[1]);
        for (std::sregex_iterator constant(statement.begin(), statement.end(), kConstant), last; constant != last;
             ++constant)
            add(ConstantLiteral(definitions, constant->str()));
    }
    return names;
}

// What the pages name: the text of code spans, fenced and indented blocks, and double quotes.
std::vector<std::string> NamingTexts(const std::string& page)
{
    std::vector<std::string> texts;
    std::istringstream lines(page);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
        // The fence line itself is not collected; each line starting with ``` opens or closes a
        // block.
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            continue;
        }
        // An indented block is code too (the guide's file trees and command lines).
        if (fenced || line.rfind("    ", 0) == 0) {
            texts.push_back(line);
            continue;
        }
        for (const char mark : {'`', '"'}) {
            // Marks are paired in order, and open jumps to the closing mark so the next search
            // starts after it. A last unpaired mark on the line is ignored, and backticks and
            // quotes are scanned independently.
            for (size_t open = line.find(mark); open != std::string::npos; open = line.find(mark, open + 1)) {
                const size_t close = line.find(mark, open + 1);
                if (close == std::string::npos)
                    break;
                texts.push_back(line.substr(open + 1, close - open - 1));
                open = close;
            }
        }
    }
    return texts;
}

void CollectKeys(const boost::property_tree::ptree& tree, const std::string& path, std::vector<std::string>& keys)
{
    for (const auto& [key, child] : tree) {
        // A key nested under "a" is recorded as "a.key", and every group key is listed as well as
        // its leaves.
        const std::string full = path.empty() ? key : path + "." + key;
        keys.push_back(full);
        // The groups of the game state and their states are named by the game's scripts.
        if (full != CGameState::kStatePath)
            CollectKeys(child, full, keys);
    }
}

} // namespace

const std::vector<SNameKind>& NameKinds()
{
    // The first string of each entry is the title that lookup sites and found names must match.
    // The second is the page under docs that CheckNamesAreNamed reads for that kind.
    static const std::vector<SNameKind> kinds = {
        {"String-table keys the engine shows", "guide/game-folder.md", "the-string-tables"},
        {"Keys of config.json and streaming_config.xml", "guide/game-folder.md", "configjson"},
        {"Keys of the shader files", "guide/game-folder.md", "assets"},
        {"Keys of the settings file", "guide/game-folder.md", "the-settings-file"},
        {kProfileKind, "guide/players.md", "the-profile-file"},
        {"Keys of the credits roll", "guide/screens-and-widgets.md", "the-credits-roll"},
        {"Cursor and icon names", "guide/media.md", "cursors"},
        {"Object name prefixes of the debug display", "guide/players.md", "cheat-and-debug-modes"},
        {"Keys of the tables the engine gives scripts", "guide/game-folder.md", "streaming-mode"},
    };
    return kinds;
}

const std::vector<SLookupSite>& LookupSites()
{
    // Each entry gives a kind, a prefix of the relative file path, and the regex a lookup
    // statement starts with. An empty prefix matches every file, because rfind of "" at 0 always
    // succeeds. A kind may have several sites.
    static const std::vector<SLookupSite> sites = {
        {"String-table keys the engine shows", "",
         R"((?:->|\.)\s*(?:GetString|GetStringRaw|HasString|HasStringRaw)\s*\()"},
        {"String-table keys the engine shows", "Strings/StringManager.cpp",
         R"(\bkBuiltInTexts\[\]|\bkBrandingKey\s*=)"},
        {"Keys of the credits roll", "Engine/Credits/", R"(\b(?:Text|HasText)\s*\(|\bkGroupKeys\s*=)"},
        {"Cursor and icon names", "Engine/ResourceIds.cpp", R"(\bkResourceIds\[\])"},
        {"Cursor and icon names", "Engine/Cursor/CursorManager.cpp", R"(\bkCursorCount>\s*names\s*=)"},
        {"Cursor and icon names", "Engine/", R"(\bGetResourceIdByName\s*\()"},
        {"Object name prefixes of the debug display", "Engine/Widgets/GameObjectHighlight.cpp",
         R"(\bkAreaKinds\s*=)"},
        {"Object name prefixes of the debug display", "Engine/Screens/ScriptedScreen.h",
         R"(\bkDefaultActiveObjectNamePrefix\s*=)"},
        {"Keys of the tables the engine gives scripts", "", R"(\.Set\s*\(\s*")"},
        {"Keys of config.json and streaming_config.xml", "Engine/Config/",
         R"(\bGet(?:String|Bool|Integer|Float|StringList)\s*\(|\bk(?:Root|Interface)\s*=)"},
        {"Keys of the shader files", "Engine/Shader/", R"(\bget_child(?:_optional)?\s*\()"},
        {"Keys of the settings file", "", R"(\b(?:Ini_Get|Ini_Set|WriteSetting|ReadSetting)\w*\s*\()"},
        {"Keys of the settings file", "Audio/AudioManager.cpp", R"(\bkKeys\[\]\s*=)"},
    };
    return sites;
}

std::vector<SLookedUpName> FindLookedUpNames(const fs::path& repository, const std::vector<SLookupSite>& sites)
{
    struct SSource {
        std::string relative;
        std::string code;
        std::string header; // of the same name beside a ".cpp", where its constants may be
    };
    std::vector<SSource> sources;
    for (const fs::path& file : EngineSourceFiles(repository)) {
        fs::path header = file;
        // For a file that is already a header the path does not change, and no second text is
        // read.
        header.replace_extension(".h");
        // The generic form uses forward slashes, which the site prefixes compared against it rely
        // on.
        sources.push_back({fs::relative(file, repository).generic_string(), WithoutComments(ReadText(file)),
                           header != file ? WithoutComments(ReadText(header)) : std::string()});
    }
    std::vector<SLookedUpName> names;
    for (const SLookupSite& site : sites) {
        const std::regex pattern(site.pattern);
        for (const SSource& source : sources) {
            const std::string& relative = source.relative;
            if (relative.rfind(site.path, 0) != 0)
                continue;
            // The file's code plus its header are searched for constant definitions, so a constant
            // defined in either resolves.
            for (const std::string& name : NamesAtSite(source.code, source.code + source.header, pattern)) {
                const bool known = std::any_of(names.begin(), names.end(), [&](const SLookedUpName& found) {
                    return found.kind == site.kind && found.name == name;
                });
                // A name is kept once per kind, with the first file that looks it up as its
                // source.
                if (!known)
                    names.push_back({site.kind, name, relative});
            }
        }
    }
    return names;
}

std::vector<SLookedUpName> ProfileKeys()
{
    // Each % of the pattern is replaced by a random hexadecimal digit, so separate runs get
    // separate folders.
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("script-reference-%%%%%%%%");
    fs::create_directories(folder);
    CPlayer player("Player", FS::ToPath((folder / "Player.save").string()));
    // One state in one group is added so that the saved file contains the state path that
    // CollectKeys lists.
    player.AddState("state", "value", "group");
    std::vector<std::string> keys;
    // If saving fails, no keys are read and no profile names are returned; the folder is removed
    // either way.
    if (Profiles::SaveProfile(player)) {
        boost::property_tree::ptree tree;
        boost::property_tree::read_json((folder / "Player.save").string(), tree);
        CollectKeys(tree, "", keys);
    }
    fs::remove_all(folder);
    std::vector<SLookedUpName> names;
    for (const std::string& key : keys)
        names.push_back({kProfileKind, key, "Engine/Saving/ProfileFiles.cpp"});
    return names;
}

std::set<std::string> NamedWords(const std::string& page)
{
    std::set<std::string> words;
    // Only identifier characters form a word, so "Logs.LogFilePath" on a page contributes Logs and
    // LogFilePath separately.
    const std::regex word(R"([A-Za-z_][A-Za-z0-9_]*)");
    for (const std::string& text : NamingTexts(page))
        for (std::sregex_iterator found(text.begin(), text.end(), word), last; found != last; ++found)
            words.insert(found->str());
    return words;
}

std::vector<std::string> WordsOf(const std::string& name)
{
    std::vector<std::string> words;
    std::istringstream parts(name);
    // Empty parts are dropped, so a prefix such as "Group." gives the single word Group.
    for (std::string part; std::getline(parts, part, '.');)
        if (!part.empty())
            words.push_back(part);
    return words;
}

std::vector<std::string> CheckNamesAreNamed(const fs::path& repository, const std::vector<SLookedUpName>& names,
                                            const std::vector<SNameKind>& kinds)
{
    std::map<std::string, std::set<std::string>> pageWords;
    std::vector<std::string> problems;
    for (const SLookedUpName& name : names) {
        const auto kind =
            std::find_if(kinds.begin(), kinds.end(), [&name](const SNameKind& k) { return name.kind == k.title; });
        if (kind == kinds.end()) {
            problems.push_back(name.source + " looks up \"" + name.name + "\" of the kind \"" + name.kind +
                               "\", which has no page");
            continue;
        }
        // Each page is read and split into words only once, however many names refer to it.
        if (!pageWords.count(kind->page))
            pageWords[kind->page] = NamedWords(ReadText(repository / "docs" / kind->page));
        const std::set<std::string>& words = pageWords[kind->page];
        // Every part of the name must appear on the page, though not necessarily next to the
        // others; at most one problem is reported per name.
        for (const std::string& word : WordsOf(name.name))
            if (!words.count(word)) {
                problems.push_back(name.source + " looks up \"" + name.name + "\" (" + name.kind +
                                   "), which docs/" + kind->page + " does not name in code or quotes");
                break;
            }
    }
    return problems;
}

} // namespace ZAV::Reference
