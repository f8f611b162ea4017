/*
 * Builds ZIP archives for the reader tests in two ways: MakeZip through minizip's writer, and
 * CraftZip byte by byte, so that zip64 fields, forged offsets and sizes, and the format's limits
 * can be written where no writer puts them. CraftZip writes three parts in order: each local
 * header with its data, then the central directory, then an optional zip64 end record with its
 * locator, then the plain end record. FarPositionArchives and ArchivesOnTheLimits build their test
 * tables from it. FirstZipEntry reads an archive back to locate its first entry, and DamageZip
 * uses that location to corrupt it. RawDeflated supplies the deflated bytes that crafted entries
 * hold.
 */
#include "support/ZipFixtures.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace ZAV::Test {

boost::filesystem::path MakeZip(const boost::filesystem::path& path, const std::vector<SZipEntry>& entries,
                                bool stored)
{
    // Each entry gets a zeroed zip_fileinfo (no time, no attributes); method 0 stores it,
    // Z_DEFLATED packs it at zlib's default level.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const SZipEntry& entry : entries) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        // Empty content writes nothing, but the entry is still opened and closed, so folder
        // entries and empty files appear in the archive.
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

// A 32-bit field holding this value means its true value is in the entry's zip64 extra field or
// the zip64 end record.
constexpr uint32_t kZip64Marker = 0xFFFFFFFF;
// 45 is ZIP version 4.5, the one that needs zip64 support.
constexpr uint16_t kZip64Version = 45;
// High byte 3 is the Unix host; low byte 30 is version 3.0.
constexpr uint16_t kMadeOnUnix = 3 << 8 | 30;

// Appends the lowest `count` bytes of `value`, least significant first; higher bytes are dropped.
// For example, Put(b, 0x0102, 2) appends 0x02 then 0x01.
void Put(std::string& bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i));
}

// Reads `count` little-endian bytes starting at `at`. It builds the value from the last byte down;
// at() throws std::out_of_range past the end.
uint64_t Get(const std::string& bytes, std::size_t at, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return value;
}

// Offsets within the headers.
constexpr std::size_t kLocalCrc = 14;
constexpr std::size_t kLocalNameLength = 26;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralCrc = 16;
constexpr std::size_t kCentralStoredSize = 20;
constexpr std::size_t kCentralUnpackedSize = 24;
constexpr std::size_t kCentralNameLength = 28;
// Fixed header sizes, before the variable name and extra fields.
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kEndDirectoryStart = 16;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kLocatorZip64End = 8;
constexpr std::size_t kZip64EndDirectoryStart = 48;

} // namespace

// Twenty bytes: signature, disk of the record, the record's 8-byte offset, and the disk count.
std::string Zip64Locator(uint64_t recordOffset)
{
    std::string locator;
    Put(locator, 0x07064b50, 4);
    Put(locator, 0, 4); // the disk of the zip64 end record
    Put(locator, recordOffset, 8);
    Put(locator, 1, 4); // disks
    return locator;
}

// Method 0 with the content's zlib CRC-32 and its length as the unpacked size; no zip64 flags.
SCraftedEntry StoredEntry(const std::string& name, const std::string& content)
{
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    return {name, content, 0, crc, content.size()};
}

std::string CraftZip(const SCraftedEntry& entry, const SZipLayout& layout)
{
    return CraftZip(std::vector<SCraftedEntry>{entry}, layout);
}

