#pragma once

#include "Management/ResourceManagement/ResourceManager.h"

namespace ZAV::Test {

// A resource manager's hooks for tests: no loader thread (the test drives its passes or loads at
// once) and no reading of the machine's free memory (the budgets do not depend on the machine).
SResourceManagerHooks TestResourceHooks();

} // namespace ZAV::Test
