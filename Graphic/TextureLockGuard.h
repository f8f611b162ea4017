#pragma once

#include "core/nreHandles.h"

#include <cstdint>

class NRE;

namespace ZAV {

// Holds a texture locked for the guard's life and unlocks it exactly once, whoever leaves the
// scope first. Moving hands the lock over; the moved-from guard holds nothing.
class CTextureLockGuard {
public:
    CTextureLockGuard() = default;
    // Locks through the platform (a zero width or height locks the whole texture); check
    // IsLocked before using the pixels.
    CTextureLockGuard(NRE& nre, nreTexture texture, bool readOnly, int left = 0, int top = 0, int width = 0,
                      int height = 0);
    ~CTextureLockGuard() { Release(); }
    CTextureLockGuard(CTextureLockGuard&& other) noexcept;
    CTextureLockGuard& operator=(CTextureLockGuard&& other) noexcept;
    CTextureLockGuard(const CTextureLockGuard&) = delete;
    CTextureLockGuard& operator=(const CTextureLockGuard&) = delete;

    bool IsLocked() const { return pixels_ != nullptr; }
    std::uint32_t* GetPixels() const { return pixels_; }
    // Row length in pixels.
    int GetPitch() const { return pitch_; }
    void Release();

private:
    NRE* nre_ = nullptr;
    nreTexture texture_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    int pitch_ = 0;
};

} // namespace ZAV
