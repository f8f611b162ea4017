#pragma once

#include <cstddef>

namespace ZAV::Test {

// The threads the process has now, as the system lists them: a thread that ended is gone from
// the count once it has been joined.
std::size_t ProcessThreadCount();

} // namespace ZAV::Test
