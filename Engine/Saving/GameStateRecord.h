#pragma once

#include "Scripting/Binding/LiveObject.h"

#include <string>
#include <vector>

namespace ZAV {

// The values of one game state, in the order they were added. Scripts hold records by handle;
// a record removed from its store is dead for them.
class CGameStateRecord : public std::vector<std::string>, public Lua::CLiveObject {
public:
    // The text that stands for any non-empty text in a value asked for by HasValue.
    static constexpr const char* kValueAny = "$(ValueAny)";

    void AddValue(const std::string& value);
    // An exact value, or a pattern: "item_$(ValueAny)" is found in "item_key" and in
    // "old_item_key", not in "item_". The rest of a pattern is literal.
    bool HasValue(const std::string& value) const;
    // A copy of the value; past the end reported, and the empty string.
    std::string GetAt(unsigned index) const;
    unsigned GetSize() const { return static_cast<unsigned>(size()); }
    // Removes the first value equal to `value`; a value HasValue does not find is reported.
    void RemoveValue(const std::string& value);
};

} // namespace ZAV
