/*
 * Implements the move-only texture lock guard. The constructor locks through NRE, Release unlocks
 * at most once and clears the state, and the moves hand the lock over by nulling the source's
 * fields.
 */
#include "Graphic/TextureLockGuard.h"

#include "core/NRE.h"

#include <utility>

namespace ZAV {

CTextureLockGuard::CTextureLockGuard(NRE& nre, nreTexture texture, bool readOnly, int left, int top, int width,
                                     int height)
    : nre_(&nre), texture_(texture)
{
    // A null texture leaves the guard unlocked; IsLocked reports it.
    if (texture_)
        pixels_ = nre.Texture_Lock(texture_, readOnly, left, top, width, height, &pitch_);
}

CTextureLockGuard::CTextureLockGuard(CTextureLockGuard&& other) noexcept
    : nre_(std::exchange(other.nre_, nullptr)),
      texture_(std::exchange(other.texture_, nullptr)),
      pixels_(std::exchange(other.pixels_, nullptr)),
      pitch_(std::exchange(other.pitch_, 0))
{
}

CTextureLockGuard& CTextureLockGuard::operator=(CTextureLockGuard&& other) noexcept
{
    if (this != &other) {
        // Any lock this guard holds is dropped before it takes over the other one.
        Release();
        nre_ = std::exchange(other.nre_, nullptr);
        texture_ = std::exchange(other.texture_, nullptr);
        pixels_ = std::exchange(other.pixels_, nullptr);
        pitch_ = std::exchange(other.pitch_, 0);
    }
    return *this;
}

void CTextureLockGuard::Release()
{
    // Both pointers are checked, so a default or moved-from guard does nothing.
    if (pixels_ && nre_)
        nre_->Texture_Unlock(texture_);
    pixels_ = nullptr;
    texture_ = nullptr;
    pitch_ = 0;
}

} // namespace ZAV