std::string CraftZip(const std::vector<SCraftedEntry>& entries, const SZipLayout& layout)
{
    // The fields that local and central headers share, in the same order: version needed, flags,
    // method, time and date, CRC-32.
    const auto common = [](std::string& bytes, const SCraftedEntry& entry) {
        Put(bytes, kZip64Version, 2); // needed to extract
        Put(bytes, 0, 2);             // flags
        Put(bytes, entry.method, 2);
        Put(bytes, 0, 4); // time and date
        Put(bytes, entry.crc, 4);
    };
    std::string zip;
    std::vector<uint64_t> localHeaders;
    for (const SCraftedEntry& entry : entries) {
        // The file position of each local header, layout.start included, which the directory pass
        // needs.
        localHeaders.push_back(layout.start + zip.size());
        const uint64_t packed = entry.stored.size();
        std::string localExtra;
        // The local zip64 field holds the unpacked size, then the packed size, 16 bytes under
        // header ID 0x0001; both 32-bit fields then carry the marker.
        if (entry.zip64Size) {
            Put(localExtra, 0x0001, 2);
            Put(localExtra, 16, 2);
            Put(localExtra, entry.size, 8);
            Put(localExtra, packed, 8);
        }
        Put(zip, 0x04034b50, 4);
        common(zip, entry);
        Put(zip, entry.zip64Size ? kZip64Marker : packed, 4);
        Put(zip, entry.zip64Size ? kZip64Marker : entry.size, 4);
        Put(zip, entry.name.size(), 2);
        Put(zip, localExtra.size(), 2);
        // No data descriptor follows: the sizes and CRC are all in the header.
        zip += entry.name + localExtra + entry.stored;
    }

    const uint64_t directoryStart = layout.start + zip.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SCraftedEntry& entry = entries[i];
        const uint64_t packed = entry.stored.size();
        // A forged offset applies to every entry and always goes in the zip64 field, even when
        // small. A true offset goes there only from 0xFFFFFFFF up.
        const uint64_t localHeader = layout.localHeaderOffset.value_or(localHeaders[i]);
        const bool zip64Offset = layout.localHeaderOffset || localHeader >= kZip64Marker;
        // The zip64 field holds, in this order, the values whose 32-bit field is the marker.
        std::string zip64Values;
        // zip64StoredSize counts only together with zip64Size.
        if (entry.zip64Size) {
            Put(zip64Values, entry.size, 8);
            if (entry.zip64StoredSize)
                Put(zip64Values, packed, 8);
        }
        if (zip64Offset)
            Put(zip64Values, localHeader, 8);
        std::string centralExtra;
        if (!zip64Values.empty()) {
            Put(centralExtra, 0x0001, 2);
            Put(centralExtra, zip64Values.size(), 2);
            centralExtra += zip64Values;
        }
        Put(zip, 0x02014b50, 4);
        Put(zip, kMadeOnUnix, 2);
        common(zip, entry);
        // With zip64Size alone, the packed size stays in its 32-bit field and only the unpacked
        // one is the marker, the central layout described for Info-ZIP.
        Put(zip, entry.zip64Size && entry.zip64StoredSize ? kZip64Marker : packed, 4);
        Put(zip, entry.zip64Size ? kZip64Marker : entry.size, 4);
        Put(zip, entry.name.size(), 2);
        Put(zip, centralExtra.size(), 2);
        // Six zero bytes: comment length, start disk, internal attributes.
        Put(zip, 0, 2 + 2 + 2);      // comment length, disk, internal attributes
        // Octal 0100644 in the upper 16 bits: a Unix regular file with mode rw-r--r--.
        Put(zip, 0100644u << 16, 4); // external attributes: a regular file
        Put(zip, zip64Offset ? kZip64Marker : localHeader, 4);
        zip += entry.name + centralExtra;
    }
    // The byte count the directory loop appended.
    const uint64_t directorySize = layout.start + zip.size() - directoryStart;

    // A directory start too large for 32 bits forces the zip64 end record even when the layout
    // does not ask for it.
    const bool zip64End = layout.zip64End || directoryStart >= kZip64Marker;
    if (zip64End) {
        const uint64_t record = layout.start + zip.size();
        Put(zip, 0x06064b50, 4);
        // 44 is the record's 56 bytes less the signature and this field.
        Put(zip, 44, 8); // the record's size after this field
        Put(zip, kMadeOnUnix, 2);
        Put(zip, kZip64Version, 2);
        Put(zip, 0, 4 + 4); // this disk, the directory's disk
        // Entries on this disk, then entries in total.
        Put(zip, entries.size(), 8);
        Put(zip, entries.size(), 8);
        // Forged directory values reach only the zip64 record; the plain end record then holds
        // markers.
        Put(zip, layout.directorySize.value_or(directorySize), 8);
        Put(zip, layout.directoryOffset.value_or(directoryStart), 8);
        // By default the locator points at the record just written.
        zip += Zip64Locator(layout.locatorOffset.value_or(record));
    }
    // The plain count is capped at 0xFFFF: with 65,536 entries it says 0xFFFF, and only the zip64
    // record holds the true count.
    const uint64_t plainCount = std::min<uint64_t>(entries.size(), 0xFFFF);
    Put(zip, 0x06054b50, 4);
    Put(zip, 0, 2 + 2); // this disk, the directory's disk
    Put(zip, plainCount, 2);
    Put(zip, plainCount, 2);
    Put(zip, zip64End ? kZip64Marker : directorySize, 4);
    Put(zip, zip64End ? kZip64Marker : directoryStart, 4);
    // Put keeps two bytes, so comments longer than 65,535 bytes get a truncated length.
    Put(zip, layout.comment.size(), 2);
    zip += layout.comment;
    return zip;
}

