#pragma once

#include "core/Linux/Shader/nreHlslCompiler.h"

#include <string>
#include <vector>

// A value passed from the vertex stage to the pixel stage, known by its Direct3D semantic.
// GL 3.3 links stage variables by name and exact type, while Direct3D matched registers and let
// the two sides declare different widths. So every stage keeps its own variable as a plain
// global `zav_v_<semantic>` and the program's entry copies it through a vec4 `zav_io_<semantic>`.
struct nreGlslVarying {
    std::string semantic; // upper case with its index: "TEXCOORD0", "COLOR0"
    char base = 'f';      // 'f' float, 'i' int, 'u' unsigned, 'b' bool
    int components = 4;   // 1 to 4

    std::string GlslType() const;
    std::string GlobalName() const { return "zav_v_" + semantic; }
    std::string LinkName() const { return "zav_io_" + semantic; }
};

// A uniform as the HLSL source names it, and the name GL knows it by in the program.
struct nreGlslUniform {
    std::string hlslName;
    std::string glslName;
};

struct nreGlslSampler {
    std::string glslName;
    int unit = 0; // the register(sN) it was declared with: texture unit N
};

// One shader stage translated to GLSL 330: the declarations and the stage's own code as the
// function `zav_main`; the program's `main` is written when the two stages are paired.
struct nreGlslStage {
    nreShaderStage stage = nreShaderStage::Pixel;
    std::string body;
    std::vector<nreGlslVarying> varyings; // vertex outputs, or pixel inputs
    std::vector<nreGlslUniform> uniforms;
    std::vector<nreGlslSampler> samplers;
};

// Direct3D 9 semantics in one spelling: upper case, the index written out ("COLOR" is
// "COLOR0").
std::string nreNormalizeSemantic(const std::string& semantic);
