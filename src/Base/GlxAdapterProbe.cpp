/*
 * Reads the graphics driver's vendor, renderer, version and largest texture size over an X display
 * connection opened just for this. GlxProbeAdapter opens the connection, and ProbeOn checks for
 * the context-profile extension and picks the first pbuffer-capable RGBA framebuffer config. It
 * then creates an OpenGL 3.3 core context with a one-pixel pbuffer and makes them current.
 * ReadAdapter queries the driver through entry points fetched for that context. Every resource is
 * released whether or not the reading worked, and any failure yields no result.
 */
#include "src/Base/GlxAdapterProbe.h"

#include "core/Linux/nreWindowVideo.h"

#include <epoxy/glx.h>

#include <X11/Xlib.h>

namespace ZAV {

namespace {

constexpr int kGlMajorVersion = 3;
constexpr int kGlMinorVersion = 3;
constexpr const char* kProfileExtension = "GLX_ARB_create_context_profile";

using GetStringFunction = const GLubyte*(APIENTRYP)(GLenum);
using GetIntegervFunction = void(APIENTRYP)(GLenum, GLint*);

// The entry points are fetched for this context alone: the dispatch the game's renderer uses
// learns nothing from a context of another thread.
template <typename Function>
Function GlFunction(const char* name)
{
    return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

std::string GlText(GetStringFunction getString, GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(getString(name));
    // A driver may return null for a string; that becomes an empty field rather than a failed
    // read.
    return text != nullptr ? text : "";
}

std::optional<System::SGraphicsAdapterInfo> ReadAdapter()
{
    const auto getString = GlFunction<GetStringFunction>("glGetString");
    const auto getIntegerv = GlFunction<GetIntegervFunction>("glGetIntegerv");
    // Both entry points are needed; a missing one gives no result rather than half-filled info.
    if (getString == nullptr || getIntegerv == nullptr)
        return std::nullopt;
    System::SGraphicsAdapterInfo info;
    info.vendor = GlText(getString, GL_VENDOR);
    info.renderer = GlText(getString, GL_RENDERER);
    info.version = GlText(getString, GL_VERSION);
    GLint maxSize = 0;
    getIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    info.maxTextureSize = maxSize;
    return info;
}

std::optional<System::SGraphicsAdapterInfo> ProbeOn(Display* display)
{
    const int screen = DefaultScreen(display);
    // Without the extension a request for a core context is an X error, which ends the process.
    if (!epoxy_has_glx_extension(display, screen, kProfileExtension))
        return std::nullopt;
    const int configAttributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, configAttributes, &count);
    if (configs == nullptr)
        return std::nullopt;
    std::optional<System::SGraphicsAdapterInfo> info;
    // With no matching config nothing is created and info stays empty, but the list is still freed
    // below.
    if (count > 0) {
        const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                                         kGlMajorVersion,
                                         GLX_CONTEXT_MINOR_VERSION_ARB,
                                         kGlMinorVersion,
                                         GLX_CONTEXT_PROFILE_MASK_ARB,
                                         GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                                         None};
        const int surfaceAttributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
        GLXContext context = glXCreateContextAttribsARB(display, configs[0], nullptr, True, contextAttributes);
        const GLXPbuffer surface = glXCreatePbuffer(display, configs[0], surfaceAttributes);
        // If any of the three steps fails, info stays empty; whichever of surface and context was
        // made is still destroyed below.
        if (context != nullptr && surface != None && glXMakeContextCurrent(display, surface, surface, context)) {
            info = ReadAdapter();
            // Unbound first, so neither the surface nor the context is destroyed while current on
            // this thread.
            glXMakeContextCurrent(display, None, None, nullptr);
        }
        if (surface != None)
            glXDestroyPbuffer(display, surface);
        if (context != nullptr)
            glXDestroyContext(display, context);
    }
    XFree(configs);
    return info;
}

} // namespace

std::optional<System::SGraphicsAdapterInfo> GlxProbeAdapter()
{
    // The start has said why already; the X library would write the server's refusal again.
    if (nreIsXDisplayRefused())
        return std::nullopt;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::nullopt;
    std::optional<System::SGraphicsAdapterInfo> info = ProbeOn(display);
    // Closed on every path once opened, with or without a result.
    XCloseDisplay(display);
    return info;
}

} // namespace ZAV
