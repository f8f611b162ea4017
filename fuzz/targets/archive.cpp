// Reading a ZIP archive as the export reads it, in memory: the directory walked whole, then every
// entry the export would unpack read to its end (the reader gives no more than its stated size and
// one byte) with its size and CRC-32 counted. Unlike the export, which refuses an archive at its
// first bad name, every entry is read, so each reaches the reader. Nothing touches the disk; the
// unpacking onto disk, many times slower per input, has its own target, archive_export.
#include "src/ZipArchive.h"
#include "src/ZipEntryInfo.h"
#include "src/ZipEntryReader.h"
#include "support/FuzzMemoryFile.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// As the export's: a longer name is cut short by minizip, and the export refuses it.
constexpr size_t kMaxEntryName = 2048;
constexpr size_t kChunk = 64 * 1024;

struct SEntry {
    unz64_file_pos position{};
    unz_file_info64 info{};
    bool folder = false;
};

// The whole directory, read before any entry as the export does; false when it is damaged.
bool ReadDirectory(const ZAV::CZipArchive& zip, std::vector<SEntry>& entries)
{
    std::array<char, kMaxEntryName> name{};
    int status = zip.GoToFirstEntry();
    for (; status == UNZ_OK; status = zip.GoToNextEntry()) {
        SEntry entry;
        if (ZAV::GetCurrentZipEntryInfo(zip.Zip(), entry.info, name.data(), name.size()) != UNZ_OK ||
            unzGetFilePos64(zip.Zip(), &entry.position) != UNZ_OK) {
            return false;
        }
        const size_t length = std::min<size_t>(entry.info.size_filename, name.size());
        entry.folder = length > 0 && (name[length - 1] == '/' || name[length - 1] == '\\');
        entries.push_back(entry);
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

// What the export unpacks: files, neither encrypted nor refused for their method or size.
bool Unpacked(const SEntry& entry)
{
    return !entry.folder && (entry.info.flag & ZAV::kZipEncryptedFlag) == 0 &&
           ZAV::ZipEntryRefusal(entry.info).empty();
}

void ReadEntry(const ZAV::CZipArchive& zip, const SEntry& entry)
{
    static std::vector<uint8_t> chunk(kChunk);
    uint64_t dataStart = 0;
    if (unzGoToFilePos64(zip.Zip(), &entry.position) != UNZ_OK ||
        !zip.CurrentEntryDataStart(entry.info.compressed_size, dataStart)) {
        return;
    }
    ZAV::CZipEntryReader reader([&](uint64_t at, void* data,
                                    uint64_t size) { return zip.ReadAt(dataStart + at, data, size); },
                                entry.info.compressed_size, entry.info.compression_method == ZAV::kZipDeflated,
                                entry.info.uncompressed_size);
    while (!reader.Longer() && reader.Read(chunk.data(), chunk.size()) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZAV::CZipArchive zip(ZAV::Fuzz::MemoryFile(data, size));
    std::vector<SEntry> entries;
    if (!zip.IsOpen() || !ReadDirectory(zip, entries)) {
        return 0;
    }
    for (const SEntry& entry : entries) {
        if (Unpacked(entry)) {
            ReadEntry(zip, entry);
        }
    }
    return 0;
}
