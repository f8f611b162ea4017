#pragma once

#include <boost/filesystem/path.hpp>

#include <set>
#include <string>
#include <vector>

namespace ZAV::Reference {

// A name the engine looks up by string in what a game brings or holds: a key of its string
// tables, its configuration and shader files, the settings file or a player's profile, a name
// its scripts pass in (a cursor, an object name's prefix), a key of a table the engine hands its
// scripts. A game maker can only learn such a name from the pages, so a page must name it.
struct SLookedUpName {
    std::string kind;   // the heading the reference lists it under
    std::string name;   // "WARNING", "Layout.Width", "StreamingServiceConfiguration."
    std::string source; // the engine's file that has it, relative to the repository
};

// Where the engine's sources take such names: in the statement (up to its ";") that begins with
// a match of the pattern, every string literal shaped like a name or a dotted path is one, and so
// is the literal of every constant "kName" the statement uses that the file (or the header of
// the same name beside it) defines. `path` limits the site to the files below it ("" for every
// source of the engine).
struct SLookupSite {
    const char* kind;
    const char* path;
    const char* pattern;
};

// A kind of looked-up names, and the page of the guide (relative to docs/, with its anchor)
// that must name every one of them.
struct SNameKind {
    const char* title;
    const char* page;
    const char* anchor;
};

// The kinds in the order the reference lists them.
const std::vector<SNameKind>& NameKinds();

// The engine's lookup sites.
const std::vector<SLookupSite>& LookupSites();

// The names found at the sites in the engine's sources below the repository, each kind's in the
// order of the files and then of the text; each name once per kind.
std::vector<SLookedUpName> FindLookedUpNames(const boost::filesystem::path& repository,
                                             const std::vector<SLookupSite>& sites);

// The keys of a player's profile as the engine's own writer writes it: a player with one state,
// whose group and state names are the script's and left out.
std::vector<SLookedUpName> ProfileKeys();

// The words a Markdown page names in code (a code span, a fenced or indented block) or in double
// quotes.
std::set<std::string> NamedWords(const std::string& page);

// The words of a name a page must hold: its parts between dots.
std::vector<std::string> WordsOf(const std::string& name);

// One line for each name with a word that the page of its kind (below the repository's docs/)
// does not name; a name of a kind without a page is one too.
std::vector<std::string> CheckNamesAreNamed(const boost::filesystem::path& repository,
                                            const std::vector<SLookedUpName>& names,
                                            const std::vector<SNameKind>& kinds);

} // namespace ZAV::Reference
