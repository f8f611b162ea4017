#pragma once

// Debian's glslang is built with its HLSL front end, but its headers only declare the HLSL part
// of the interface when ENABLE_HLSL is defined. Every file that includes glslang does so here.
#ifndef ENABLE_HLSL
#define ENABLE_HLSL 1
#endif

#include <glslang/Public/ShaderLang.h>
