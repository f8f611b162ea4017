// Leaks 128 bytes and ends, for the leak check of the test programs to judge. Linked with the
// test programs' dlclose, as they are. The first argument says where the block is lost (and,
// for a library, whether it is still mapped once closed: "mapped" or "unmapped" on standard
// output):
//   library <path>  in a library loaded, called and closed, as a test closes the graphics driver
//                   with its window's video;
//   unloaded <path> the same, the library closed past that dlclose, so that it is unmapped
//                   before the check, as it would be without that dlclose;
//   own             in this program's own code.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void* volatile lastBlock = nullptr;

// The library's call, here: reallocating nothing (a null pointer the compiler cannot see).
__attribute__((noinline)) void LoseABlockOfTheProgramsOwn()
{
    lastBlock = std::realloc(lastBlock, 128);
    lastBlock = nullptr;
}

int LoseABlockInLibrary(const char* path, bool unmapBeforeTheCheck)
{
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    const auto keepBlock = reinterpret_cast<void (*)()>(::dlsym(library, "ZavTestKeepBlock"));
    if (keepBlock == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    keepBlock();
    using Close = int (*)(void*);
    const Close close = unmapBeforeTheCheck ? reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "dlclose")) : ::dlclose;
    if (close(library) != 0) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    void* again = ::dlopen(path, RTLD_NOLOAD | RTLD_LAZY);
    // Written at once: a leak report ends the program without flushing its streams.
    std::printf("%s\n", again != nullptr ? "mapped" : "unmapped");
    std::fflush(stdout);
    if (again != nullptr)
        close(again);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "own") == 0) {
        LoseABlockOfTheProgramsOwn();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "library") == 0)
        return LoseABlockInLibrary(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "unloaded") == 0)
        return LoseABlockInLibrary(argv[2], true);
    std::fprintf(stderr, "usage: %s own | library <path> | unloaded <path>\n", argv[0]);
    return 2;
}
