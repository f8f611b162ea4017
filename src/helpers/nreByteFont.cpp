#include "helpers/nreByteFont.h"

#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "helpers/nreSprite.h"

#include <exception>

namespace ZAV {

namespace {

// The descriptor's bytes; a file that cannot be read leaves the font empty without a report
// (the engine tries this reader after the BMFont reader, which has reported the file).
bool ReadDescriptorFile(NRE* platform, const std::string& path, std::string& text)
{
    if (platform == nullptr)
        return false;
    uint8_t* buffer = nullptr;
    uint64_t size = 0;
    try {
        buffer = platform->Resource_Load(ToWideString(path), &size);
    } catch (const std::exception&) {
        return false;
    }
    if (buffer == nullptr)
        return false;
    text.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
    platform->Resource_Free(buffer);
    return true;
}

} // namespace

nreByteFont::nreByteFont(const std::string& descriptorPath) : nreByteFont(descriptorPath, nullptr, 0, nullptr)
{
}

nreByteFont::nreByteFont(const std::string& descriptorPath, const uint8_t* data, uint64_t size, nreTexture texture)
    : texture_(texture)
{
    std::string text;
    if (data != nullptr && size != 0)
        text.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    else if (!ReadDescriptorFile(platform_.Get(), descriptorPath, text))
        return;
    LoadDescriptor(descriptorPath, text);
}

nreByteFont::~nreByteFont()
{
    // The sprites go before the texture they show.
    for (auto& sprite : sprites_)
        sprite.reset();
    if (ownsTexture_ && texture_ != nullptr && platform_)
        platform_->Texture_Free(texture_);
}

bool nreByteFont::IsValid() const
{
    return height_ != 0 && texture_ != nullptr;
}

void nreByteFont::ForEachSprite(const std::function<void(nreSprite&)>& apply)
{
    for (const auto& sprite : sprites_)
        if (sprite)
            apply(*sprite);
}

} // namespace ZAV
