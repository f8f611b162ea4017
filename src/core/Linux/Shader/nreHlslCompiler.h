#pragma once

#include "core/Linux/Shader/nreHlslIncluder.h"

#include <cstdint>
#include <string>
#include <vector>

enum class nreShaderStage { Vertex, Pixel };

struct nreSpirvResult {
    bool ok = false;
    std::vector<uint32_t> words;
    // The compiler's messages (errors and warnings), as it wrote them.
    std::string messages;
};

// Compiles Direct3D 9-style HLSL (UTF-8 text, entry point "main") to SPIR-V with glslang's HLSL
// front end in its DX9-compatible mode; flat array initialisers are given their inner braces
// first (nreNestFlatArrayInitialisers), as the Direct3D compiler accepted them. fileName names the source in messages and is the folder
// that #include names are resolved against. Semantics stay on the interface variables as
// decorations, for the translation to GLSL to match the stages by them.
nreSpirvResult nreCompileHlsl(nreShaderStage stage, const std::string& source, const std::string& fileName,
                              const nreShaderFileReader& reader);
