#pragma once

#include <new>
#include <utility>

namespace ZAV {

// A process-wide object that no exit handler destroys. The engine's shared objects (the log,
// the registries its services and loaders share) are used by workers and by the end of the
// program up to its last moment; left to the C library's exit handlers they would be destroyed
// in an order nobody chose, under whatever still uses them. Held here, such an object is made
// when its holder is initialised (on first use, for a function's static) and lives until the
// process ends; what must happen at the end (closing the log, ending the platform) the
// program's shutdown does explicitly, in its order. The object stays reachable, so leak
// checkers do not count it.
template <class T>
class CNeverDestroyed {
public:
    template <class... Args>
    explicit CNeverDestroyed(Args&&... args)
    {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    CNeverDestroyed(const CNeverDestroyed&) = delete;
    CNeverDestroyed& operator=(const CNeverDestroyed&) = delete;

    T& operator*() noexcept { return *Get(); }
    const T& operator*() const noexcept { return *Get(); }
    T* operator->() noexcept { return Get(); }
    const T* operator->() const noexcept { return Get(); }

private:
    T* Get() noexcept { return std::launder(reinterpret_cast<T*>(storage_)); }
    const T* Get() const noexcept { return std::launder(reinterpret_cast<const T*>(storage_)); }

    alignas(T) unsigned char storage_[sizeof(T)];
};

} // namespace ZAV
