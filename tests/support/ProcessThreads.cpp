#include "support/ProcessThreads.h"

#include <boost/filesystem/operations.hpp>

namespace ZAV::Test {

std::size_t ProcessThreadCount()
{
    std::size_t count = 0;
    for (boost::filesystem::directory_iterator it("/proc/self/task"), end; it != end; ++it)
        ++count;
    return count;
}

} // namespace ZAV::Test
