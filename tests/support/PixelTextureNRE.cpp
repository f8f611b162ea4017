/*
 * Gives tests a headless platform instance whose textures are real CPU copies, kept in a
 * GfxTextures table guarded by a recursive mutex, along with helpers that record synthetic input.
 * CPixelTexturePlatform installs a factory so that NRE_Create builds this instance. The factory
 * takes no arguments, so the program folder reaches it through a file-local global that must be
 * set before NRE_Create runs. While the platform is alive, the current folder is the program
 * folder. Its destructor releases the instance and then restores the previous factory and folder.
 */
#include "support/PixelTextureNRE.h"

#include "core/Linux/Gfx/GfxTextureFile.h"
#include "core/NRE_Instance.h"
#include "Strings/StringUtils.h"
#include "support/ImageFixtures.h"

#include <boost/filesystem/operations.hpp>

#include <chrono>
#include <memory>
#include <thread>

namespace ZAV::Test {

namespace {

// Read only by MakePixelTextureNRE. Each platform constructor overwrites it just before
// NRE_Create.
std::wstring g_programFolder;

std::unique_ptr<NRE_ImplCommon> MakePixelTextureNRE()
{
    return std::make_unique<CPixelTextureNRE>(g_programFolder);
}

} // namespace

CPixelTextureNRE::CPixelTextureNRE(std::wstring programFolder) : CHeadlessNRE(std::move(programFolder))
{
}

nreTexture CPixelTextureNRE::Texture_Create(int width, int height)
{
    return textures_.Create(width, height);
}

nreTexture CPixelTextureNRE::Texture_Load(const std::wstring& path, bool mipmaps)
{
    // Counted before any hold, so a test can see that a load has begun even while that load is
    // blocked.
    ++loadCount;
    // Set loadWaiting to tell the test that the loading thread has reached the hold, then poll
    // every millisecond until the test clears holdLoads.
    if (holdLoads) {
        loadWaiting = true;
        while (holdLoads)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        loadWaiting = false;
    }
    // The file is read through this instance and decoded into the same table that the other
    // texture methods use.
    return GfxLoadTextureFile(*this, textures_, path, mipmaps);
}

nreTexture CPixelTextureNRE::LoadArgb(int width, int height, const std::vector<uint32_t>& argb)
{
    // Encoding the pixels as PNG sends them through the same decoding path as a loaded file.
    // Mipmaps stay off.
    const ImageFixtures::Bytes png = ImageFixtures::EncodeArgbPNG(width, height, argb);
    return Texture_LoadFromMemory(png.data(), png.size(), false);
}

nreTexture CPixelTextureNRE::Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps)
{
    return textures_.LoadFromMemory(data, size, mipmaps);
}

void CPixelTextureNRE::Texture_Free(nreTexture tex)
{
    // Only non-null handles raise freeCount. A null handle is still passed to the table.
    if (tex != nullptr)
        ++freeCount;
    textures_.Free(tex);
}

int CPixelTextureNRE::Texture_GetWidth(nreTexture tex, bool imageSize)
{
    return textures_.GetWidth(tex, imageSize);
}

int CPixelTextureNRE::Texture_GetHeight(nreTexture tex, bool imageSize)
{
    return textures_.GetHeight(tex, imageSize);
}

uint32_t* CPixelTextureNRE::Texture_Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height,
                                         int* pitch)
{
    return textures_.Lock(tex, readOnly, left, top, width, height, pitch);
}

void CPixelTextureNRE::Texture_Unlock(nreTexture tex)
{
    textures_.Unlock(tex);
}

void CPixelTextureNRE::PressKey(int key, bool mouseButton)
{
    nreInputEvent event;
    // A mouse button records Button events instead of Key events, so the same code can name either
    // a key or a button.
    event.eventType = mouseButton ? nreEventType::ButtonDown : nreEventType::KeyDown;
    event.keyCode = key;
    input_.Record(event);
    // heldKeys_ is a set, so pressing twice and then releasing once leaves the key up.
    heldKeys_.insert(key);
}

void CPixelTextureNRE::ReleaseKey(int key, bool mouseButton)
{
    nreInputEvent event;
    event.eventType = mouseButton ? nreEventType::ButtonUp : nreEventType::KeyUp;
    event.keyCode = key;
    input_.Record(event);
    heldKeys_.erase(key);
}

void CPixelTextureNRE::TurnWheel(int notches)
{
    nreInputEvent event;
    event.eventType = nreEventType::Wheel;
    event.wheelDelta = notches;
    input_.Record(event);
}

void CPixelTextureNRE::TypeCharacter(int character)
{
    nreInputEvent event;
    event.eventType = nreEventType::KeyDown;
    // The key goes down in the frame's record only. It is not added to heldKeys_, so
    // Input_GetKeyState stays false for it.
    event.keyCode = character;
    event.charCode = character;
    input_.Record(event);
}

void CPixelTextureNRE::MoveMouse(float x, float y)
{
    nreInputEvent event;
    event.eventType = nreEventType::MouseMove;
    event.posX = x;
    event.posY = y;
    input_.Record(event);
}

CPixelTexturePlatform::CPixelTexturePlatform(const boost::filesystem::path& programFolder)
    : previousFolder_(boost::filesystem::current_path())
{
    std::string folder = programFolder.generic_string();
    // Ensures a trailing slash: "/tmp/game" becomes "/tmp/game/", and an empty path becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    g_programFolder = ToWideString(folder);
    // The folder is switched before NRE_Create, so relative paths used while the instance is
    // created resolve from the program folder.
    boost::filesystem::current_path(programFolder);
    previous_ = NRE_SetImplFactory(&MakePixelTextureNRE);
    instance_ = static_cast<CPixelTextureNRE*>(NRE_Create());
}

CPixelTexturePlatform::~CPixelTexturePlatform()
{
    // Releases the platform's reference while its factory and folder are still in place, then
    // undoes the setup in reverse order.
    instance_->System_Release();
    NRE_SetImplFactory(previous_);
    boost::filesystem::current_path(previousFolder_);
}

} // namespace ZAV::Test
