#pragma once

#include "core/Linux/Gfx/GfxMatrix.h"
#include "core/nreHandles.h"

// What the device needs of the content shaders (compiled from HLSL by the shader module). The
// device draws with its built-in program whenever no binder is installed or the binder declines.
// Content programs read the vertex stream at the built-in program's attribute locations and the
// texture from unit 0.
class IGfxShaderBinder {
public:
    virtual ~IGfxShaderBinder() = default;
    // Makes the shader current: its program, "color_is_add", "modelview" and "projection",
    // then its stored uniforms. False leaves the built-in program in use.
    virtual bool Use(ZAV::IShaderHandle* shader, const GfxMatrix& view, const GfxMatrix& projection) = 0;
    // The device made its built-in program current: no content program is in use any more.
    virtual void Leave() = 0;
    virtual void SetMatrices(ZAV::IShaderHandle* shader, const GfxMatrix& view, const GfxMatrix& projection) = 0;
    // The blend's add bit changed; shader is null while the built-in program is in use.
    virtual void SetColorIsAdd(ZAV::IShaderHandle* shader, int value) = 0;
    // Whether a texture is bound for the next draws.
    virtual void SetTextured(bool textured) = 0;
};
