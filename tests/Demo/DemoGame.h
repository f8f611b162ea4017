#pragma once

#include <boost/filesystem/path.hpp>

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
    return {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_STATE_HOME=" + (home / "state").string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
            "ZAV_NONINTERACTIVE=1", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
            "DISPLAY=" + display};
}

} // namespace ZAV::Test
