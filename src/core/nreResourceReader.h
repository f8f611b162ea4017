#pragma once

#include "Helpers/PackReader.h"

#include <cstdint>
#include <string>

// The game's files as a reader sees them: whole files from disk or the attached packs, and the
// path a new file of the program folder takes. The platform instance is one; the renderer reads
// its textures and shaders through this and never sees the platform.
class nreResourceReader : public ZAV::IPackReader {
public:
    // Gives back a buffer of Resource_Load.
    virtual void Resource_Free(uint8_t* buffer) = 0;
    virtual std::wstring Resource_MakePath(const std::wstring& name) = 0;
};

// A reader without game files, for a renderer that only draws textures made in memory (the
// renderer's tests, the drawing benchmark).
class nreNoResources : public nreResourceReader {
public:
    bool Resource_ExistsInPack(const std::wstring&) override { return false; }
    uint8_t* Resource_Load(const std::wstring&, uint64_t* size) override
    {
        if (size)
            *size = 0;
        return nullptr;
    }
    void Resource_Free(uint8_t* buffer) override { delete[] buffer; }
    std::wstring Resource_MakePath(const std::wstring& name) override { return name; }
};
