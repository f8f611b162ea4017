// A stand-in for a system library that keeps an allocation for its whole life and is closed
// before the test program ends, as the graphics driver is with the window's video. Built as such
// a library is: without the sanitizers, line tables or frame pointers, so the leak check's quick
// unwinder records the allocator and this library's frame and little else.
#include <cstdlib>

namespace {

// Only for the moment of the call: the block is lost, as the driver's is, not kept reachable
// from this library's data.
void* volatile lastBlock = nullptr;

} // namespace

extern "C" void ZavTestKeepBlock()
{
    lastBlock = std::realloc(nullptr, 128);
    lastBlock = nullptr;
}
