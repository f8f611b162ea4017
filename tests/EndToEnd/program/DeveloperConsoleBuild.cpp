// The program as the developers build it: linked before the engine's library, this answer
// stands in for the build switch, so one build tests both programs.
#include "Engine/Console/ConsoleBuild.h"

namespace ZAV {

bool IsDeveloperConsoleBuild()
{
    return true;
}

} // namespace ZAV
