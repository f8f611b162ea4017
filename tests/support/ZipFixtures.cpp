#include "support/ZipFixtures.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

namespace ZAV::Test {

boost::filesystem::path MakeZip(const boost::filesystem::path& path, const std::vector<SZipEntry>& entries,
                                bool stored)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const SZipEntry& entry : entries) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        if (!entry.content.empty()) {
            EXPECT_EQ(zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())),
                      ZIP_OK);
        }
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

namespace {

constexpr uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr uint16_t kZip64Version = 45;
constexpr uint16_t kMadeOnUnix = 3 << 8 | 30;

void Put(std::string& bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i));
}

} // namespace

std::string CraftZip(const SCraftedEntry& entry)
{
    const uint64_t packed = entry.stored.size();
    std::string localExtra;
    std::string centralExtra;
    if (entry.zip64Size) {
        Put(localExtra, 0x0001, 2);
        Put(localExtra, 16, 2);
        Put(localExtra, entry.size, 8);
        Put(localExtra, packed, 8);
        Put(centralExtra, 0x0001, 2);
        Put(centralExtra, 8, 2);
        Put(centralExtra, entry.size, 8);
    }
    const auto common = [&](std::string& bytes) {
        Put(bytes, kZip64Version, 2); // needed to extract
        Put(bytes, 0, 2);             // flags
        Put(bytes, entry.method, 2);
        Put(bytes, 0, 4); // time and date
        Put(bytes, entry.crc, 4);
    };
    std::string zip;
    Put(zip, 0x04034b50, 4);
    common(zip);
    Put(zip, entry.zip64Size ? kZip64Marker : packed, 4);
    Put(zip, entry.zip64Size ? kZip64Marker : entry.size, 4);
    Put(zip, entry.name.size(), 2);
    Put(zip, localExtra.size(), 2);
    zip += entry.name + localExtra + entry.stored;

    const uint64_t directoryStart = zip.size();
    Put(zip, 0x02014b50, 4);
    Put(zip, kMadeOnUnix, 2);
    common(zip);
    Put(zip, packed, 4);
    Put(zip, entry.zip64Size ? kZip64Marker : entry.size, 4);
    Put(zip, entry.name.size(), 2);
    Put(zip, centralExtra.size(), 2);
    Put(zip, 0, 2 + 2 + 2);      // comment length, disk, internal attributes
    Put(zip, 0100644u << 16, 4); // external attributes: a regular file
    Put(zip, 0, 4);              // the local header's offset
    zip += entry.name + centralExtra;
    const uint64_t directorySize = zip.size() - directoryStart;

    Put(zip, 0x06054b50, 4);
    Put(zip, 0, 2 + 2); // this disk, the directory's disk
    Put(zip, 1, 2);
    Put(zip, 1, 2);
    Put(zip, directorySize, 4);
    Put(zip, directoryStart, 4);
    Put(zip, 0, 2); // comment length
    return zip;
}

std::string RawDeflated(const std::string& content)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string deflated(deflateBound(&stream, content.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = static_cast<uInt>(deflated.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    deflated.resize(stream.total_out);
    deflateEnd(&stream);
    return deflated;
}

} // namespace ZAV::Test
