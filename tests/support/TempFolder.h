#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace ZAV::Test {

// A private folder for one test's fixtures, removed with everything in it at the end.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const boost::filesystem::path& Path() const { return path_; }
    boost::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

    // Writes the bytes, creating missing folders; returns the file's path.
    boost::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Has(const std::string& relative) const;

private:
    boost::filesystem::path path_;
};

} // namespace ZAV::Test
