#pragma once

#include <cstddef>

namespace ZAV::System {

// Blocks at least this large get pages of their own, given back to the system when freed.
constexpr std::size_t kOwnPagesBlockBytes = 1024 * 1024;
// Free memory at the top of the main heap is given back to the system beyond this much only.
constexpr std::size_t kKeptHeapTopBytes = 16 * kOwnPagesBlockBytes;

// Fixes the C library's threshold for blocks with pages of their own at kOwnPagesBlockBytes.
// By default the threshold rises to the largest such block freed so far: after the start-up has
// freed its decoded pictures, every later block up to their size shares the main heap with
// small long-lived objects, and the heap's free holes grow with each burst of short-lived work
// (a language switch put every text up again and saved the profile: 150 kB more resident memory
// a switch while the live heap stayed the same). The heap's top is kept up to kKeptHeapTopBytes:
// Mesa's software renderer allocates and frees blocks below the threshold at every draw, and
// with the library's 128 kB the heap grew and shrank each time, every page faulted in anew
// (10,000 sprites drew at a tenth of their frame rate). False when the allocator refuses it.
bool FixOwnPagesThreshold();

} // namespace ZAV::System
