#pragma once

#include "src/FileSystem.h"

#include <cstdint>

namespace ZAV {

// What the audio module reads of the engine: the scripts' "application fully initialised"
// flag (lookups of names that are not loaded stay quiet until it is set), the engine's frame
// counter (script sound objects start in the frame after the one that asked), and the resource
// manager's path resolution (search folders). The engine connects its own link at start-up.
class IAudioEngineLink {
public:
    virtual ~IAudioEngineLink() = default;
    virtual bool IsAppFullyInitialized() const = 0;
    virtual std::uint64_t GetFrameCounter() const = 0;
    // The path unchanged when the file is on disk or in a pack, else the first hit under the
    // resource search folders, else unchanged.
    virtual FS::Path GetResolvedPath(const FS::Path& path) const = 0;
};

// The engine's link, or null to fall back to a quiet one: not initialised, frame 0, paths as
// given. The link is not owned.
void SetAudioEngineLink(IAudioEngineLink* link);
const IAudioEngineLink& GetAudioEngineLink();

} // namespace ZAV
