#include "src/ArchiveHelpers.h"

#include "Helpers/Log.h"
#include "src/FileSystem.h"

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/fstream.hpp>

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <vector>

namespace ZAV {

namespace {

constexpr std::string_view kModule = "..\\..\\src\\ArchiveHelpers";
constexpr std::size_t kMaxEntryName = 2048;
constexpr std::size_t kCopyChunk = 64 * 1024;

struct SArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using ArchiveHandle = std::unique_ptr<void, SArchiveCloser>;

// Closes the entry that is open; the close also checks the CRC of an entry read to its end.
class CEntryHolder {
public:
    explicit CEntryHolder(unzFile archive) : archive_(archive) {}
    ~CEntryHolder() {
        if (archive_ != nullptr) {
            unzCloseCurrentFile(archive_);
        }
    }
    CEntryHolder(const CEntryHolder&) = delete;
    CEntryHolder& operator=(const CEntryHolder&) = delete;
    bool Close() {
        const int status = unzCloseCurrentFile(archive_);
        archive_ = nullptr;
        return status == UNZ_OK;
    }

private:
    unzFile archive_;
};

// Archives made on Windows may separate folders with "\".
std::string GenericName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool StaysBelowDestination(const std::string& name) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// An entry's folder may clash with a file an earlier entry wrote: that is a bad archive, reported
// as the engine's exception rather than the file system's.
void CreateEntryFolder(const std::string& entryName, const FS::Path& folder) {
    try {
        FS::CreateDirectories(folder);
    } catch (const boost::filesystem::filesystem_error& error) {
        ThrowLocated(kModule, entryName + " - can't create folder " + FS::ToString(folder) + ": " +
                                  error.code().message());
    }
}

void WriteEntry(unzFile archive, const std::string& entryName, const FS::Path& target) {
    boost::filesystem::ofstream out(target, std::ios::out | std::ios::binary | std::ios::trunc);
    FS::ForgetCachedListing(target);
    if (!out.is_open()) {
        ThrowLocated(kModule, "Error. Can't open file for writing " + FS::ToString(target));
    }
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        const int read = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(kCopyChunk));
        if (read < 0) {
            ThrowLocated(kModule, entryName + " - can't read archived file.");
        }
        if (read == 0) {
            break;
        }
        out.write(chunk.data(), read);
    }
    out.close();
    if (!out) {
        ThrowLocated(kModule, "Error. Can't write file " + FS::ToString(target));
    }
}

} // namespace

void ExtractArchive(const boost::filesystem::path& archive,
                    const boost::filesystem::path& destination, bool nameAfterArchive) {
    const ArchiveHandle zip(unzOpen64(FS::ToDiskPath(archive).c_str()));
    if (!zip) {
        ThrowLocated(kModule, FS::ToString(archive) + " - can't open archive.");
    }
    if (!destination.empty()) {
        FS::CreateDirectories(destination);
    }
    const FS::Path folder = FS::ToDiskPath(destination);
    const std::string archiveStem = FS::ToString(FS::GetStem(archive));

    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK;
         status = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        std::array<char, kMaxEntryName> rawName{};
        if (unzGetCurrentFileInfo64(zip.get(), &info, rawName.data(), rawName.size(), nullptr, 0,
                                    nullptr, 0) != UNZ_OK) {
            ThrowLocated(kModule, FS::ToString(archive) + " - can't open archive.");
        }
        const std::string entryName(rawName.data());
        const std::string name = GenericName(entryName);
        if (!StaysBelowDestination(name)) {
            ThrowLocated(kModule, entryName + " - entry would be written outside " +
                                      FS::ToString(destination) + ".");
        }
        if (unzOpenCurrentFile3(zip.get(), nullptr, nullptr, 0, nullptr) != UNZ_OK) {
            ThrowLocated(kModule, entryName + " - can't extract file.");
        }
        CEntryHolder entry(zip.get());
        if (name.back() == '/') {
            CreateEntryFolder(entryName, folder / name);
            continue;
        }
        const FS::Path target =
            nameAfterArchive ? folder / (archiveStem + FS::ToString(FS::GetExtension(name)))
                             : folder / name;
        if (!target.parent_path().empty()) {
            CreateEntryFolder(entryName, target.parent_path());
        }
        WriteEntry(zip.get(), entryName, target);
        if (!entry.Close()) {
            ThrowLocated(kModule, entryName + " - can't read archived file.");
        }
    }
}

} // namespace ZAV
