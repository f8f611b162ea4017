#pragma once

#include "Audio/SoundTrack.h"

namespace ZAV {

// A sound track of the voice channel.
class CVoiceSoundTrack : public CSoundTrack {
public:
    using CSoundTrack::CSoundTrack;
};

} // namespace ZAV
