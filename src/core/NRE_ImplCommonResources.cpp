#include "core/NRE_ImplCommon.h"

#include "Strings/StringUtils.h"
#include "src/FileSystem.h"

namespace {

// Absolute in the sense of the content: a drive path written on Windows is handed on unchanged
// rather than glued to the program folder.
bool IsAbsoluteName(const std::wstring& name)
{
    return FS::IsAbsoluteOnAnySystem(ZAV::WideToUtf8(name));
}

FS::Path ToFsPath(const std::wstring& name)
{
    return FS::ToPath(ZAV::WideToUtf8(name));
}

} // namespace

std::wstring NRE_ImplCommon::Resource_MakePath(const std::wstring& name)
{
    if (name.empty()) {
        return programFolder_;
    }
    if (IsAbsoluteName(name)) {
        return name;
    }
    return programFolder_ + name;
}

bool NRE_ImplCommon::Resource_AttachPack(const std::wstring& packPath, const std::string& password)
{
    const std::lock_guard lock(resourceMutex_);
    return packs_.Attach(packPath, password);
}

void NRE_ImplCommon::Resource_RemovePack(const std::wstring& packPath)
{
    const std::lock_guard lock(resourceMutex_);
    packs_.Remove(packPath);
}

void NRE_ImplCommon::Resource_RemoveAllPacks()
{
    const std::lock_guard lock(resourceMutex_);
    packs_.RemoveAll();
}

bool NRE_ImplCommon::Resource_ExistsInPack(const std::wstring& name)
{
    const std::lock_guard lock(resourceMutex_);
    return packs_.Contains(name);
}

uint8_t* NRE_ImplCommon::Resource_Load(const std::wstring& name, uint64_t* size)
{
    // A loose file under the program folder wins over a packed one of the same path.
    if (!IsAbsoluteName(name) && !FS::Exists(ToFsPath(Resource_MakePath(name)))) {
        const std::lock_guard lock(resourceMutex_);
        uint8_t* buffer = nullptr;
        uint64_t packedSize = 0;
        switch (packs_.Read(name, buffer, packedSize)) {
        case nrePackSet::ReadResult::Read:
            if (size != nullptr) {
                *size = packedSize;
            }
            return buffer;
        case nrePackSet::ReadResult::Failed: return nullptr;
        case nrePackSet::ReadResult::NotInPacks: break;
        }
    }
    // The name as given, against the current folder (the engine makes it the program folder);
    // a name found nowhere ends in this read's exception.
    return FS::ReadWholeFile(ToFsPath(name), size).release();
}

void NRE_ImplCommon::Resource_Free(uint8_t* buffer)
{
    delete[] buffer;
}
