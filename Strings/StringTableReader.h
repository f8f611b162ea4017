#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ZAV {

// One KEY=value line of a string table, escapes already applied.
struct SStringTableEntry {
    std::string key;
    std::string value;
    // An unescaped "$(" with an unescaped ")" somewhere after it: the value needs expansion.
    bool hasReferences = false;
};

using StringTableEntrySink = std::function<void(SStringTableEntry&& entry)>;

// Reads the entries of a string table from `offset` (just past the header) to the end, handing
// each to `sink` in file order. Bad key bytes are reported with `fileName` and the line number
// and kept; a key that the file ends inside is dropped.
void ReadStringTableEntries(std::string_view content, size_t offset, const std::string& fileName,
                            const StringTableEntrySink& sink);

} // namespace ZAV
