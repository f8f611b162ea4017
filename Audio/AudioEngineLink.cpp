/*
 * Keeps the engine's link for the audio module and, while none is set, answers through a fallback
 * that reports not initialised, frame 0 and paths unchanged.
 */
#include "Audio/AudioEngineLink.h"

#include "Helpers/NeverDestroyed.h"

namespace ZAV {

namespace {

class CDetachedEngineLink : public IAudioEngineLink {
public:
    bool IsAppFullyInitialized() const override { return false; }
    std::uint64_t GetFrameCounter() const override { return 0; }
    FS::Path GetResolvedPath(const FS::Path& path) const override { return path; }
};

IAudioEngineLink* engineLink = nullptr;

} // namespace

void SetAudioEngineLink(IAudioEngineLink* link)
{
    engineLink = link;
}

const IAudioEngineLink& GetAudioEngineLink()
{
    // The fallback is built on the first call and shared by every later one.
    static const CNeverDestroyed<CDetachedEngineLink> detached;
    if (engineLink)
        return *engineLink;
    return *detached;
}

} // namespace ZAV
