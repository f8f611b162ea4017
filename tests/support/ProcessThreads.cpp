/*
 * Counts and names the process's threads by listing the Linux per-process task folder, which has
 * one subfolder per thread.
 */
#include "support/ProcessThreads.h"

#include <boost/filesystem/operations.hpp>

#include <fstream>

namespace ZAV::Test {

namespace {

constexpr const char* kThreadsFolder = "/proc/self/task";

} // namespace

std::size_t ProcessThreadCount()
{
    std::size_t count = 0;
    // This uses the throwing form of the iterator, so an unreadable folder raises a filesystem
    // error instead of giving 0.
    for (boost::filesystem::directory_iterator it(kThreadsFolder), end; it != end; ++it)
        ++count;
    return count;
}

std::vector<std::string> ProcessThreadNames()
{
    std::vector<std::string> names;
    boost::system::error_code error;
    // On an error, the loop stops and returns the names gathered so far. A thread whose comm file
    // gives no line is skipped.
    for (boost::filesystem::directory_iterator it(kThreadsFolder, error), end; !error && it != end;
         it.increment(error)) {
        std::ifstream comm((it->path() / "comm").string());
        std::string name;
        if (std::getline(comm, name))
            names.push_back(name);
    }
    return names;
}

} // namespace ZAV::Test
