#pragma once

#include <boost/filesystem/path.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The desktop wallpaper. Linux has no one desktop interface for it: desktops that take their
// background from GNOME's settings are told through "gsettings"; others are not supported.
namespace ZAV::System {

// Starts a program with an argument vector, the program's name first; 0, or the error number
// when it could not start. The default is StartProgram; tests record instead.
using ProgramStarter = std::function<int(const std::vector<std::string>& arguments)>;
// Installs the starter the wallpaper uses (an empty one: StartProgram); returns the one before.
ProgramStarter SetWallpaperProgramStarter(ProgramStarter starter);

// True when one of the desktop names of XDG_CURRENT_DESKTOP (":" separated) is a desktop that
// reads GNOME's background settings.
bool IsGnomeLikeDesktop(std::string_view currentDesktop);
// "file://" and the absolute path, percent-encoded where a URI needs it.
std::string FileUri(const boost::filesystem::path& absolutePath);

// Makes the picture, a file the engine wrote, the desktop wallpaper of light and dark styles.
// False, with a log line, when the desktop is not supported or the setter cannot start.
bool SetDesktopWallpaper(const boost::filesystem::path& picture);

} // namespace ZAV::System
