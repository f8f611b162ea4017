#pragma once

namespace ZAV {

// The project's version, with the sources' "git describe" when built from a checkout:
// "1.0.0 (v1.0.0-3-g1a2b3c4)".
const char* BuildVersion();
// The day the sources are from, "YYYY-MM-DD" (see cmake/BuildVersion.cmake).
const char* BuildDate();

} // namespace ZAV
