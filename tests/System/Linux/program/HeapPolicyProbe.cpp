// The heap policy under the C library's own allocator, which a sanitizer build's test programs do
// not have: after FixOwnPagesThreshold, for each block size given (in bytes, in order), whether a
// block of that size, held, has pages of its own. One line each, "<bytes> own" or
// "<bytes> shared"; exit code 1 when the allocator refused the policy.
#include "System/Linux/HeapPolicy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

// Counted among the mapped blocks while it is held.
bool HasOwnPages(std::size_t size)
{
    const std::size_t before = mallinfo2().hblks;
    char* volatile block = static_cast<char*>(std::malloc(size));
    std::memset(block, 1, size);
    const bool own = mallinfo2().hblks > before;
    std::free(block);
    return own;
}

} // namespace

int main(int argc, char** argv)
{
    if (!ZAV::System::FixOwnPagesThreshold())
        return 1;
    for (int i = 1; i < argc; ++i) {
        const std::size_t size = std::strtoull(argv[i], nullptr, 10);
        std::printf("%zu %s\n", size, HasOwnPages(size) ? "own" : "shared");
    }
    return 0;
}
