#pragma once

#include "Engine/AE/AELayerMovie.h"
#include "Engine/Movie/MovieSoundSync.h"
#include "Engine/Object/EndActions.h"
#include "Engine/Object/Object.h"
#include "core/nreHandles.h"
#include "src/FileSystem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clipplayer {
class VideoClip;
struct VideoFrame;
} // namespace clipplayer

namespace sf {
class InputStream;
}

namespace ZAV {

class CMusicStream;
class nreSprite;

// An Ogg Theora video shown as an object of the tree, optionally with alpha (a double-width
// video: colour left, alpha right) and with a sound file kept in step with the picture. The
// clip player's workers decode ahead; the movie takes the frame due at its clip's time every
// update and copies it into one of a few textures used in turn. A raw movie is the source of a
// composition layer, which owns it and drives it through the layer movie operations.
class CMovieObject : public CObject, public IAELayerMovie {
public:
    CMovieObject(const FS::Path& video, const FS::Path& sound, bool alpha);
    ~CMovieObject() override;

    void OnPauseChanged() override;
    // Drops the end actions (before the movie's screen goes away).
    void ResetPendingState() override;
    void Update(float dt, InputContext& input) override;
    void Render() override;

    // Playback
    void PlayMovie() override;
    void StopMovie() override;
    // Pauses the picture only; the sound is left alone.
    void PauseMovie() override;
    void SeekToFrame(int frame) override;
    void SetCurrentTime(float seconds);
    void Rewind(bool toEnd);
    void SetCyclic(bool cyclic);
    bool IsCyclic() const { return cyclic_; }
    bool IsPlaying() const override { return playing_; }
    // A speed that is not finite, or below 0, is refused with an error line and the speed kept.
    void SetVideoSpeed(float speed);
    float GetVideoSpeed();

    void SetSoundDelay(float seconds);
    float GetSoundDelay() const { return soundDelay_; }
    void SetSoundFadeInDuration(float seconds);
    float GetSoundFadeInDuration() const { return soundFadeInDuration_; }
    void SetDestroysOnEnd(bool destroys) { destroysOnEnd_ = destroys; }
    bool IsDestroysOnEnd() const { return destroysOnEnd_; }
    // The frame's centre is the hot spot until one is set.
    void SetHotSpot(float x, float y) override;
    void SetBlendMode(int blend) override;
    // Applies to the frame sprites that exist now.
    void SetShader(const std::string& name) override;

    // Queries; each makes the clip when there is none yet. A movie without a clip answers 0.
    int GetNumFrames() override;
    float GetFPS() override;
    float GetDuration() override;
    float GetPlayingTime();
    float GetCurrentTime();
    int GetFrameWidth();
    int GetFrameHeight();
    std::string GetVideoPath() const;
    std::string GetSoundPath() const;
    float GetSoundVolume() const { return soundVolume_; }
    // The sound stream while there is one (for the sound's own state).
    CMusicStream* GetSound() const { return sound_.get(); }

    // For an owner that drives the movie itself (a composition layer).
    clipplayer::VideoClip* GetVideoClip();
    void SetOwnedByLayer() override { ownedByLayer_ = true; }
    bool IsOwnedByLayer() const { return ownedByLayer_; }
    bool IsWaitingForFrames() const override { return waitForFrames_; }
    void SetWaitForFrames(bool wait) override { waitForFrames_ = wait; }
    void SetClipSpeed(float speed) override { SetVideoSpeed(speed); }
    float GetClipTime() override { return GetCurrentTime(); }
    void Advance(float dt, InputContext& input) override;
    bool GetFrameQuad(nreQuad& quad) override;
    // The sprite showing the latest frame; null while there are no frame sprites.
    nreSprite* GetCurrentFrameSprite();
    nreTexture GetCurrentFrameTexture();
    // trunc(time x frame rate) of the clip's timer.
    int GetCurrentFrameNumber();

    CEndActions& GetEndActions() { return endActions_; }

private:
    void CreateFrameSprites();
    void FreeFrameSprites();
    void CreateSoundStream();
    void DeleteSoundStream();
    // Sleeps the main thread in 1 ms steps until the clip has a decoded frame and no seek
    // pending, or gives up after a bound with a warning.
    void WaitForFrames();
    // Seeks the clip to the frame (clamped to the clip) and waits for it when the movie waits.
    void SeekClip(int frame);
    int FrameAtTime(float seconds);
    // Steps the sound sync after the clip advanced by dt; the time the picture must jump to.
    std::optional<float> SyncSound(float dt);
    // The picture fell behind the sound: it jumps to the sound's time within this update.
    void CatchUpWithSound(float time);
    // The update in which PlayMovie or a seek shows its frame at once. An end it meets is the
    // next update's to carry out: the end actions never run inside the call that started or moved
    // the movie, where one that moves it again would run inside itself.
    void ShowFrameWithinCall();
    // Shows the frame due at the clip's time, or ends the movie after its last one.
    void PresentDueFrame(double timeBeforeUpdate);
    void UploadFrame(const clipplayer::VideoFrame& frame);
    void OnMovieEnd();
    // The end of a run that does not loop: destroyed or stopped, then the end actions.
    void EndRun();
    bool SoundIsPlaying() const;

    FS::Path videoPath_;
    FS::Path soundPath_;
    clipplayer::VideoClip* clip_ = nullptr; // destroyed through the clip player's manager
    std::vector<nreTexture> frameTextures_; // owned
    std::vector<std::unique_ptr<nreSprite>> frameSprites_;
    std::unique_ptr<CMusicStream> sound_;
    std::unique_ptr<sf::InputStream> soundSource_;
    CMovieSoundSync soundSync_;
    CEndActions endActions_;
    int frameTextureCount_ = 2;
    int currentFrame_ = 0;
    int textureWidth_ = 0;
    float soundDuration_ = 0.0f;
    float soundDelay_ = -0.15f;
    float soundFadeInDuration_ = 1.0f;
    float soundVolume_ = 0.0f;
    int blendMode_ = 2;
    float hotSpotX_;
    float hotSpotY_;
    bool alpha_;
    bool videoInPack_ = false;
    bool soundInPack_ = false;
    bool playing_ = false;
    bool cyclic_ = false;
    bool destroysOnEnd_ = true;
    // A layer's movie stops at its end whatever destroysOnEnd_ says: the layer deletes it.
    bool ownedByLayer_ = false;
    bool waitForFrames_ = true;
    bool clipFailed_ = false;
    // PlayMovie found no clip to play, or PlayMovie or a seek found the clip at its end: the next
    // update in which the movie does not loop ends it.
    bool endPending_ = false;
    bool withinCall_ = false; // in ShowFrameWithinCall
};

} // namespace ZAV
