#pragma once

#include "Audio/AudioChannel.h"
#include "Audio/MusicStream.h"

#include <SFML/System/InputStream.hpp>

#include <memory>
#include <string>

namespace ZAV {

constexpr float kMinFadeLevel = 0.001f;
constexpr float kMaxFadeLevel = 0.999f;
constexpr float kMinFadingRate = 0.01f;

// One loaded sound file ready to play: a streamed music object over its data source, with the
// volume, fade and flag state from which the gain of its OpenAL source is computed. Fades never
// reach exactly 0 or 1, so a faded-out track is told apart from a silent one.
class CTrack {
public:
    // Takes the opened stream and its source; reads the volume, ratio and fade rate of channel.
    CTrack(std::string name, std::unique_ptr<CMusicStream> music, std::unique_ptr<sf::InputStream> dataSource,
           const SAudioChannel& channel);
    virtual ~CTrack();
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause();
    // A paused stream lets go of its thread (see the definition), and a play goes on from where
    // it stands, as from a pause. Nothing for a stream that is not paused.
    void StopAtPosition();
    virtual void Update(float dt);

    // Writes the gain to the source when it changed since the last write.
    void ApplyVolume();
    float GetFadeStep(float dt) const { return channel_.fadeRate * fadingRate_ * dt; }

    bool IsPlaying() const;
    void ResumeStream();
    void SetFadeLevel(float level);
    void SetVolume(float volume);
    void TurnVolumeTo(float volume);
    void TurnVolumeToInitial();
    void SetFadingRate(float rate);
    float GetPosition() const;
    void SetPosition(float seconds);
    float GetDuration() const;
    float GetPitch() const;
    void SetPitch(float pitch);
    void SetLoop(bool loop);
    bool GetLoop() const;
    void CancelFadeOut();

    const std::string& GetName() const { return name_; }
    bool IsFading() const { return fading_; }
    void SetFading(bool fading) { fading_ = fading; }
    bool IsFadingIn() const { return fadingIn_; }
    bool IsFadingOut() const { return fadingOut_; }
    bool IsPaused() const { return paused_; }
    float GetFadeLevel() const { return fadeLevel_; }
    float GetVolume() const { return volume_; }
    float GetTargetVolume() const { return targetVolume_; }
    float GetInitialVolume() const { return initialVolume_; }
    float GetFadingRate() const { return fadingRate_; }
    // The gain last written to the source.
    float GetLastGain() const { return lastGain_; }
    const CMusicStream& GetStream() const { return *music_; }
    CMusicStream& GetStream() { return *music_; }

protected:
    // Advances a running fade-in, then a running fade-out; true when the fade-out ended now
    // (the stream is then halted).
    bool AdvanceFades(float dt);
    // Pauses, then stops the stream: it is silent at once and rewound.
    void Halt();
    // The start of every Play: a track that was not paused fades in from wherever it is.
    void BeginFadeIn();
    // Stop of every kind: a fading track starts its fade-out (true); any other is silenced and
    // rewound at once (false).
    bool StopOrFadeOut();

    std::string name_;
    std::unique_ptr<sf::InputStream> dataSource_;
    // Declared after its source: the library reads the source until the stream is gone.
    std::unique_ptr<CMusicStream> music_;
    const SAudioChannel& channel_;
    float fadeLevel_ = kMaxFadeLevel;
    float volume_ = 1.0f;
    float initialVolume_ = -1.0f;
    float targetVolume_ = 1.0f;
    float lastGain_ = 0.0f;
    float fadingRate_ = 1.0f;
    bool fading_ = false;
    bool fadingIn_ = false;
    bool fadingOut_ = false;
    bool paused_ = false;
};

} // namespace ZAV
