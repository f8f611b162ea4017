#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace ZAV::Test {

// The demo's storage folder below the data home: its config.json names the studio and the
// application folders, and the edition is "PE".
constexpr const char* kDemoStorage = "ZAV Engine/ZAV Demo/PE";
// Windowed at the virtual size, and information lines logged: the scripts write theirs.
constexpr const char* kDemoWindowSettings =
    R"({ "Layout": { "Width": 1366, "Height": 768, "Fullscreen": 0 }, "Configuration": { "LogLevel": 3 } })";

// The environment of the demo started by a test: its homes in the test's folder, no message
// boxes, no sound device, the test's own X display.
inline std::vector<std::string> DemoEnvironment(const boost::filesystem::path& home, const std::string& display)
{
    std::vector<std::string> environment = {
        "HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
        "XDG_STATE_HOME=" + (home / "state").string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
        "ZAV_NONINTERACTIVE=1", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
        "DISPLAY=" + display};
#if defined(__SANITIZE_ADDRESS__)
    // At its exit the program closes SDL's video, which unloads the GL and X libraries before the
    // leak check runs: their own allocations then come from no known module, no suppression can
    // name them, and the check would turn a clean exit into exit code 1 (as the end-to-end
    // tests' programs, the program's leaks are checked by the engine's own tests).
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") + ":detect_leaks=0");
#endif
    return environment;
}

} // namespace ZAV::Test
