/*
 * Turns the command line, which the caller has already trimmed and lower-cased, into a request,
 * and supplies the texts printed for --help and --version. ReadCommandLine splits the text into
 * words and checks each one against three fixed switch tables by exact match. The play switches
 * are accepted here but change nothing in the request; they are left for the engine to read. The
 * caller then prints UsageText or VersionText, or reports the wrong word, according to the kind
 * returned.
 */
#include "src/Base/CommandLine.h"

#include "Engine/BuildVersion.h"
#include "Strings/StringUtils.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ZAV {

namespace {

// The switches the engine reads, each also with two dashes as people type them today.
constexpr std::array<std::string_view, 4> kPlaySwitches = {"-cheats_enabled", "--cheats_enabled", "-streaming",
                                                           "--streaming"};
// Matched exactly, so "-H" or "--HELP" only pass because the caller lower-cases the line before it
// gets here.
constexpr std::array<std::string_view, 4> kHelpSwitches = {"--help", "-help", "-h", "-?"};
constexpr std::array<std::string_view, 2> kVersionSwitches = {"--version", "-version"};

// Linear search over a small fixed array; it works for any container of string_view and compares
// by content.
bool IsOneOf(std::string_view word, const auto& switches)
{
    return std::find(switches.begin(), switches.end(), word) != switches.end();
}

// UsageText returns this as it stands; the raw string keeps its line breaks and quotes.
constexpr const char* kUsage = R"(Usage: zavgame [-cheats_enabled] [-streaming]
       zavgame --help | --version

Plays the game whose content lies in the program's own folder. Switches may be written in any
letter case.

Switches:
  -cheats_enabled  allows the cheat mode: it is on while the current player has one of the
                   engine's cheat profile names
  -streaming       streaming mode: also reads "streaming_config.xml" beside "config.json"
                   (frame rate cap, which option controls show, splash screens, the log)
  --help, -h       prints this text
  --version        prints the program's version and build date

Environment:
  ZAV_NONINTERACTIVE=1  message boxes go to standard error and the log instead of a window
                        (also so when neither DISPLAY nor WAYLAND_DISPLAY is set)
  SDL_VIDEODRIVER       x11 or wayland (a driver that shows no window is refused)
  XDG_DATA_HOME         below it lies the storage folder (default ~/.local/share); when it
                        cannot be written and holds no players or settings, XDG_STATE_HOME
                        (~/.local/state), then the program's folder (the player's settings
                        there: "PlayerSettings.json"); a file in the way of one stops the game
  XDG_DOCUMENTS_DIR     where files exported for the player go (default ~/Documents)
  ZAV_LOG_STDERR=1      the movie player's own lines (clips opened, refused or failing to
                        decode) go to standard error

Folders:
  the program's folder  read: "config.json" (the game's configuration: it must be there; see
                        docs/guide.md) and "assets/" (scripts, text, shaders, every ".pak" in
                        it); written: screenshots "shot_NNN.png" when it can be
  storage folder        <data>/<studio>/<application>/<edition>/, named by "config.json";
                        read and written: "config.json" (the player's settings), "Players/"
                        (one "<name>.save" per player), "Log.log", "CrashReport_N.zip",
                        "shader_cache/" (translated shaders, made anew when deleted), and
                        "Game.lock", which shows that a copy runs: one copy of the game runs
                        on the folder at a time (the folder itself is locked). A folder
                        holding players or settings, or a "Players/", that cannot be written
                        stops the game (exit code 1)

Exit codes: 0 the game ended, 1 it could not start or ended on an error (the log says why),
2 the command line holds a word that is no switch of the program,
3 the game is already running on the same storage folder (nothing was touched).
Ended by SIGHUP, SIGINT or SIGTERM (a shell shows 129, 130, 143): a request to end that the
game could not take (a second request before it took the first, or 60 s after one), unsaved.
)";

} // namespace

SCommandLineRequest ReadCommandLine(const std::string& switches)
{
    SCommandLineRequest request;
    bool help = false;
    bool version = false;
    // Words are read left to right, and empty words are skipped.
    for (const std::string& word : ExplodeTextBySeparator(switches, " \t\r\n")) {
        if (word.empty() || IsOneOf(word, kPlaySwitches))
            continue;
        if (IsOneOf(word, kHelpSwitches)) {
            help = true;
        } else if (IsOneOf(word, kVersionSwitches)) {
            version = true;
        } else {
            // The first unknown word ends the reading at once, even after a help switch: "--help
            // foo" gives Wrong with wrongWord "foo".
            request.kind = SCommandLineRequest::EKind::Wrong;
            request.wrongWord = word;
            return request;
        }
    }
    // Help outranks version whatever their order, so "--version -h" gives Help; with neither, as
    // for an empty line, the kind stays Play.
    if (help)
        request.kind = SCommandLineRequest::EKind::Help;
    else if (version)
        request.kind = SCommandLineRequest::EKind::Version;
    return request;
}

std::string UsageText()
{
    return kUsage;
}

std::string VersionText()
{
    // Built from "zavgame ", BuildVersion(), ", built " and BuildDate(), in that order.
    return std::string("zavgame ") + BuildVersion() + ", built " + BuildDate();
}

} // namespace ZAV
