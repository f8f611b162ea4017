#pragma once

#include "core/Linux/Shader/nreGlslStage.h"

#include <cstdint>
#include <string>
#include <vector>

// The vertex input locations the engine's vertex stream feeds (the built-in program's).
constexpr unsigned nrePositionLocation = 0;
constexpr unsigned nreColourLocation = 1;
constexpr unsigned nreTexCoordLocation = 2;

// Translates the SPIR-V of one HLSL stage to GLSL 330 with SPIRV-Cross and gives every name that
// crosses to GL a spelling of ours: vertex inputs take the stream's locations by semantic, a
// "POSITION" output becomes gl_Position, stage variables are named by semantic (see
// nreGlslVarying), uniforms are members of one plain uniform struct per buffer, and samplers
// keep the unit of their register. False with the reason in `error` when SPIRV-Cross refuses.
bool nreSpirvToGlsl(nreShaderStage stage, const std::vector<uint32_t>& words, nreGlslStage& out,
                    std::string& error);

// The whole translation of one HLSL stage: nreCompileHlsl, then nreSpirvToGlsl. False with the
// compiler's or SPIRV-Cross's messages when either refuses.
bool nreTranslateHlsl(nreShaderStage stage, const std::string& source, const std::string& path,
                      const nreShaderFileReader& reader, nreGlslStage& out, std::string& messages);
