#include "Engine/BuildVersion.h"

// The build defines both; a build without them (another build system) still says something true.
#ifndef ZAV_BUILD_VERSION
#define ZAV_BUILD_VERSION "unknown version"
#endif
#ifndef ZAV_BUILD_DATE
#define ZAV_BUILD_DATE __DATE__
#endif

namespace ZAV {

const char* BuildVersion()
{
    return ZAV_BUILD_VERSION;
}

const char* BuildDate()
{
    return ZAV_BUILD_DATE;
}

} // namespace ZAV
