#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace ZAV {

// Reports 0 to 5 are kept: report 0 is the one the next crash writes, report 5 the oldest.
constexpr int kKeptCrashReports = 6;

// Sets crash reporting up for the process: a crash (a fatal signal or a call of the terminate
// handler) leaves "CrashReport_0.zip" in the storage folder, holding the signal, a backtrace, the
// memory map and the current log. Reports of earlier crashes move up by one number first. Only
// the first call in a process does anything. It forks the helper that packs reports, so it
// belongs early in start-up, before the process starts threads of its own.
void SetupCrashReporter(const boost::filesystem::path& storageFolder, const std::string& applicationName);

// The log that a crash report carries. Until the engine names one, the storage folder's "Log.log".
void SetCrashReportLogFile(const boost::filesystem::path& logFile);

// "prefix" + n + ".zip" for report n.
std::string GetCrashReportPath(const std::string& prefix, int number);

// When report 0 exists, moves reports 4, 3, 2, 1 and 0 (those that exist) up by one number,
// replacing the oldest; a move that fails is logged and the others go on. When report 0 does
// not exist nothing moves.
void RotateCrashReports(const std::string& prefix);

} // namespace ZAV
