#pragma once

#include <string>

// Building GL programs from GLSL text, shared by the built-in program and the content shaders.
// Both answer 0 on failure and put the driver's log into `error`.

// One stage (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) compiled into a shader object.
unsigned GfxCompileGlsl(unsigned stage, const std::string& source, std::string& error);

// A program linked from a vertex and a fragment stage; the stage objects are not kept.
unsigned GfxLinkGlsl(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

// The driver's names (vendor, renderer, version), for the keys of what it made.
std::string GfxDriverName();
