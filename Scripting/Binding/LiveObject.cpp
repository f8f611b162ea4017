/*
 * Manages a lazily made life token that outlives its object: the object's destructor marks it dead
 * and drops the object's count, and whichever holder drops the last count deletes it.
 */
#include "Scripting/Binding/LiveObject.h"

namespace ZAV::Lua {

void HoldLifeToken(SLifeToken* token) noexcept {
    token->holders.fetch_add(1, std::memory_order_relaxed);
}

void DropLifeToken(SLifeToken* token) noexcept {
    if (token->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete token;
    }
}

SLifeToken* CLiveObject::LifeToken() const {
    if (!lifeToken_) {
        lifeToken_ = new SLifeToken;
    }
    return lifeToken_;
}

CLiveObject::~CLiveObject() {
    if (lifeToken_) {
        lifeToken_->alive.store(false, std::memory_order_release);
        DropLifeToken(lifeToken_);
    }
}

} // namespace ZAV::Lua