// All four share one CRC and unpacked size. They differ in the bytes held (the content, or its raw
// deflate stream) and in which sizes go in the zip64 field.
std::vector<SZip64Layout> Zip64Layouts(const std::string& name, const std::string& content)
{
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    const std::string deflated = RawDeflated(content);
    return {{"StoredUnpackedSize", {name, content, 0, crc, content.size(), true, false}},
            {"DeflatedUnpackedSize", {name, deflated, Z_DEFLATED, crc, content.size(), true, false}},
            {"StoredBothSizes", {name, content, 0, crc, content.size(), true, true}},
            {"DeflatedBothSizes", {name, deflated, Z_DEFLATED, crc, content.size(), true, true}}};
}

std::vector<SFarPositionArchive> FarPositionArchives(const std::string& name)
{
    // Both sizes of file: a wrapped position read under 1 MiB lands just before a heap buffer,
    // one of more far from any.
    const std::string small = "a small entry's content";
    const std::string large(1024 * 1024 + 17, 'L');
    // 2^64 - 1, the highest 64-bit position.
    constexpr uint64_t kTop = UINT64_MAX;
    // Designated initialisers would have GCC warn of every field they leave out.
    const auto layout = [](const std::function<void(SZipLayout&)>& set) {
        SZipLayout forged;
        forged.zip64End = true;
        set(forged);
        return forged;
    };
    // The true directory of a zip64 archive of the small entry: the forged fields make sums of it.
    const std::string plain = CraftZip(StoredEntry(name, small), layout([](SZipLayout&) {}));
    // The zip64 end record, its locator and the end record take 56 + 20 + 22 = 98 bytes. Without a
    // comment, directoryEnd is where the central directory ends.
    constexpr std::size_t kAfterDirectory = 56 + 20 + 22; // the zip64 end record, its locator, the end record
    const uint64_t directoryEnd = plain.size() - kAfterDirectory;
    // The 30-byte local header, the name, and the small content (no local extra field) come before
    // the directory, so this is its offset. These sums hold only for the small entry.
    const uint64_t directoryStart = 30 + name.size() + small.size();
    std::vector<SFarPositionArchive> archives;
    for (const std::string* content : {&small, &large}) {
        const bool isLarge = content == &large;
        const SCraftedEntry entry = StoredEntry(name, *content);
        archives.push_back({isLarge ? "LocatorAtTheTopPast1MiB" : "LocatorAtTheTop",
                            CraftZip(entry, layout([&](SZipLayout& forged) { forged.locatorOffset = kTop; })),
                            *content, EFarFate::ArchiveRefused});
        // ZIP tools look for the locator just before the end record, not in the comment.
        archives.push_back({isLarge ? "LocatorAtTheTopInACommentPast1MiB" : "LocatorAtTheTopInAComment",
                            CraftZip(entry, layout([&](SZipLayout& forged) {
                                         // With no zip64 end record, the locator sits only inside
                                         // the comment, where readers don't look, so the archive
                                         // reads normally.
                                         forged.zip64End = false;
                                         forged.comment = Zip64Locator(kTop);
                                     })),
                            *content, EFarFate::Read});
    }
    const SCraftedEntry entry = StoredEntry(name, small);
    // kTop + directoryEnd + 1 wraps modulo 2^64 to directoryEnd, the directory's true end.
    archives.push_back({"DirectoryAtTheTopEndingAtTheEndRecord", CraftZip(entry, layout([&](SZipLayout& forged) {
                                                                              forged.directoryOffset = kTop;
                                                                              forged.directorySize =
                                                                                  directoryEnd + 1;
                                                                          })),
                        small, EFarFate::ArchiveRefused});
    // directoryStart plus this size wraps to 0, the file's first byte.
    archives.push_back(
        {"DirectorySizeWrappingToTheFilesStart",
         CraftZip(entry, layout([&](SZipLayout& forged) { forged.directorySize = 0 - directoryStart; })), small,
         EFarFate::ArchiveRefused});
    archives.push_back({"DirectoryOffsetAndSizeBothPast2To63",
                        CraftZip(entry, layout([&](SZipLayout& forged) {
                                     // Each value is 2^63 or more, negative if read as a signed
                                     // 64-bit offset. Their sum, directoryEnd + 2^64, wraps to the
                                     // true directory end.
                                     forged.directoryOffset = directoryStart + (uint64_t{1} << 63);
                                     forged.directorySize = directoryEnd - directoryStart + (uint64_t{1} << 63);
                                 })),
                        small, EFarFate::ArchiveRefused});
    // kTop - 29 is 2^64 - 30, so the 30-byte fixed local header starting there ends, wrapped, at
    // offset 0.
    for (const uint64_t localHeader : {kTop, kTop - 29, uint64_t{1} << 63}) {
        archives.push_back({localHeader == kTop        ? "LocalHeaderAtTheTop"
                            : localHeader == kTop - 29 ? "LocalHeaderWrappingToItsData"
                                                       : "LocalHeaderPast2To63",
                            CraftZip(entry, layout([&](SZipLayout& forged) {
                                         // Without a zip64 end record the directory is found
                                         // normally; only the entry's offset is forged.
                                         forged.zip64End = false;
                                         forged.localHeaderOffset = localHeader;
                                     })),
                            small, EFarFate::EntryRefused});
    }
    return archives;
}

