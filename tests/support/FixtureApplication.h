#pragma once

#include <string>
#include <string_view>

namespace ZAV::Test {

// The main script of a fixture game: first the application object `App`, answering every call
// the engine makes of it as a game that plays in a window, asks for no player and does nothing
// else; the global functions the engine calls, doing nothing; and `event(text)`, which adds the
// line to "events.txt" in the game folder. Then `own`, the game's part, which redefines what the
// game does otherwise (a script function's last definition is the one called).
std::string FixtureApplicationScript(std::string_view own);

} // namespace ZAV::Test
