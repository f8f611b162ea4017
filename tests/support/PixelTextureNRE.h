#pragma once

#include "core/Linux/Gfx/GfxTextures.h"
#include "support/HeadlessNRE.h"

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ZAV::Test {

// The headless platform instance with real textures: files are read from disk or the attached
// packs and decoded into CPU copies, which can be measured, locked and freed on any thread, as
// the GL renderer's textures are before their first upload. Nothing is ever uploaded.
class CPixelTextureNRE : public CHeadlessNRE {
public:
    explicit CPixelTextureNRE(std::wstring programFolder);

    nreTexture Texture_Create(int width, int height) override;
    nreTexture Texture_Load(const std::wstring& path, bool mipmaps) override;
    nreTexture Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps) override;
    void Texture_Free(nreTexture tex) override;
    int Texture_GetWidth(nreTexture tex, bool imageSize) override;
    int Texture_GetHeight(nreTexture tex, bool imageSize) override;
    uint32_t* Texture_Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height,
                           int* pitch) override;
    void Texture_Unlock(nreTexture tex) override;

    // Input as the window module records it: keys and mouse buttons that go down or up in the
    // current frame, and the keys held now. EndInputFrame clears the frame's part, as the frame
    // loop does after every frame.
    void PressKey(int key, bool mouseButton = false);
    void ReleaseKey(int key, bool mouseButton = false);
    // Wheel notches of the frame, signed; they add up within a frame.
    void TurnWheel(int notches);
    // The pointer moves to the point of the window (client coordinates).
    void MoveMouse(float x, float y);
    // A key that types the character goes down.
    void TypeCharacter(int character);
    void EndInputFrame() { ClearInput(); }
    bool Input_GetKeyState(int key) override { return heldKeys_.count(key) != 0; }

    // A texture of 32-bit ARGB pixels (rows top first), decoded from a PNG file made of them.
    nreTexture LoadArgb(int width, int height, const std::vector<uint32_t>& argb);

    bool IsLive(nreTexture tex) { return textures_.IsLive(tex); }
    size_t LiveTextureCount() { return textures_.TableSize(); }

    // Counted on every thread.
    std::atomic<int> loadCount{0};
    std::atomic<int> freeCount{0};
    // While set, Texture_Load waits until it is cleared (a test holds the loader mid-load).
    std::atomic<bool> holdLoads{false};
    std::atomic<bool> loadWaiting{false};

private:
    std::recursive_mutex textureLock_;
    GfxTextures textures_{textureLock_};
    std::set<int> heldKeys_;
};

// While alive, NRE_Create builds CPixelTextureNRE instances over the folder, which is also the
// current folder (relative content paths count from there, as in the game); the object holds
// one reference. The previous factory and current folder come back at the end.
class CPixelTexturePlatform {
public:
    explicit CPixelTexturePlatform(const boost::filesystem::path& programFolder);
    ~CPixelTexturePlatform();
    CPixelTexturePlatform(const CPixelTexturePlatform&) = delete;
    CPixelTexturePlatform& operator=(const CPixelTexturePlatform&) = delete;

    CPixelTextureNRE& Instance() { return *instance_; }

private:
    NRE_ImplFactory previous_;
    boost::filesystem::path previousFolder_;
    CPixelTextureNRE* instance_;
};

} // namespace ZAV::Test
