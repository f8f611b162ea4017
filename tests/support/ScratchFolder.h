#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace ZAV::Test {

// A private temporary folder for one test, removed with everything in it at the end.
class CScratchFolder {
public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const boost::filesystem::path& Path() const { return path_; }
    boost::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes the bytes to name (below the folder, parents created) and returns the full path.
    boost::filesystem::path WriteFile(const std::string& name, const std::string& content) const;
    std::string ReadFile(const std::string& name) const;

private:
    boost::filesystem::path path_;
};

} // namespace ZAV::Test
