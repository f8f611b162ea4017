/*
 * Reads the GL driver's vendor, renderer, version and largest texture size from the context
 * current on the calling thread, and hands them across threads through one process-wide
 * settled-once holder: the device's thread settles it, and another thread waits for it with a time
 * limit.
 */
#include "core/Linux/Gfx/GfxDriverFacts.h"

#include "Helpers/NeverDestroyed.h"
#include "Helpers/SettledOnce.h"

#include <epoxy/gl.h>

namespace {

// Settled by the game's device; asked by the report's worker, up to the program's last moment.
ZAV::CSettledOnce<GfxDriverFacts>& SharedDriverFacts()
{
    static ZAV::CNeverDestroyed<ZAV::CSettledOnce<GfxDriverFacts>> shared;
    return *shared;
}

std::string DriverFactsText(GLenum name)
{
    // glGetString answers null when it fails (no current context, say), so each text field falls
    // back to an empty string instead of holding a null pointer.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

} // namespace

GfxDriverFacts GfxReadDriverFacts()
{
    GfxDriverFacts facts;
    facts.vendor = DriverFactsText(GL_VENDOR);
    facts.renderer = DriverFactsText(GL_RENDERER);
    facts.version = DriverFactsText(GL_VERSION);
    // Starts at 0, so a failed query leaves maxTextureSize at 0.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    facts.maxTextureSize = maxSize;
    return facts;
}

void GfxShareDriverFacts(const std::optional<GfxDriverFacts>& facts)
{
    SharedDriverFacts().Settle(facts);
}

std::optional<GfxDriverFacts> GfxAwaitDriverFacts(std::chrono::milliseconds patience)
{
    return SharedDriverFacts().Await(patience);
}
