#pragma once

#include "Helpers/TreeLimits.h"
#include "src/FileSystem.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Reading content that may lie on disk or in an attached pack (disk first, so a loose file
// beside the program replaces the packed one), path checks for portability faults, running a
// program that ships with the game, and property trees as JSON files saved without torn writes.
namespace ZAV {

class IPackReader;

// The whole file, or null (and an error line) when it is neither on disk nor readable from a
// pack. An existing disk file that cannot be opened throws the disk read's ZAVException.
std::unique_ptr<uint8_t[]> LoadFileToMemory(const FS::Path& path, uint64_t* size);
// The same as bytes in a string; empty when the file is missing or unreadable.
std::string LoadFileToString(const FS::Path& path);
// Copies a file found on disk or in a pack to a disk path as a save (FS::SaveCopy, FS::SaveBytes):
// the target is replaced only when the copy is whole, or with kOnlyIfFree never. False (and one
// error line) when the source is nowhere, its packed copy cannot be read, the copy failed, or
// the target is kept.
bool CopyResourceFile(const FS::Path& from, const FS::Path& to,
                      FS::EPlacement placement = FS::EPlacement::kReplace);
// On disk, or in the given packs or the installed pack reader's (Helpers/PackReader.h).
bool ExistsOnDiskOrInPack(const FS::Path& path, IPackReader& packs);
bool ExistsOnDiskOrInPack(const FS::Path& path);
// On disk only.
bool IsFileExistsRaw(const std::string& utf8Path);

// Reports (never throws) a path that is absolute, contains a blank, or, with checkCase, is
// found on disk only in another letter case.
void ValidateResourcePath(const FS::Path& path, bool checkCase);

// Creates the folder with every missing level unless it exists on disk or in a pack.
FS::Path EnsureFolderExists(const FS::Path& path);
// Writes and removes a probe file in the folder: empty when that worked, otherwise the reason it
// did not ("No space left on device"). A probe file of another process is never touched.
std::string FolderWriteFailure(const FS::Path& folder);
bool IsFolderWritable(const FS::Path& folder);
// Removes from the folder the probe files of FolderWriteFailure that a start killed before it
// removed them left (a temporary name holding no more than the probe's bytes). Only for a folder
// that this process holds, where no other process probes. Returns the removed files.
std::vector<FS::Path> RemoveLeftoverWriteProbes(const FS::Path& folder);

// FS::RunFile for a file on disk or in a pack (packed files are copied out first). False when
// the file is missing (reported), or the program could not be started or failed.
bool RunFile(const FS::Path& path, const std::string& arguments);

// What a reader asks of a copy of a JSON file besides that it reads whole and parses (a profile's
// CRC, say): empty when it takes the copy's tree, else why it does not.
using JsonTreeJudge = std::function<std::string(const FS::Path& copy, const boost::property_tree::ptree& tree)>;

// Reads "name", or, when "name" cannot be read or parsed, the newest temporary file of a save
// cut short that can (FS::CopyToRead). A file over the limits is refused before it is parsed (by
// its size on disk before it is read). The tree changes only when a read succeeds; otherwise
// `fault` gets the reason "name" could not be read.
bool LoadJsonFile(const FS::Path& path, boost::property_tree::ptree& tree, const STreeLimits& limits,
                  std::string* fault = nullptr);
// LoadJsonFile for a reader that asks more of a copy: the copy read ("name" or one of its
// temporary files) is the first of them that reads, parses and that `accepts` takes; empty when
// none is. `fault` gets the reason "name" was refused (empty when it is the copy read). The tree
// holds the copy read.
FS::Path LoadJsonCopy(const FS::Path& path, boost::property_tree::ptree& tree, const STreeLimits& limits,
                      const JsonTreeJudge& accepts, std::string* fault = nullptr);
// Whether LoadJsonCopy would take this copy of a file (the file or one of its temporary files):
// it reads whole within the limits, parses and, with a judge, that judge takes it. The judge of
// the copies of JSON files.
bool IsReadableJsonCopy(const FS::Path& copy, const STreeLimits& limits, const JsonTreeJudge& accepts = {});
// Writes this process's temporary file (FS::TemporarySavePath), flushes it and renames it over
// "name". Text larger than the limit is not
// written (an error line; the previous file stays). A "name" this process has not read or
// written whole (or failed to read since) is first read once; when the reader refuses it, it is moved aside to "name.bad"
// (numbered when older ones are there) with an error line, so nothing unreadable is silently
// replaced.
bool SaveJsonFile(const FS::Path& path, const boost::property_tree::ptree& tree, bool pretty,
                  const STreeLimits& limits);
// The compact JSON text, byte for byte what SaveJsonFile writes with pretty false. Bytes that are
// not UTF-8 are escaped so that LoadJsonFile and ParseJsonString give them back.
std::string JsonToString(const boost::property_tree::ptree& tree);
bool ParseJsonString(const std::string& text, boost::property_tree::ptree& tree,
                     const STreeLimits& limits = TreeLimits::kContent, std::string* fault = nullptr);

} // namespace ZAV
