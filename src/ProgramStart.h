#pragma once

#include <spawn.h>

namespace FS {

// What a program the game starts gets of the game's open files: the standard streams alone. The
// log, the storage folder's lock, the sounds and movies being played and whatever a library keeps
// open stay the game's, however they were opened.
class CStandardStreamsOnly {
public:
    CStandardStreamsOnly();
    ~CStandardStreamsOnly();
    CStandardStreamsOnly(const CStandardStreamsOnly&) = delete;
    CStandardStreamsOnly& operator=(const CStandardStreamsOnly&) = delete;

    // The file actions to hand posix_spawn.
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

} // namespace FS
