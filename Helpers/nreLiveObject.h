#pragma once

// Liveness for objects that others may point at longer than the objects live (script handles
// above all). Header-only and part of the base layer on purpose: the platform layer's sprites
// and particle systems derive from it, and the binding layer reads it.

#include <atomic>
#include <cstdint>
#include <string>

namespace ZAV {

// Shared between one object and everything that points at it. Holders look at `alive` before
// every use, so a holder that outlives the object sees that it is gone instead of touching
// freed memory. Freed by whichever of them lets go last.
struct nreLifeToken {
    std::atomic<bool> alive{true};
    std::atomic<std::uint32_t> holders{1};
    // The engine object that took the object over, as error lines name it; empty while the
    // object is free to be taken. Main thread only, as is the keeper below.
    std::string owner;

    void Hold() noexcept { holders.fetch_add(1, std::memory_order_relaxed); }
    void Drop() noexcept
    {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            SetKeeper(nullptr);
            delete this;
        }
    }

    // The owner keeps the object in a slot of its own and may be handed it again (moving it
    // between its slots): its token is recorded, not its address, so that an object made later
    // at the same address is never taken for it. Null for any other owner.
    void SetKeeper(nreLifeToken* token) noexcept
    {
        if (token)
            token->Hold();
        if (keeper_)
            keeper_->Drop();
        keeper_ = token;
    }
    // Whether `token` is the keeper and still alive. A keeper that has gone is let go of here:
    // whatever it left behind keeps its owner's name, and no later taker is that keeper.
    bool IsKeptBy(const nreLifeToken* token) noexcept
    {
        if (keeper_ && !keeper_->alive.load(std::memory_order_acquire))
            SetKeeper(nullptr);
        return token && keeper_ == token;
    }

private:
    nreLifeToken* keeper_ = nullptr;
};

// Base of every class whose objects are destroyed while scripts may still hold them (objects,
// widgets, screens, sprites, tracks...). The destructor marks the object dead for every holder.
// Costs one pointer until the object's token is first asked for.
class nreLiveObject {
public:
    // The object's token, made on first use.
    nreLifeToken* LifeToken() const
    {
        if (!lifeToken_)
            lifeToken_ = new nreLifeToken;
        return lifeToken_;
    }

protected:
    nreLiveObject() noexcept = default;
    // A copy is a new object: it gets a token of its own when it needs one.
    nreLiveObject(const nreLiveObject&) noexcept {}
    nreLiveObject& operator=(const nreLiveObject&) noexcept { return *this; }
    // Marks the object dead for every holder, present and future, ahead of its destructor: an
    // object that tells the scripts of its end does so while it is whole, and is out of their
    // reach before any part of it is destroyed.
    void EndLife() const { LifeToken()->alive.store(false, std::memory_order_release); }
    ~nreLiveObject()
    {
        if (lifeToken_) {
            lifeToken_->alive.store(false, std::memory_order_release);
            lifeToken_->Drop();
        }
    }

private:
    mutable nreLifeToken* lifeToken_ = nullptr;
};

} // namespace ZAV
