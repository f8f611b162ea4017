#include "System/Linux/HeapPolicy.h"

#include <malloc.h>

namespace ZAV::System {

bool FixOwnPagesThreshold()
{
    // Setting it also stops the library from raising it (and the trim threshold with it).
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesBlockBytes)) == 1 &&
           mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptHeapTopBytes)) == 1;
}

} // namespace ZAV::System
