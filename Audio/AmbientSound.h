#pragma once

#include "Audio/SoundBase.h"

namespace ZAV {

// A screen's ambience: starts looping in the frame after PlayAmbientSound, and brings its track
// back when something else began to fade it out while the object still wants it.
class CAmbientSound : public CSoundBase {
public:
    explicit CAmbientSound(const std::string& name);
    // Fades the track out when the manager still holds one of this name.
    ~CAmbientSound() override;

    void Resume() override;
    void Update(float dt) override;

    void PlayAmbientSound(bool fade);
    void StopAmbientSound(bool fade);
    void PauseAmbientSound();

private:
    CTrack* FindTrackByName() const override;

    bool stopped_ = false;
};

} // namespace ZAV
