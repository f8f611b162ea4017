/*
 * Creates a uniquely named folder under the system temporary folder with mkdtemp, writes and reads
 * files relative to it, and removes the whole tree on destruction.
 */
#include "support/ScratchFolder.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ZAV::Test {

CScratchFolder::CScratchFolder() {
    // mkdtemp replaces the six trailing X characters in place, so the string must be mutable. Its
    // contents then become the path.
    std::string pattern = (boost::filesystem::temp_directory_path() / "zav-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
}

CScratchFolder::~CScratchFolder() {
    boost::system::error_code ignored;
    // Uses the error-code form, so the destructor does not throw. Anything that cannot be removed
    // stays behind.
    boost::filesystem::remove_all(path_, ignored);
}

boost::filesystem::path CScratchFolder::WriteFile(const std::string& name, const std::string& content) const {
    const boost::filesystem::path file = path_ / name;
    // A name such as "a/b.txt" creates "a" first. create_directories throws if it fails.
    boost::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the bytes exact, and trunc replaces any earlier content.
    std::ofstream stream(file.string(), std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    return file;
}

std::string CScratchFolder::ReadFile(const std::string& name) const {
    std::ifstream stream((path_ / name).string(), std::ios::binary);
    // A missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace ZAV::Test
