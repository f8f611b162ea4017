/*
 * Builds resource manager hooks that start no loader thread and report no figure for available
 * memory.
 */
#include "support/TestResourceHooks.h"

#include <optional>

namespace ZAV::Test {

SResourceManagerHooks TestResourceHooks()
{
    SResourceManagerHooks hooks;
    hooks.availableMemoryMiB = [] { return std::optional<float>(); };
    hooks.startLoader = false;
    return hooks;
}

} // namespace ZAV::Test
