#pragma once

#include <cstdint>
#include <string>

namespace ZAV {

// What the file functions read the attached packs through. The platform's instance is one (NRE
// derives from it) and is installed while it exists, so the files below the platform reach the
// packs without knowing the platform.
class IPackReader {
public:
    virtual ~IPackReader() = default;

    virtual bool Resource_ExistsInPack(const std::wstring& name) = 0;
    // Null when a pack entry cannot be read; a name found nowhere throws the disk read's
    // ZAVException.
    virtual uint8_t* Resource_Load(const std::wstring& name, uint64_t* size = nullptr) = 0;
};

// The installed reader; null while no platform instance exists (then only the disk counts).
IPackReader* GetPackReader();
// Installs the reader (null: none) and returns the one installed before.
IPackReader* SetPackReader(IPackReader* reader);

} // namespace ZAV
