#pragma once

namespace ZAV::Test {

// Lets the allocator hand out again the blocks freed so far. Under AddressSanitizer a freed block
// waits in a quarantine of hundreds of megabytes before it is used again, so a test that needs
// an object made where a destroyed one was (an owner at the address of a gone one) empties it
// first; elsewhere freed blocks are used again anyway, and this does nothing.
void RecycleFreedMemory();

} // namespace ZAV::Test
