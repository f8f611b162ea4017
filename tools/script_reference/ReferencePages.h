#pragma once

#include "InterfaceData.h"
#include "LookedUpNames.h"
#include "Scripting/Binding/Catalog.h"

#include <map>
#include <string>
#include <vector>

namespace ZAV::Reference {

// A global of the script state that is neither a class nor a bound function: a value, or a
// function the engine's own Lua code defines. type: its Lua type.
struct SStateGlobal {
    std::string name;
    std::string type;
};

struct SReference {
    std::map<std::string, std::string> pages; // file name below docs/reference -> Markdown
    std::vector<std::string> problems;        // names without a description, descriptions without a name
};

// The pages of the reference: what the registrations made (catalog, globals) with the data
// file's descriptions, the data file's engine calls and global values, and the names the engine
// looks up by string, by kind, each kind with the guide's page that tells of it.
SReference MakeReference(const Lua::SCatalog& catalog, const std::vector<SStateGlobal>& stateGlobals,
                         const SInterfaceData& data, const std::vector<SLookedUpName>& lookedUp = {},
                         const std::vector<SNameKind>& kinds = {});

} // namespace ZAV::Reference
