#pragma once

namespace ZAV {

// Whether the debug display of active objects is on (the players' debug switch). The game
// manager connects its switch when it exists; until then the answer is false.
using FShowActiveObjectsQuery = bool (*)();
void SetShowActiveObjectsQuery(FShowActiveObjectsQuery query);
bool IsShowActiveObjects();

} // namespace ZAV
