/*
 * Serves glslang's #include requests. A header name is resolved against the including file's
 * folder and read through the reader. It is then converted to UTF-8 and given its inner array
 * braces, as the main source was, and handed to glslang in a heap string that releaseInclude
 * frees.
 */
#include "core/Linux/Shader/nreHlslIncluder.h"

#include "core/Linux/Shader/nreHlslArrayInitialisers.h"
#include "core/Linux/Shader/nreHlslSource.h"
#include "src/FileSystem.h"

#include <algorithm>

std::string nreHlslIncluder::ResolveHeader(const std::string& headerName, const std::string& includerPath)
{
    std::string name = headerName;
    // A Windows-style "lib\fog.h" included from "shaders/ps.hlsl" resolves to "shaders/lib/fog.h".
    std::replace(name.begin(), name.end(), '\\', '/');
    if (FS::IsAbsolute(FS::ToPath(name)))
        return name;
    const FS::Path folder = FS::GetParentPath(FS::ToPath(includerPath));
    return FS::ToString(FS::NormalizePath(folder / FS::ToPath(name)));
}

glslang::TShader::Includer::IncludeResult* nreHlslIncluder::includeLocal(const char* headerName,
                                                                         const char* includerName, size_t depth)
{
    // Returning null tells glslang the header could not be included; the depth limit stops include
    // cycles.
    if (depth > MaxDepth || !headerName || !includerName)
        return nullptr;
    const std::string path = ResolveHeader(headerName, includerName);
    const std::optional<std::string> bytes = reader_(path);
    if (!bytes)
        return nullptr;
    auto* text = new std::string(nreNestFlatArrayInitialisers(
        nreHlslSourceToUtf8(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size())));
    // The text travels as userData so releaseInclude can delete it; the result points into it
    // until then.
    return new IncludeResult(path, text->data(), text->size(), text);
}

// HLSL has no separate system folders: both forms look beside the including file.
glslang::TShader::Includer::IncludeResult* nreHlslIncluder::includeSystem(const char* headerName,
                                                                          const char* includerName, size_t depth)
{
    return includeLocal(headerName, includerName, depth);
}

void nreHlslIncluder::releaseInclude(IncludeResult* result)
{
    if (!result)
        return;
    delete static_cast<std::string*>(result->userData);
    delete result;
}
