#include "core/Linux/Gfx/GfxDriverFacts.h"

#include <epoxy/gl.h>

#include <condition_variable>
#include <mutex>

namespace {

struct SSharedFacts {
    std::mutex mutex;
    std::condition_variable shared;
    bool settled = false;
    std::optional<GfxDriverFacts> facts;
};

SSharedFacts& SharedDriverFacts()
{
    static SSharedFacts shared;
    return shared;
}

std::string DriverFactsText(GLenum name)
{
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
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    facts.maxTextureSize = maxSize;
    return facts;
}

void GfxShareDriverFacts(const std::optional<GfxDriverFacts>& facts)
{
    SSharedFacts& shared = SharedDriverFacts();
    std::lock_guard lock(shared.mutex);
    if (shared.settled)
        return;
    shared.settled = true;
    shared.facts = facts;
    shared.shared.notify_all();
}

std::optional<GfxDriverFacts> GfxAwaitDriverFacts(std::chrono::milliseconds patience)
{
    SSharedFacts& shared = SharedDriverFacts();
    std::unique_lock lock(shared.mutex);
    shared.shared.wait_for(lock, patience, [&shared] { return shared.settled; });
    return shared.facts;
}
