#pragma once

#include "Audio/MusicTrack.h"

namespace ZAV {

// A music track of the ambient channel: ambience loops and fades like music.
class CAmbientSoundTrack : public CMusicTrack {
public:
    using CMusicTrack::CMusicTrack;
};

} // namespace ZAV
