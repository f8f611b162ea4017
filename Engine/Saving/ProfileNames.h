#pragma once

#include "src/FileSystem.h"

#include <cstdint>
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

constexpr const char* kProfileExtension = ".save";

// "<stem>.save" and "<stem>_save_<number, at least four digits>.save" in the folder.
FS::Path ProfilePath(const FS::Path& folder, const std::string& name);
FS::Path SnapshotPath(const FS::Path& folder, const std::string& name, uint32_t number);

} // namespace ZAV
