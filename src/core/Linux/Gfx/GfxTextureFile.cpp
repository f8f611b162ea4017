/*
 * Reads a file's bytes through the resource reader, hands them to the texture table to decode,
 * then returns the buffer to the reader. A load that throws becomes an error line and null.
 */
#include "core/Linux/Gfx/GfxTextureFile.h"

#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/Gfx/GfxTextures.h"
#include "core/Linux/LoadImage/ImageLog.h"
#include "core/nreResourceReader.h"
#include "Strings/StringUtils.h"

#include <exception>

nreTexture GfxLoadTextureFile(nreResourceReader& reader, GfxTextures& textures, const std::wstring& path,
                              bool mipmaps)
{
    uint8_t* data = nullptr;
    uint64_t size = 0;
    try {
        data = reader.Resource_Load(path, &size);
    } catch (const std::exception& e) {
        GfxLogError(ZAV::WideToUtf8(path) + " - " + e.what());
        return nullptr;
    }
    if (!data)
        return nullptr;
    const ImageSourceScope source(ZAV::WideToUtf8(path));
    nreTexture tex = textures.LoadFromMemory(data, size, mipmaps);
    // The reader's buffer is returned whether or not decoding produced a texture.
    reader.Resource_Free(data);
    return tex;
}