std::vector<SLimitArchive> ArchivesOnTheLimits(const SCraftedEntry& last)
{
    std::vector<SLimitArchive> archives;
    // A 22-byte end record plus a 65,513-byte comment totals 65,535 bytes; 65,514 gives one byte
    // more; 65,535 is the largest length the field holds.
    for (const std::size_t comment : {65513, 65514, 65535}) {
        SZipLayout layout;
        layout.comment = std::string(comment, 'c');
        archives.push_back({comment == 65513   ? "Comment65513Bytes"
                            : comment == 65514 ? "Comment65514Bytes"
                                               : "Comment65535Bytes",
                            CraftZip(last, layout), 0});
    }
    struct Count {
        const char* name;
        std::size_t entries;
        bool zip64End;
    };
    for (const Count& count : {Count{"Entries65535InThePlainEndRecord", 65535, false},
                               {"Entries65535InAZip64EndRecord", 65535, true},
                               {"Entries65536", 65536, true}}) {
        std::vector<SCraftedEntry> entries;
        // count.entries - 1 empty stored entries named e0, e1, ..., and then `last`.
        for (std::size_t i = 0; i + 1 < count.entries; ++i)
            entries.push_back(StoredEntry("e" + std::to_string(i), ""));
        entries.push_back(last);
        SZipLayout layout;
        layout.zip64End = count.zip64End;
        archives.push_back({count.name, CraftZip(entries, layout), 0});
    }
    SZipLayout past4GiB;
    // 9 × 2^29 = 4,831,838,208 bytes (4.5 GiB), plus 3. This start pushes the offsets past
    // 0xFFFFFFFF, so CraftZip moves them into zip64 fields and adds the zip64 end record. The
    // start is returned for WriteSparse.
    past4GiB.start = (uint64_t{9} << 29) + 3; // 4.5 GiB and a bit
    archives.push_back({"EntryStartingPast4GiB", CraftZip(last, past4GiB), past4GiB.start});
    return archives;
}

