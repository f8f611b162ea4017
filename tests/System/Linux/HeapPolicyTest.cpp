#include "System/Linux/HeapPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZAV_TEST_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAV_TEST_OWN_ALLOCATOR 1
#endif
#endif

namespace {

using ZAV::System::kOwnPagesBlockBytes;

// Whether a block of the size, held, has pages of its own (is counted among the mapped blocks).
bool HasOwnPages(std::size_t size)
{
    const std::size_t before = mallinfo2().hblks;
    char* volatile block = static_cast<char*>(std::malloc(size));
    std::memset(block, 1, size);
    const bool own = mallinfo2().hblks > before;
    std::free(block);
    return own;
}

// The library's default raises the threshold to the largest such block freed: the same large
// block asked for again would then come from the main heap, and the heap's holes grow.
TEST(HeapPolicy, LargeBlocksKeepPagesOfTheirOwnAfterALargerOneWasFreed)
{
#ifdef ZAV_TEST_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator has its own policy";
#endif
    ASSERT_TRUE(ZAV::System::FixOwnPagesThreshold());
    EXPECT_TRUE(HasOwnPages(8 * kOwnPagesBlockBytes));
    EXPECT_TRUE(HasOwnPages(kOwnPagesBlockBytes + kOwnPagesBlockBytes / 2));
    EXPECT_TRUE(HasOwnPages(kOwnPagesBlockBytes));
    EXPECT_FALSE(HasOwnPages(kOwnPagesBlockBytes / 4));
}

} // namespace
