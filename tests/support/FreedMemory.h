#pragma once

#include <cstddef>

namespace ZAV::Test {

// Lets the allocator hand out again the blocks freed so far. Under AddressSanitizer a freed block
// waits in a quarantine of hundreds of megabytes before it is used again, so a test that needs
// an object made where a destroyed one was (an owner at the address of a gone one) empties it
// first; elsewhere freed blocks are used again anyway, and this does nothing.
void RecycleFreedMemory();

// The bytes the process's allocations hold now, as its allocator counts them (a block in the
// sanitizer's quarantine counts as freed): a test sees whether large blocks went, within the
// allocator's own small traffic.
std::size_t HeapBytesInUse();

} // namespace ZAV::Test
