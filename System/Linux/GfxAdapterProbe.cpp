/*
 * Asks the graphics driver about itself. It opens SDL video for the call's length, makes a hidden
 * 1×1 window and an OpenGL 3.3 core context, and reads the vendor, renderer and version strings
 * and the largest texture size. It then deletes the context before destroying the window.
 */
#include "System/Linux/GfxAdapterProbe.h"

#include "System/Linux/ScopedSdlVideo.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace {

constexpr int kGlMajorVersion = 3;
constexpr int kGlMinorVersion = 3;

std::string GlText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // A null string (no current context, or an error) becomes "" rather than a null std::string
    // source.
    return text != nullptr ? text : "";
}

} // namespace

std::optional<ZAV::System::SGraphicsAdapterInfo> GfxProbeAdapter()
{
    const ZAV::System::CScopedSdlVideo video;
    if (!video.IsReady())
        return std::nullopt;
    // Set before the window and context are made, since context creation reads them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr)
        return std::nullopt;
    std::optional<ZAV::System::SGraphicsAdapterInfo> info;
    // When no context can be made, info stays empty, and the window is still destroyed before
    // nullopt returns.
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        info.emplace();
        info->vendor = GlText(GL_VENDOR);
        info->renderer = GlText(GL_RENDERER);
        info->version = GlText(GL_VERSION);
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        info->maxTextureSize = maxSize;
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return info;
}
