#pragma once

#include <cstdint>

namespace ZAV {

// The most of the log file that opening keeps, cut at a line start, however few records that
// holds: a start reads no more than this and one search window, and writes no more than this,
// whatever the file has grown to.
constexpr std::uint64_t kLogMaxKeptBytes = 4 * 1024 * 1024;

} // namespace ZAV
