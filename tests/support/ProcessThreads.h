#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ZAV::Test {

// The threads the process has now, as the system lists them: a thread that ended is gone from
// the count once it has been joined.
std::size_t ProcessThreadCount();

// The names the threads have now (the program's own name where a thread set none).
std::vector<std::string> ProcessThreadNames();

} // namespace ZAV::Test
