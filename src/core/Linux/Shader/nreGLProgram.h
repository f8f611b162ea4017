#pragma once

#include "core/Linux/Shader/nreGLUniformWriter.h"
#include "core/Linux/Shader/nreGlslStage.h"

#include <memory>
#include <string>
#include <unordered_map>

// One GL program: a vertex stage and a pixel stage (either of them possibly the engine's
// stand-in), linked, with the uniforms of each stage by their HLSL names. Lives in the GL
// context current when it was linked.
class nreGLProgram {
public:
    static constexpr int VertexSlot = 0;
    static constexpr int PixelSlot = 1;

    // Null with GL's messages in `error` when a stage does not compile or the two do not link.
    // A linked program is left in use.
    static std::unique_ptr<nreGLProgram> Link(const nreGlslStage& vertex, const nreGlslStage& pixel,
                                              std::string& error);
    // Compiles one stage's source alone; false with GL's messages when it does not compile.
    static bool CompileCheck(const nreGlslStage& stage, std::string& error);

    ~nreGLProgram();
    nreGLProgram(const nreGLProgram&) = delete;
    nreGLProgram& operator=(const nreGLProgram&) = delete;

    unsigned Name() const { return program_; }
    // The uniform of the stage in slot, by HLSL name; null when the stage has none of that
    // name or GL dropped it as unused.
    const nreGLUniform* Find(int slot, const std::string& hlslName) const;

private:
    explicit nreGLProgram(unsigned program) : program_(program) {}
    void Reflect(int slot, const nreGlslStage& stage);

    unsigned program_ = 0;
    std::unordered_map<std::string, nreGLUniform> uniforms_[2];
};
