#include "System/Linux/HeapPolicy.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

using ZAV::System::kOwnPagesBlockBytes;

// The library's default raises the threshold to the largest such block freed: the same large
// block asked for again would then come from the main heap, and the heap's holes grow. Probed in
// a program of its own over the C library's allocator, which the sanitizers replace in the test
// programs of their build.
TEST(HeapPolicy, LargeBlocksKeepPagesOfTheirOwnAfterALargerOneWasFreed)
{
    const std::size_t sizes[] = {8 * kOwnPagesBlockBytes, kOwnPagesBlockBytes + kOwnPagesBlockBytes / 2,
                                 kOwnPagesBlockBytes, kOwnPagesBlockBytes / 4};
    std::string command = std::string("'") + ZAV_TEST_HEAP_POLICY_PROBE + "'";
    std::string expected;
    for (const std::size_t size : sizes) {
        command += " " + std::to_string(size);
        expected += std::to_string(size) + (size >= kOwnPagesBlockBytes ? " own\n" : " shared\n");
    }
    const ZAV::Test::CTempFolder folder;
    const int status = std::system((command + " >'" + (folder / "out.txt").string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the allocator refused the policy";
    EXPECT_EQ(folder.Read("out.txt"), expected);
}

} // namespace
