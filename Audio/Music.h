#pragma once

#include "Audio/SoundBase.h"

namespace ZAV {

// A screen's music: plays its track looping at once, apart from the audio manager's current
// music, and sets no end notice.
class CMusic : public CSoundBase {
public:
    explicit CMusic(const std::string& name);
    // Fades the track out when the manager still holds one of this name.
    ~CMusic() override;

    void Resume() override;
    void Update(float dt) override;

    void PlayMusic(bool fade);
    void StopMusic(bool fade);
    void PauseMusic();

private:
    CTrack* FindTrackByName() const override;
};

} // namespace ZAV
