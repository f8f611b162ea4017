#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <string>

// What the engine's two ZIP readers, the archive export (src/ArchiveHelpers) and the pack loader
// (src/core/nrePackEntry), learn and check of an entry before any of its bytes is read: one
// reading of the directory record and one set of reasons, so both tell a player the same thing.
namespace ZAV {

// The general-purpose flag bit of an encrypted entry.
constexpr uLong kZipEncryptedFlag = 1;
// The directory's value of a size or an offset kept in the zip64 extra field instead, and that
// field's id.
constexpr uint64_t kZip64Marker = 0xFFFFFFFF;
constexpr unsigned kZip64ExtraId = 0x0001;
// The compression methods the engine unpacks.
constexpr uLong kZipStored = 0;
constexpr uLong kZipDeflated = 8;
// The largest entry the engine unpacks, packed or unpacked: the pack loader holds an entry whole in
// memory, and a game's files are far smaller. A larger one is refused before it is read.
constexpr uint64_t kMaxZipEntrySize = 0xFFFFFFFF;

// unzGetCurrentFileInfo64 with the real sizes of a zip64 entry. The minizip Debian ships hands
// over the marker 0xFFFFFFFF of a directory record that keeps a size in its zip64 extra field,
// never the size there, so an Info-ZIP entry over 4 GiB (or any entry of `zip -fz`) would read as
// 4,294,967,295 bytes; the extra field is read here instead. Answers minizip's status.
int GetCurrentZipEntryInfo(unzFile zip, unz_file_info64& info, char* name, uLong nameSize);

// The sizes a zip64 extra field gives for the directory's fields that hold the marker; the rest of
// `info` is kept. `extra` is the central directory record's extra field.
void ApplyZip64Sizes(unz_file_info64& info, const unsigned char* extra, std::size_t extraSize);

// Why the engine can't unpack the entry, whatever its password or bytes: a compression method it
// does not unpack, named as a player knows it ("LZMA", or "method 93"), or a size past
// kMaxZipEntrySize. In the engine's words, without the entry's name or a full stop; empty when it
// can.
std::string ZipEntryRefusal(const unz_file_info64& info);

} // namespace ZAV
