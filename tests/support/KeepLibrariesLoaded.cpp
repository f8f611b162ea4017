// Linked into every test program, beside its entry: a library that the process loads stays mapped
// until the process ends, whoever closes it.
//
// The leak check runs at the end of main. A system library that keeps an allocation for its
// whole life and is unloaded before then (Mesa's software driver, closed with the window's
// video, keeps its processor cache masks on some processors only) leaves the checker a frame in
// no module: the suppression that names the library cannot match it, and the same test passes on
// one machine and fails on another. Kept mapped, the frame names its library wherever the test
// runs. The library's own count of users is unchanged, so whoever closes it sees what they saw;
// only its unmapping waits for the process's end, as it does in a program that links it.
#include <dlfcn.h>
#include <link.h>

extern "C" int dlclose(void* handle)
{
    using Close = int (*)(void*);
    static const Close close = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "dlclose"));
    link_map* library = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &library) == 0 && library != nullptr && library->l_name != nullptr &&
        library->l_name[0] != '\0') {
        // Opened again without loading, marked to stay; the extra handle is given back at once.
        if (void* kept = ::dlopen(library->l_name, RTLD_NOLOAD | RTLD_NODELETE | RTLD_LAZY))
            close(kept);
    }
    return close(handle);
}