void WriteSparse(const boost::filesystem::path& path, const std::string& bytes, uint64_t start)
{
    // O_TRUNC empties any existing file, so the bytes before `start` are a hole. A failed open
    // returns from this function through ASSERT.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0) << path;
    EXPECT_EQ(::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(start)),
              static_cast<ssize_t>(bytes.size()));
    ::close(file);
}

// Positions are indices into `zip`; they match the file only when the archive starts at offset 0.
// The first local header is taken to be at index 0.
SZipEntrySpan FirstZipEntry(const std::string& zip)
{
    // The archive has no comment: its end record is its last bytes.
    const std::size_t end = zip.size() - kEndRecordSize;
    std::size_t central = Get(zip, end + kEndDirectoryStart, 4);
    if (central == kZip64Marker) {
        // The zip64 end record, found through its locator just before the end record, holds it.
        const std::size_t zip64End = Get(zip, end - kZip64LocatorSize + kLocatorZip64End, 8);
        central = Get(zip, zip64End + kZip64EndDirectoryStart, 8);
    }
    const std::size_t nameLength = Get(zip, central + kCentralNameLength, 2);
    uint64_t storedSize = Get(zip, central + kCentralStoredSize, 4);
    if (storedSize == kZip64Marker) {
        // The zip64 field holds the unpacked size first when its directory field is the marker too.
        const bool unpackedThere = Get(zip, central + kCentralUnpackedSize, 4) == kZip64Marker;
        std::size_t field = central + kCentralHeaderSize + nameLength;
        // Walks the extra fields (2-byte ID, 2-byte length, data) until it reaches ID 0x0001. If
        // none exists, Get throws once past the end.
        while (Get(zip, field, 2) != 0x0001)
            field += 4 + Get(zip, field + 2, 2);
        // Skips the 8-byte unpacked size when it comes first.
        storedSize = Get(zip, field + 4 + (unpackedThere ? 8 : 0), 8);
    }
    const std::size_t localNameLength = Get(zip, kLocalNameLength, 2);
    const std::size_t localExtraLength = Get(zip, kLocalNameLength + 2, 2);
    // The data begins after the local header's own name and extra field, whose length can differ
    // from the central one.
    return {kLocalHeaderSize + localNameLength + localExtraLength, storedSize, kLocalCrc, central + kCentralCrc};
}

void DamageZip(std::string& zip, EZipDamage damage)
{
    const SZipEntrySpan entry = FirstZipEntry(zip);
    // XORs the byte at `at` with `bits`; at() throws past the end.
    const auto flip = [&](std::size_t at, char bits) { zip.at(at) = static_cast<char>(zip.at(at) ^ bits); };
    switch (damage) {
    case EZipDamage::None: break;
    // For a stored size of 100, the quarter, middle and three-quarter bytes are data+25, data+50
    // and data+75.
    case EZipDamage::ByteAtAQuarter: flip(entry.data + entry.storedSize / 4, '\xFF'); break;
    case EZipDamage::ByteAtTheMiddle: flip(entry.data + entry.storedSize / 2, '\xFF'); break;
    case EZipDamage::ByteAtThreeQuarters: flip(entry.data + entry.storedSize * 3 / 4, '\xFF'); break;
    case EZipDamage::WrongCrc:
        // Both CRC fields change by the same bit, so the headers still agree with each other and
        // differ only from the data.
        flip(entry.localCrc, 1);
        flip(entry.centralCrc, 1);
        break;
    }
}

const char* ZipDamageName(EZipDamage damage)
{
    switch (damage) {
    case EZipDamage::None: return "undamaged";
    case EZipDamage::ByteAtAQuarter: return "a byte changed at 1/4";
    case EZipDamage::ByteAtTheMiddle: return "a byte changed at 1/2";
    case EZipDamage::ByteAtThreeQuarters: return "a byte changed at 3/4";
    case EZipDamage::WrongCrc: return "a wrong CRC-32 over right bytes";
    }
    // Only for a value outside the enumerators.
    return "";
}

std::string RawDeflated(const std::string& content)
{
    z_stream stream{};
    // Negative window bits make zlib write a raw deflate stream, with no zlib header or Adler-32
    // trailer.
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound sizes the buffer for the worst case, so a single Z_FINISH call completes the
    // stream; the string is then cut to total_out.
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
