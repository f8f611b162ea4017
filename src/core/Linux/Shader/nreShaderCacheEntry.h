#pragma once

#include "core/Linux/Shader/nreGlslStage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A header the translation read through an #include, with what it held then: a cached stage
// holds only while each header reads the same (or is still missing).
struct nreShaderCacheHeader {
    std::string path;
    bool present = false;
    uint64_t hash = 0;
};

// One translated stage as the cache keeps it: what it was made from (the key, a hash of every
// input, and the translator's version) and what came out.
struct nreShaderCacheEntry {
    std::string version;
    std::string key;
    std::vector<nreShaderCacheHeader> headers;
    nreGlslStage stage;
};

// One linked GL program as the driver gave it (glGetProgramBinary), kept beside the stages: the key
// names the program's sources and the driver that made it, so another driver never sees it.
struct nreProgramBinaryEntry {
    std::string key;
    uint32_t format = 0;
    std::string binary;
};

// 64-bit FNV-1a, for the cache's keys and check sums (not against tampering: a cached stage is
// only ever GLSL that GL compiles and checks again).
uint64_t nreShaderCacheHash(std::string_view bytes, uint64_t seed = 0xCBF29CE484222325ull);

// The file's bytes: a mark, the fields with their lengths, and a check sum of all of them.
std::string nreEncodeShaderCacheEntry(const nreShaderCacheEntry& entry);
// Nothing when the bytes are not a whole, intact entry (wrong mark, a length past the end or
// over its limit, a stage or type out of range, bytes left over, a wrong check sum).
std::optional<nreShaderCacheEntry> nreDecodeShaderCacheEntry(std::string_view bytes);

// The same for a program's binary, under a mark of its own; a driver is handed only bytes that
// were written whole.
std::string nreEncodeProgramBinaryEntry(const nreProgramBinaryEntry& entry);
std::optional<nreProgramBinaryEntry> nreDecodeProgramBinaryEntry(std::string_view bytes);

// Limits a cache file is read within; the engine's own shaders are far below them.
constexpr size_t nreShaderCacheMaxFileSize = 4u << 20;
constexpr uint32_t nreShaderCacheMaxItems = 4096;
