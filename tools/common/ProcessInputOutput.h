#pragma once

// The bytes this process has read and written through system calls so far, from its own I/O
// counts: what the log tests and benchmark measure a start's reading and writing by. Header only,
// so that a test and a benchmark program take it without a library of their own.

#include <cstdint>
#include <fstream>
#include <string>

namespace ZAV::Tools {

struct SInputOutput {
    std::uint64_t read = 0;
    std::uint64_t written = 0;
};

inline SInputOutput ProcessInputOutput()
{
    std::ifstream io("/proc/self/io");
    SInputOutput counted;
    for (std::string key; io >> key;) {
        std::uint64_t value = 0;
        io >> value;
        if (key == "rchar:")
            counted.read = value;
        else if (key == "wchar:")
            counted.written = value;
    }
    return counted;
}

} // namespace ZAV::Tools
