// The content shaders as the batch draws them, and the sprites' quads that hold one.
#include "core/Linux/Gfx/GfxRenderer.h"

#include "core/nreQuad.h"

ZAV::IShaderHandle* GfxRenderer::Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase)
{
    return shaders_.Load(vertexBase, pixelBase);
}

void GfxRenderer::Shader_Free(ZAV::IShaderHandle* shader)
{
    // A freed handle must not stay current or default while drawing goes on. What was queued
    // draws with the program it was queued under, before that program can go.
    batch_.Flush(false);
    if (batch_.DefaultShader() == shader)
        batch_.SetDefaultShader(nullptr);
    ZAV::IShaderHandle* const current = batch_.CurrentShader();
    const bool programGoes = shaders_.IsInUse(shader);
    if (current == shader || programGoes)
        batch_.SetShader(nullptr);
    shaders_.Free(shader);
    // A pixel-only shader that borrowed the freed shader's vertex stage stays current, now with
    // the stand-in vertex stage, so its uniforms keep reaching GL.
    if (programGoes && current != shader)
        batch_.SetShader(current);
}

void GfxRenderer::Shader_SetDefault(ZAV::IShaderHandle* shader)
{
    batch_.SetDefaultShader(shader);
    batch_.SetShader(shader);
}

void GfxRenderer::Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value, int second)
{
    shaders_.SetUniformInt(shader, name, value, second);
}

void GfxRenderer::Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value)
{
    shaders_.SetUniformFloat(shader, name, value);
}

void GfxRenderer::Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name, const float* matrix)
{
    shaders_.SetUniformMatrix(shader, name, matrix);
}

void GfxRenderer::Shader_ResetRegisteredQuads()
{
    for (nreQuad* quad : registeredQuads_)
        quad->shader = nullptr;
    registeredQuads_.clear();
}
