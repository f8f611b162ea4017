#pragma once

// Kept free of the script headers on purpose: engine classes derive from CLiveObject without
// pulling the binding layer into their own headers.

#include <atomic>
#include <cstdint>

namespace ZAV::Lua {

// Shared between one object and the script handles that point at it. The handles look at
// `alive` before every use, so a handle that outlives its object raises a script error instead
// of touching freed memory. Freed by whichever of them lets go last.
struct SLifeToken {
    std::atomic<bool> alive{true};
    std::atomic<std::uint32_t> holders{1};
};

void HoldLifeToken(SLifeToken* token) noexcept;
void DropLifeToken(SLifeToken* token) noexcept;

// Base of every engine class whose objects the engine destroys while scripts may still hold
// them (objects, widgets, screens, tracks...). The destructor marks the object dead for every
// handle the scripts keep; a call through such a handle is then the script error
// "<class> has been destroyed". Costs one pointer until the object is first handed to a script.
class CLiveObject {
public:
    // The object's token, made on first use; script handles hold it.
    SLifeToken* LifeToken() const;

protected:
    CLiveObject() noexcept = default;
    // A copy is a new object: it gets a token of its own when it needs one.
    CLiveObject(const CLiveObject&) noexcept {}
    CLiveObject& operator=(const CLiveObject&) noexcept { return *this; }
    ~CLiveObject();

private:
    mutable SLifeToken* lifeToken_ = nullptr;
};

} // namespace ZAV::Lua
