#pragma once

#include "core/Linux/Shader/nreGlslang.h"

#include <functional>
#include <optional>
#include <string>

// Reads a shader file by its path (UTF-8) as raw bytes; nothing when it exists nowhere.
using nreShaderFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Resolves `#include "name"` (and `<name>`) relative to the folder of the including file and
// reads the header through the reader, so headers beside shaders in packs are found too.
class nreHlslIncluder : public glslang::TShader::Includer {
public:
    static constexpr size_t MaxDepth = 32;

    explicit nreHlslIncluder(nreShaderFileReader reader) : reader_(std::move(reader)) {}

    IncludeResult* includeLocal(const char* headerName, const char* includerName, size_t depth) override;
    IncludeResult* includeSystem(const char* headerName, const char* includerName, size_t depth) override;
    void releaseInclude(IncludeResult* result) override;

    // The path a header name stands for when included from includerPath.
    static std::string ResolveHeader(const std::string& headerName, const std::string& includerPath);

private:
    nreShaderFileReader reader_;
};
