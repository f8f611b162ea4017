#pragma once

#include "core/IShaderHandle.h"
#include "core/Linux/Shader/nreGlslStage.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

namespace ZAV {

// A uniform value as it was set, kept with its shader so that making the shader current again
// re-establishes it.
struct SShaderUniformValue {
    enum EType { Int = 1, Float = 2, Matrix = 3 };

    EType type = Int;
    int intValue = 0;
    // Stored and handed back with the int; it never reaches GL.
    int second = 0;
    float floatValue = 0.0f;
    std::array<float, 16> matrix{}; // row by row, the row-vector convention
};

// The OpenGL shader handle: the stages compiled from HLSL (either may be missing) and the
// uniform store. The GL programs made from its stages belong to nreGLShaders.
class CGLShaderHandle : public IShaderHandle {
public:
    CGLShaderHandle() = default;
    ~CGLShaderHandle() override = default;

    std::unordered_map<std::string, SShaderUniformValue> uniforms;
    std::unique_ptr<nreGlslStage> vertex; // null when no vertex profile compiled
    std::unique_ptr<nreGlslStage> pixel;  // null when no pixel profile compiled
};

} // namespace ZAV
