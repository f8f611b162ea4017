#include "support/FreedMemory.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZAV_TEST_FREED_MEMORY_QUARANTINED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAV_TEST_FREED_MEMORY_QUARANTINED 1
#endif
#endif

// The sanitizers replace the C library's allocator, and its figures with it.
#if defined(ZAV_TEST_FREED_MEMORY_QUARANTINED) || defined(__SANITIZE_THREAD__)
#define ZAV_TEST_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZAV_TEST_SANITIZER_ALLOCATOR 1
#endif
#endif

// The sanitizer runtime's own calls; GCC 12 ships no header that declares them.
#ifdef ZAV_TEST_FREED_MEMORY_QUARANTINED
extern "C" void __sanitizer_purge_allocator();
#endif
#ifdef ZAV_TEST_SANITIZER_ALLOCATOR
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace ZAV::Test {

void RecycleFreedMemory()
{
#ifdef ZAV_TEST_FREED_MEMORY_QUARANTINED
    __sanitizer_purge_allocator();
#endif
}

std::size_t HeapBytesInUse()
{
#ifdef ZAV_TEST_SANITIZER_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped of their own, beside the heap's arena.
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace ZAV::Test
