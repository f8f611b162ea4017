#include "support/FreedMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZAV_TEST_FREED_MEMORY_QUARANTINED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAV_TEST_FREED_MEMORY_QUARANTINED 1
#endif
#endif

#ifdef ZAV_TEST_FREED_MEMORY_QUARANTINED
// The sanitizer runtime's own call; GCC 12 ships no header that declares it.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace ZAV::Test {

void RecycleFreedMemory()
{
#ifdef ZAV_TEST_FREED_MEMORY_QUARANTINED
    __sanitizer_purge_allocator();
#endif
}

} // namespace ZAV::Test
