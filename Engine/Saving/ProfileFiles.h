#pragma once

#include "src/FileSystem.h"

#include <boost/property_tree/ptree.hpp>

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

// The game's acceptance of a profile's tree as the profile of the player its file is named after:
// it holds a "GameData" object with members (the game writes at least the snapshot counter), its
// CRC matches (IsProfileCorrupted), and it names that player or none ("GameData.Name", letter
// case and normalisation aside). The one rule of the players' loading and of the judge of their
// copies: a copy is good only when the game would load it as that player.
struct SProfileRefusal {
    // Why the game refuses the tree; empty when it loads it.
    std::string why;
    // When the tree is a whole profile that names another player, that player's name.
    std::string otherPlayer;
};
SProfileRefusal CheckProfile(const boost::property_tree::ptree& tree, const std::string& player,
                             bool ignoreCorruption);

// What the game reads of "<stem>.save": the newest of its copies (the file, else its temporary
// files) that CheckProfile accepts as the stem's player, read once. A temporary copy read in
// place of the file takes the file's name, the file itself going aside with its reason.
struct SProfileRead {
    boost::property_tree::ptree tree;
    // The copy read; empty when no copy is accepted.
    FS::Path copy;
    // Why the file itself is refused; empty when it is the copy read.
    std::string fault;
    // When no copy is accepted and the file is a whole profile of another player (a profile under
    // another file name), that player's name, and `tree` holds the file.
    std::string otherPlayer;
};
SProfileRead ReadProfile(const FS::Path& profile, bool ignoreCorruption);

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
// the newest the game loads (IsReadableProfileCopy), else the newest, which the loading then
// sets aside.
std::vector<FS::Path> ListProfileFiles(const FS::Path& folder);

// Whether the game loads this copy of a profile or snapshot (the file or one of its temporary
// files) as the player it is named after (CheckProfile, the CRC always checked): the judge of
// their copies (FS::CopyJudge). Any other file of the folder is judged by whether it parses.
bool IsReadableProfileCopy(const FS::Path& copy);

} // namespace Profiles

} // namespace ZAV
