#pragma once

#include <optional>

namespace ZAV {

// A movie's sound stream as the sync sees it: a position in seconds from the stream's start and
// a gain from 0 to 1. The movie hands its stream; tests hand one that moves when they say so.
class IMovieSoundTrack {
public:
    virtual ~IMovieSoundTrack() = default;
    virtual float GetOffset() const = 0;
    virtual bool IsPlaying() const = 0;
    // Starts a stopped or paused stream; a playing one would start again from 0.
    virtual void Play() = 0;
    virtual void SetOffset(float seconds) = 0;
    virtual float GetGain() const = 0;
    virtual void SetGain(float gain) = 0;
};

// Keeps a movie's sound in step with its picture. The picture's clock leads: each update the
// movie advances its clip and hands the sync the clip's time, and the sync moves the sound to it,
// or, when the sound runs a little ahead, answers the time the picture must catch up to. It reads
// no clock of its own, so every decision follows from the times it is given.
class CMovieSoundSync {
public:
    struct SSettings {
        // Where the sound starts on the picture's clock (negative: before the picture).
        float delay = 0.0f;
        // The sound's length in seconds: beyond it the sound is left to end.
        float duration = 0.0f;
        // Seconds from silence to the volume; 0 sets the volume at once.
        float fadeInDuration = 0.0f;
        // The target volume, 0 to 100.
        float volume = 0.0f;
    };

    // Playback starts: the next update with time starts the picture's clock, and the sound is
    // steered from the update after it, when the first frame is on its way.
    void Restart() { waitingForFirstStep_ = true; }

    // One update of dt seconds that brought the picture's clock to pictureTime; sound may be null
    // (a movie without one). Returns the picture time to jump to when the picture must catch up
    // with the sound; never in an update without time.
    std::optional<float> Step(float dt, float pictureTime, IMovieSoundTrack* sound, const SSettings& settings);

private:
    void ApplyFade(float dt, IMovieSoundTrack& sound, const SSettings& settings) const;

    bool waitingForFirstStep_ = true;
};

} // namespace ZAV
