#pragma once

#include <memory>

namespace clipplayer {
class Manager;
}

namespace ZAV {

// The engine's clip player, which movies make their clips with. The engine's video start-up
// makes it with CreateMovieClipManager and installs it; at shut-down, once no movie is left, it
// installs null and frees it.
std::unique_ptr<clipplayer::Manager> CreateMovieClipManager();
void SetMovieClipManager(clipplayer::Manager* manager);
// Null while none is installed: movies then make no clip.
clipplayer::Manager* GetMovieClipManager();

} // namespace ZAV
