#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace ZAV {

// What the watcher packs when the process crashes.
struct SCrashReportJob {
    boost::filesystem::path reportPath;
    std::string applicationName;
    // The private folder holding the files the crash handler writes; the watcher removes it as soon
    // as it has them open.
    boost::filesystem::path workFolder;
    boost::filesystem::path infoFile;
    boost::filesystem::path memoryMapFile;
    boost::filesystem::path logFile;
};

// Forks the helper process that packs the report archive once the crash handler asks for it;
// a crashing process cannot safely allocate, write a zip or even rely on its own heap. The
// helper ends when the process closes its end of the socket; the signals that ask the process
// group to end (SIGINT, SIGQUIT, SIGHUP, SIGTERM) are the process's to answer, and the helper
// ignores them. Returns that end, or -1.
int StartCrashReportWatcher(const SCrashReportJob& job);

// Tells the watcher which log file to pack; a no-op without a watcher.
void SendCrashReportLogFile(int watcherSocket, const boost::filesystem::path& logFile);

} // namespace ZAV
