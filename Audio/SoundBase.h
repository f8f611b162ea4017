#pragma once

#include "Scripting/Binding/LiveObject.h"

#include <cstdint>
#include <string>

namespace ZAV {

class CTrack;

// A screen's handle on one track of the audio manager, by name. The manager owns the track; the
// handle looks it up by name on every use, so a track that a script removed from the manager is
// simply gone for it (its calls do nothing) instead of being reached after its deletion. A name
// that was not loaded when the handle was made stays without a track for the handle's life.
class CSoundBase : public Lua::CLiveObject {
public:
    virtual ~CSoundBase();
    CSoundBase(const CSoundBase&) = delete;
    CSoundBase& operator=(const CSoundBase&) = delete;

    virtual void Resume() {}
    // Pauses the track when it plays or waits to start.
    virtual void Pause();
    // Starts a requested track once the engine has moved past the frame of the request; true
    // when it started one.
    virtual bool StartIfDue();
    virtual void Update(float dt) = 0;

    const std::string& GetName() const { return name_; }
    bool IsPlaying() const;
    void SetVolume(float volume);
    float GetVolume() const;
    void TurnVolumeTo(float volume);
    void TurnVolumeToInitial();
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    void SetFading(bool fading);
    bool IsFading() const;
    float GetDuration() const;
    float GetPosition() const;
    void SetPosition(float seconds);

    bool IsStartPending() const { return startPending_; }

protected:
    // found: the track the kind's reporting lookup gave for the name (none without a device).
    CSoundBase(std::string name, const CTrack* found);

    // The track of the name as the manager holds it now; none when there was none at
    // construction or it has been removed since.
    CTrack* Track() const;
    // The kind's lookup by name, without a report.
    virtual CTrack* FindTrackByName() const = 0;
    // The start request of this frame.
    void RequestStart();

    std::string name_;
    bool hadTrack_ = false;
    std::int64_t startFrame_ = -1;
    bool startPending_ = false;
    // Paused with its owner (Pause), as opposed to by the script.
    bool paused_ = false;
};

} // namespace ZAV
