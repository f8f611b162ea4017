#pragma once

// Opaque handles that cross the platform interface. Callers pass them around and never look
// inside; the renderer and the window module own what they point to.

struct SDL_Window;
struct SDL_Cursor;

// A texture made by the Texture_ operations; null means "no texture" (draws untextured).
struct nreTextureData;
using nreTexture = nreTextureData*;

// A render target record made by Target_Create.
struct nreRenderTarget;

// The program window, and the host window a hosted program draws into.
using nreWindowHandle = SDL_Window*;

// A system cursor image shown over the client area; null shows no cursor image.
using nreCursorHandle = SDL_Cursor*;

namespace ZAV {
// Shaders made by NRE::Shader_Load; null means the default shader.
class IShaderHandle;
} // namespace ZAV
