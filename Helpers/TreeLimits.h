#pragma once

#include "src/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bounds on JSON and XML files that come from outside the program (profiles, settings, the
// game's configuration). The tree readers recurse once per level of nesting and keep the whole
// tree in memory, so a file that is too deep or too large is refused before they see it.
namespace ZAV {

struct STreeLimits {
    std::uint64_t maxBytes;
    std::size_t maxDepth;
    // Names the kind of file in log lines ("profile").
    const char* kind;
};

namespace TreeLimits {

// The deepest tree the engine writes has four levels (a profile's GameData.State.<group>.<state>);
// 64 leaves room for any hand-written file and keeps the readers' recursion a few dozen frames
// deep, which any thread's stack holds.
constexpr std::size_t kMaxDepth = 64;
// A profile holds one play-through's game states: a few KiB, a few hundred for the largest games.
// 4 MiB is ten times that; the tree reader takes about a second for it (some 100,000 states),
// where a file of 200 MB held start-up for minutes. The writer refuses the same limit, so a
// profile is never written that the next start would set aside.
constexpr STreeLimits kProfile{std::uint64_t{4} << 20, kMaxDepth, "profile"};
// The settings file and the game's configuration hold a few dozen values.
constexpr STreeLimits kSettings{std::uint64_t{1} << 20, kMaxDepth, "settings file"};
constexpr STreeLimits kConfiguration{std::uint64_t{1} << 20, kMaxDepth, "configuration file"};
// Descriptions that come with the game's content (shader lists).
constexpr STreeLimits kContent{std::uint64_t{4} << 20, kMaxDepth, "content file"};

} // namespace TreeLimits

// Empty when the size is within the limit, otherwise the reason ("... over the 4 MiB limit of a
// profile").
std::string SizeFault(std::uint64_t size, const STreeLimits& limits);
// The reason a file nested deeper than the limit is refused.
std::string DepthFault(const STreeLimits& limits);
// Empty when the nesting of XML elements (comments, CDATA, declarations and quoted attribute
// values not counted).
std::string XmlDepthFault(std::string_view text, const STreeLimits& limits);

// The whole disk file, refused by its size on disk before a byte is read. Nothing, with the
// reason in `fault`, when it is missing, unreadable or too large.
std::optional<std::string> ReadBoundedFile(const FS::Path& path, const STreeLimits& limits, std::string& fault);

} // namespace ZAV
