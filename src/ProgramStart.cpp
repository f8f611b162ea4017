#include "src/ProgramStart.h"

#include <unistd.h>

namespace FS {

CStandardStreamsOnly::CStandardStreamsOnly()
{
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
}

CStandardStreamsOnly::~CStandardStreamsOnly()
{
    ::posix_spawn_file_actions_destroy(&actions_);
}

} // namespace FS
