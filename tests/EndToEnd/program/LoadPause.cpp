// Given to the real program as its dynamic linker's audit module (LD_AUDIT), in a namespace of
// its own: with ZAV_TEST_LOAD_PAUSE set to "<part of a library's file name>:<file>", the first
// library whose path holds that part, as it is mapped, makes the file and waits until the file is
// removed. A test so takes the display away at exactly that moment inside a library's load,
// where no step of the game's own can wait. Plain C calls only: nothing of the C++ runtime is
// loaded into the audit namespace.
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* kPauseVariable = "ZAV_TEST_LOAD_PAUSE";
constexpr long kLookNanoseconds = 10L * 1000 * 1000;
bool paused = false;

void PauseAt(const char* file)
{
    const int made = ::open(file, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (made >= 0)
        ::close(made);
    const timespec look{0, kLookNanoseconds};
    while (::access(file, F_OK) == 0)
        ::nanosleep(&look, nullptr);
}

} // namespace

extern "C" unsigned int la_version(unsigned int)
{
    return LAV_CURRENT;
}

extern "C" unsigned int la_objopen(link_map* map, Lmid_t, uintptr_t*)
{
    const char* asked = std::getenv(kPauseVariable);
    const char* colon = asked != nullptr ? std::strchr(asked, ':') : nullptr;
    if (paused || colon == nullptr || map->l_name == nullptr)
        return 0;
    char part[256] = {};
    const std::size_t length = static_cast<std::size_t>(colon - asked);
    if (length == 0 || length >= sizeof part)
        return 0;
    std::memcpy(part, asked, length);
    if (std::strstr(map->l_name, part) == nullptr)
        return 0;
    paused = true;
    PauseAt(colon + 1);
    return 0;
}
