#pragma once

#include "src/FileSystem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZAV {

// Player names as file stems in the players folder. A plain name is its own stem; "%", "/",
// "\", control characters, a leading "." and the "_" that would make a name look like a
// snapshot ("_save_" and four or more digits at the end) are written as "%XX", so no name leaves
// the folder, hides itself or collides with a snapshot. Names stay UTF-8 as they are.
std::string EncodeProfileStem(const std::string& name);
// The name of a stem; "%" not followed by two hexadecimal digits stays as it is.
std::string DecodeProfileStem(const std::string& stem);
// The stem ends with "_save_" and four or more digits.
bool IsSnapshotStem(const std::string& stem);
// The name of the player whose profile or snapshot the file is ("Anna.save", "Anna_save_0001.save"
// or a temporary file of either: "Anna"); nothing for any other file name.
std::optional<std::string> PlayerOfProfileFile(const FS::Path& file);

constexpr const char* kProfileExtension = ".save";

// What makes two names one player: letter case and Unicode normalisation (composed or
// decomposed accents) don't count. A name that is not UTF-8 is compared byte for byte, since
// decoding would merge different bytes into one replacement character.
std::string PlayerNameKey(const std::string& name);
bool IsSamePlayerName(const std::string& a, const std::string& b);

// The file-name limit of the file systems the players folder lives on, in bytes.
constexpr std::size_t kMaxFileNameBytes = 255;
// The longest ending any file of a player gets: a snapshot's "_save_" with a counter of up to
// ten digits and ".save", then the "." and temporary name its removal or a move across file
// systems renames it to (longer than a save's ".tmp.<process id>" and the ".bad.N" of a profile
// moved aside).
constexpr std::size_t kLongestProfileSuffixBytes = 6 + 10 + 5 + 1 + 13 + 10;
// Whether every file of a player of that name fits the file-name limit once encoded.
bool FitsFileNameLimit(const std::string& name);

// "<stem>.save" and "<stem>_save_<number, at least four digits>.save" in the folder.
FS::Path ProfilePath(const FS::Path& folder, const std::string& name);
FS::Path SnapshotPath(const FS::Path& folder, const std::string& name, uint32_t number);

} // namespace ZAV
