#pragma once

#include "Audio/Track.h"

namespace ZAV {

// A sound effect: no fades unless asked for, and a cyclic sound is started again whenever it is
// found not playing.
class CSoundTrack : public CTrack {
public:
    using CTrack::CTrack;

    void Play() override { PlayCyclic(false); }
    void PlayCyclic(bool cyclic);
    void Stop() override;
    void Update(float dt) override;

    bool IsCyclic() const { return cyclic_; }

private:
    bool cyclic_ = false;
};

} // namespace ZAV
