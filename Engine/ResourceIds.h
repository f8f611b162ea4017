#pragma once

#include <string_view>

namespace ZAV {

// The system resource id of a cursor or icon name: the standard cursors' well-known ids for the
// names shown with a standard cursor, the program's own picture ids for the others ("AppIcon"
// the window icon). Any other name is reported and gives 0.
int GetResourceIdByName(std::string_view name);

} // namespace ZAV
