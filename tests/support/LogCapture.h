#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV::Testing {

// Opens the engine's log on a fresh temporary file for the life of the object, so a test can
// read back exactly the lines it caused.
class CLogCapture {
public:
    CLogCapture();
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // The record's lines after the record marker, each without its time of day.
    std::vector<std::string> Lines() const;
    // The same lines joined with line feeds, for searching multi-line reports.
    std::string Text() const;
    const boost::filesystem::path& Path() const { return path_; }

private:
    boost::filesystem::path folder_;
    boost::filesystem::path path_;
};

// Reads a log file written by another process and strips the time of day of every line.
std::vector<std::string> ReadLogLines(const boost::filesystem::path& path);

} // namespace ZAV::Testing
