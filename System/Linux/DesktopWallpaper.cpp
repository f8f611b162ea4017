/*
 * Sets the desktop wallpaper on desktops that take GNOME's background settings, by starting
 * "gsettings set" once for each picture key with a file URI of the picture. XDG_CURRENT_DESKTOP is
 * split at ":" and each name, lowercased, is matched against a short list, with any "gnome-" name
 * counting as GNOME. Programs start through a replaceable starter kept in a function-local static,
 * so tests can record the argument vectors; an empty starter falls back to StartProgram. Only a
 * failure to start the program counts as an error.
 */
#include "System/Linux/DesktopWallpaper.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "Strings/StringUtils.h"
#include "System/Linux/SystemUtilities.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZAV::System {

namespace {

constexpr const char* kCurrentDesktopVariable = "XDG_CURRENT_DESKTOP";
constexpr const char* kSettingsProgram = "gsettings";
constexpr const char* kBackgroundSchema = "org.gnome.desktop.background";
// GNOME shows the second one while the dark style is on; older versions lack the key and refuse
// it, which leaves the first in force.
constexpr std::array<const char*, 2> kPictureKeys = {"picture-uri", "picture-uri-dark"};
// Desktops whose background is GNOME's setting. "GNOME" also covers its classic and flashback
// sessions, which name themselves "GNOME-Classic" and "GNOME-Flashback".
constexpr std::array<std::string_view, 3> kGnomeLikeDesktops = {"gnome", "unity", "budgie"};

ProgramStarter& Starter()
{
    static CNeverDestroyed<ProgramStarter> starter;
    return *starter;
}

int Start(const std::vector<std::string>& arguments)
{
    const ProgramStarter& starter = Starter();
    // An empty std::function tests false, so the default starter is StartProgram.
    return starter ? starter(arguments) : StartProgram(arguments);
}

bool IsGnomeLikeName(std::string_view name)
{
    const std::string lower = ToLowerCopy(std::string(name));
    for (const std::string_view desktop : kGnomeLikeDesktops) {
        // Matches whole names, or a "gnome-" prefix for GNOME only: "GNOME-Classic" becomes
        // "gnome-classic" and matches, while "gnomex" does not.
        if (lower == desktop || (desktop == "gnome" && lower.rfind("gnome-", 0) == 0))
            return true;
    }
    return false;
}

bool IsUnreservedInUri(unsigned char c)
{
    return std::isalnum(c) || std::strchr("-._~/", c) != nullptr;
}

} // namespace

ProgramStarter SetWallpaperProgramStarter(ProgramStarter starter)
{
    // Hands back the previous starter so a test can restore it afterwards.
    ProgramStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    return previous;
}

bool IsGnomeLikeDesktop(std::string_view currentDesktop)
{
    std::size_t start = 0;
    // Using <= lets the last name be checked even when empty; a missing ":" gives npos, clamped to
    // the size. For "ubuntu:GNOME", "ubuntu" (0 to 6) fails, then start 7 gives "GNOME", which
    // matches.
    while (start <= currentDesktop.size()) {
        const std::size_t end = std::min(currentDesktop.find(':', start), currentDesktop.size());
        if (IsGnomeLikeName(currentDesktop.substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

std::string FileUri(const boost::filesystem::path& absolutePath)
{
    std::string uri = "file://";
    // Works byte by byte, so each byte of a multibyte UTF-8 character is escaped on its own; a
    // space becomes "%20".
    for (const char c : absolutePath.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreservedInUri(byte)) {
            uri += c;
            continue;
        }
        char escaped[4];
        // The byte is 0 to 255, so it always gives "%" and two hex digits, and four chars leave
        // room for the terminator.
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        uri += escaped;
    }
    return uri;
}

bool SetDesktopWallpaper(const boost::filesystem::path& picture)
{
    const char* desktop = std::getenv(kCurrentDesktopVariable);
    // An unset or empty variable becomes "unknown", which matches no desktop, so the warning names
    // it.
    const std::string desktopName = desktop != nullptr && *desktop != '\0' ? desktop : "unknown";
    if (!IsGnomeLikeDesktop(desktopName)) {
        CLog::GetInstance().Warning("Desktop wallpaper not set: the desktop " + desktopName +
                                    " is not supported.");
        return false;
    }
    // lexically_normal drops "." and ".." parts before encoding, without touching the file system.
    const std::string uri = FileUri(boost::filesystem::absolute(picture).lexically_normal());
    for (const char* key : kPictureKeys) {
        const int error = Start({kSettingsProgram, "set", kBackgroundSchema, key, uri});
        // Stops at the first key whose program cannot start; a program that starts but refuses the
        // key is not an error here.
        if (error != 0) {
            CLog::GetInstance().Error(std::string("Desktop wallpaper not set: ") + kSettingsProgram +
                                      " cannot start: " + std::strerror(error));
            return false;
        }
    }
    return true;
}

} // namespace ZAV::System
