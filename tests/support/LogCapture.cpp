#include "support/LogCapture.h"

#include "Helpers/Log.h"

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <regex>

namespace ZAV::Testing {

CLogCapture::CLogCapture()
    : folder_(boost::filesystem::temp_directory_path() /
              boost::filesystem::unique_path("zav-log-%%%%-%%%%-%%%%")),
      path_(folder_ / "Test.log") {
    boost::filesystem::create_directories(folder_);
    CLog::GetInstance().Open(path_);
}

CLogCapture::~CLogCapture() {
    CLog::GetInstance().Close();
    boost::system::error_code ignored;
    boost::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> CLogCapture::Lines() const {
    return ReadLogLines(path_);
}

std::string CLogCapture::Text() const {
    std::string text;
    for (const std::string& line : Lines())
        text += line + "\n";
    return text;
}

std::vector<std::string> ReadLogLines(const boost::filesystem::path& path) {
    static const std::regex timeOfDay("^\\d\\d:\\d\\d:\\d\\d: ");
    std::ifstream in(path.string(), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line == CLog::kRecordMarker)
            continue;
        lines.push_back(std::regex_replace(line, timeOfDay, "", std::regex_constants::format_first_only));
    }
    return lines;
}

} // namespace ZAV::Testing
