#pragma once

#include "Audio/SoundBase.h"

namespace ZAV {

// A screen's sound effect: starts in the frame after PlaySound, repeats while cyclic, and stays
// silent after PauseSound until it is played again.
class CSound : public CSoundBase {
public:
    explicit CSound(const std::string& name);
    // Stops the track when the manager still holds one of this name.
    ~CSound() override;

    void Resume() override;
    void Update(float dt) override;

    void PlaySound() { Start(false); }
    void PlaySoundCyclic() { Start(true); }
    void StopSound();
    void PauseSound();
    void SetCyclic(bool cyclic) { cyclic_ = cyclic; }
    bool IsCyclic() const { return cyclic_; }

private:
    CTrack* FindTrackByName() const override;
    void Start(bool cyclic);

    bool cyclic_ = false;
    bool stopped_ = true;
    bool userPaused_ = true;
};

} // namespace ZAV
