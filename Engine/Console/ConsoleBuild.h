#pragma once

namespace ZAV {

// Whether this program was built with the developer console (the CMake option
// ZAV_DEVELOPER_CONSOLE, on for the demo game's builds). A shipped game is built without it: it
// is a publisher build, whose console stays locked.
bool IsDeveloperConsoleBuild();

} // namespace ZAV
