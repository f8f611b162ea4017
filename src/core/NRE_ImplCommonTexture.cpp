#include "core/NRE_ImplCommon.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"

#include <exception>

nreTexture NRE_ImplCommon::Texture_Load(const std::wstring& path, bool mipmaps)
{
    uint8_t* data = nullptr;
    uint64_t size = 0;
    try {
        data = Resource_Load(path, &size);
    } catch (const std::exception& e) {
        // No exception leaves the texture operations: a missing file is an error line.
        ZAV::CLog::GetInstance().Error(ZAV::WideToUtf8(path) + " - " + e.what());
        return nullptr;
    }
    if (!data)
        return nullptr;
    nreTexture tex = Texture_LoadFromMemory(data, size, mipmaps);
    Resource_Free(data);
    return tex;
}
