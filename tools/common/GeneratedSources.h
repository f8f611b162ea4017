#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::Tools {

// A PNG file of 8-bit RGBA pixels (rows top to bottom, no gaps); empty when libpng fails. The
// output depends on the pixels alone, so a generator run twice writes the same bytes.
std::vector<uint8_t> EncodeRgbaPng(const std::vector<uint8_t>& rgba, int width, int height);

// The bytes as the initialiser lines of a C++ array: sixteen hexadecimal bytes per line, each
// line indented by four spaces.
std::string ByteArrayLines(const uint8_t* bytes, size_t size);

// Creates the folder the file goes in, with every folder above it that is missing; false after a
// message on the standard error output naming the tool.
bool MakeFolderOf(const std::string& tool, const std::string& path);

// Writes the file whole; false after a message on the standard error output naming the tool.
bool WriteFile(const std::string& tool, const std::string& path, const std::string& bytes);

// Copies the file whole (a font's license beside what was made of the font); false after a
// message naming the tool.
bool CopyFile(const std::string& tool, const std::string& from, const std::string& to);

// The assets folder a content generator writes into: its one argument, or the default (the
// source tree's demo/assets for the demo's generators). An argument that starts with "-" (such as --help) is no folder: the usage goes to
// the standard output and the answer is none, so a request for help never creates a folder.
std::optional<std::string> AssetsFolderArgument(const std::string& tool, int argc, char** argv,
                                                const std::string& defaultFolder);

} // namespace ZAV::Tools
