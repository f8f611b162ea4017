#pragma once

#include "src/FileSystem.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace ZAV {

class CPlayer;

// The profile files of the players folder: one "<stem>.save" per player, a CRC-32 over the
// compact JSON text of its "GameData", numbered snapshots beside it. A profile is never
// deleted because it cannot be read: it is moved aside to "<stem>.save.bad".
namespace Profiles {

constexpr const char* kDataKey = "GameData";
constexpr const char* kCrcKey = "CRC";

// CRC-32 of zlib and ZIP.
uint32_t Crc32(const std::string& bytes);
// The compact JSON text of the subtree as the profile file holds it (without the writer's final
// newline); empty when the tree has no such subtree.
std::string DataText(const boost::property_tree::ptree& tree, const char* dataKey);
// False when the stored "CRC" matches the data (also the form that counts the writer's final
// newline, as older profiles were written), when there is no data subtree, or when ignoring is
// asked for; a missing or unreadable "CRC" counts as -1.
bool IsProfileCorrupted(const boost::property_tree::ptree& tree, const char* dataKey, bool ignoreCorruption);

// Writes the profile completely (".tmp", flushed, renamed, folder flushed). False, with an
// error line, when it could not be written; the previous profile is then left as it was.
bool SaveProfile(const CPlayer& player);

// Copies the profile to the snapshot of the player's counter (written like a profile, through
// ".tmp"), moves the counter on and removes the snapshots after it. With keepNewest above 0 only
// that many snapshots are kept. Throws when the copy can't be written.
void SavePlayerSnapshot(CPlayer& player, const FS::Path& folder, uint32_t keepNewest);
// Removes the snapshots from `first` on, up to the first missing number.
void DeletePlayerSnapshots(const FS::Path& folder, const std::string& name, uint32_t first);
void DeletePlayerFiles(const FS::Path& folder, const std::string& name);

// A profile that could not be read, or was left out, goes to "<file>.bad" (numbered when
// older ones are there) with an error line; its snapshots stay. Returns the new path.
FS::Path MoveProfileAside(const FS::Path& profile, const std::string& why);

// The profile files of the folder in listing order: regular "<stem>.save" files whose stem is
// not a snapshot's. A temporary file of "<stem>.save" ("<stem>.save.tmp.<process id>") without
// its "<stem>.save", left by a first save that was cut short, is renamed to "<stem>.save" first:
// the newest the profile reader takes (IsReadableProfileCopy), else the newest, which the
// reader then sets aside.
std::vector<FS::Path> ListProfileFiles(const FS::Path& folder);

// Whether the profile reader takes this copy of a profile or snapshot (the file or one of its
// temporary files): the judge of their copies (FS::CopyJudge).
bool IsReadableProfileCopy(const FS::Path& copy);

} // namespace Profiles

} // namespace ZAV
