/*
 * Creates a uniquely named folder under the system temporary folder with mkdtemp, and gives tests
 * paths, writes, reads and existence checks relative to it; the destructor removes the whole tree.
 */
#include "support/TempFolder.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <stdexcept>
#include <sstream>

namespace ZAV::Test {

namespace fs = boost::filesystem;

CTempFolder::CTempFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string that
    // ends in exactly those six characters.
    std::string pattern = (fs::temp_directory_path() / "zav-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

CTempFolder::~CTempFolder()
{
    boost::system::error_code error;
    // Owner permissions are added back first so that a test that made something read-only does not
    // block remove_all; the error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::owner_all | fs::add_perms, error);
    fs::remove_all(path_, error);
}

fs::path CTempFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    // trunc replaces whatever an earlier Write left in the same file.
    fs::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string CTempFolder::Read(const std::string& relative) const
{
    fs::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool CTempFolder::Has(const std::string& relative) const
{
    return fs::exists(path_ / relative);
}

} // namespace ZAV::Test
