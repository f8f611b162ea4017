#pragma once

#include "Helpers/nreLiveObject.h"

namespace ZAV {

// A pointer that does not own its object and reads null once the object has been destroyed,
// for links between objects of the tree that one side cannot keep up to date (a widget's tooltip
// that a script may destroy on its own).
template <class T>
class CLivePointer {
public:
    CLivePointer() = default;
    explicit CLivePointer(T* object) { Reset(object); }
    CLivePointer(const CLivePointer& other) { Reset(other.Get()); }
    CLivePointer& operator=(const CLivePointer& other)
    {
        if (this != &other)
            Reset(other.Get());
        return *this;
    }
    ~CLivePointer() { Reset(nullptr); }

    void Reset(T* object)
    {
        if (token_)
            token_->Drop();
        object_ = object;
        token_ = object ? object->LifeToken() : nullptr;
        if (token_)
            token_->Hold();
    }

    T* Get() const { return token_ && token_->alive.load(std::memory_order_acquire) ? object_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* object_ = nullptr;
    nreLifeToken* token_ = nullptr;
};

} // namespace ZAV
