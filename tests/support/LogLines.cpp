/*
 * Makes logged text comparable line by line: marker lines are dropped, a leading time of day is
 * cut off, and error lines are counted on the result.
 */
#include "support/LogLines.h"

#include "Helpers/Log.h"

#include <regex>
#include <sstream>

namespace ZAV::Test {

std::vector<std::string> LogLines(const std::string& text)
{
    // Only a leading "HH:MM:SS: " is removed, so "12:00:01: Error: x" becomes "Error: x".
    static const std::regex timeOfDay("^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]: ");
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line == CLog::kRecordMarker)
            continue;
        lines.push_back(std::regex_replace(line, timeOfDay, "", std::regex_constants::format_first_only));
    }
    return lines;
}

std::size_t ErrorLineCount(const std::string& text)
{
    std::size_t count = 0;
    for (const std::string& line : LogLines(text))
        count += line.find("Error:") != std::string::npos;
    return count;
}

} // namespace ZAV::Test
