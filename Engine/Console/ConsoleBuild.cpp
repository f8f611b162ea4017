/*
 * Reports the compile-time console switch; left undefined, it is off.
 */
#include "Engine/Console/ConsoleBuild.h"

#ifndef ZAV_DEVELOPER_CONSOLE
#define ZAV_DEVELOPER_CONSOLE 0
#endif

namespace ZAV {

bool IsDeveloperConsoleBuild()
{
    return ZAV_DEVELOPER_CONSOLE != 0;
}

} // namespace ZAV
