#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZAV::Fuzz {

// The input as a file in memory (memfd), named by a path any reader that takes one opens as a
// regular file: a reader of a path costs the fuzzer no disk write per input. One file per
// process, rewritten by each call; the path stays the same.
std::string MemoryFile(const uint8_t* data, size_t size);

} // namespace ZAV::Fuzz
