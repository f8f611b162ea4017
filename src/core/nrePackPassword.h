#pragma once

#include <string>

// The password that opens the game's packs. Its value belongs to the build (the CMake cache value
// ZAV_PACK_PASSWORD), is compiled into this one function and is never written to a file, the log,
// reports or the console; callers hand it straight to Resource_AttachPack.
std::string NRE_BuildPackPassword();
