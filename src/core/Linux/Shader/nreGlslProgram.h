#pragma once

#include "core/Linux/Shader/nreGlslStage.h"

#include <string>

// The complete GLSL sources of a program made of two stages. The vertex source writes one vec4
// per semantic that either stage names, so any vertex stage links with any pixel stage: a value
// the vertex stage does not write reaches the pixel stage as (0, 0, 0, 1).
std::string nreVertexSource(const nreGlslStage& vertex, const nreGlslStage& pixel);
std::string nrePixelSource(const nreGlslStage& pixel);

// The engine's own stages, standing in for a stage that no content shader has set: the vertex
// stream through "modelview" and "projection", and the texture times (or plus, "color_is_add")
// the vertex colour, as the built-in program draws.
const nreGlslStage& nreBuiltinVertexStage();
// The stand-in pixel stage's switch between texture and plain colour, under a name no HLSL
// uniform can have.
constexpr const char* nreTexturedUniform = "zav:textured";
const nreGlslStage& nreBuiltinPixelStage();
