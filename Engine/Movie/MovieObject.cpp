/*
 * Drives one movie object. On first need it makes its clip from the clip player, allocates
 * frameTextureCount_ textures with a sprite each, and opens the sound stream. Each update advances
 * the clip's timer and steps the sound sync, which may demand a jump. It then copies the next
 * decoded frame into the next texture in turn, or ends the run when no frame comes and the clip is
 * done or has wrapped. PlayMovie and seeks run one update at once with withinCall_ raised, so an
 * end they meet waits in endPending_ for the next update. The queries make the clip lazily, and a
 * failed creation is tried only once.
 */
#include "Engine/Movie/MovieObject.h"

#include "Audio/AudioFileDataSource.h"
#include "Audio/AudioManager.h"
#include "Audio/AudioMemoryDataSource.h"
#include "Audio/MusicStream.h"
#include "ClipPlayer/Manager.h"
#include "ClipPlayer/VideoClip.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/Movie/MovieClipManager.h"
#include "Engine/Movie/VideoMemoryDataSource.h"
#include "Engine/Shader/Shader.h"
#include "Engine/Shader/ShaderManager.h"
#include "Graphic/DrawingUtilities.h"
#include "Graphic/TextureLockGuard.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"
#include "helpers/nreSprite.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <thread>
#include <utility>

namespace ZAV {

namespace {

constexpr std::string_view kMovieObjectModule = ZAV_LOG_MODULE("Engine/Movie/MovieObject");
// The hot spot's "centre of the frame" mark: the smallest normal float.
constexpr float kCentreMark = std::numeric_limits<float>::min();
// How long PlayMovie and SeekToFrame wait for a decoded frame before going on without one.
constexpr auto kFrameWaitLimit = std::chrono::seconds(2);
// 1 ms polls within the 2 s bound: roughly two thousand checks before a wait gives up.
constexpr auto kFrameWaitStep = std::chrono::milliseconds(1);
// Keeps float rounding off frame numbers. GetCurrentFrameNumber adds it before taking the whole
// part, so 2.9999999 s at 10 fps gives 30, not 29. FrameAtTime subtracts it, so 3.0 s at 10 fps
// gives 29.999, which is frame 29.
constexpr double kFrameNumberMargin = 0.0001;

bool ExistsOnDisk(const FS::Path& path)
{
    return IsFileExistsRaw(FS::ToString(path));
}

// Resolves the path in place and reports a file that is nowhere; true when it is not on disk
// (so it must be read from a pack into memory).
bool PrepareResourcePath(FS::Path& path)
{
    // Without a resource manager the path is used as given.
    if (CResourceManager* resources = GetAnimationServices().resources)
        resources->ResolvePath(path);
    // Only reported: the path is still kept and used.
    if (!ExistsOnDiskOrInPack(path))
        ReportError(kMovieObjectModule, FS::ToString(path) + " - file doesn't exist.");
    ValidateResourcePath(path, true);
    // A file found neither on disk nor in a pack also counts as in the pack and is read through a
    // memory source.
    return !ExistsOnDisk(path);
}

// The movie's sound stream, for the sync.
class CStreamTrack final : public IMovieSoundTrack {
public:
    explicit CStreamTrack(CMusicStream& stream) : stream_(stream) {}
    float GetOffset() const override
    {
        // Microseconds to seconds: 1500000 becomes 1.5.
        return static_cast<float>(stream_.getPlayingOffset().asMicroseconds()) / 1000000.0f;
    }
    bool IsPlaying() const override { return stream_.getStatus() == sf::SoundSource::Playing; }
    void Play() override { stream_.play(); }
    void SetOffset(float seconds) override
    {
        // Seconds become microseconds, bounded between 0 and the largest Int64 before reaching the
        // stream.
        stream_.setPlayingOffset(
            sf::microseconds(WholePartWithin<sf::Int64>(static_cast<double>(seconds) * 1000000.0, 0,
                                                        std::numeric_limits<sf::Int64>::max())));
    }
    float GetGain() const override { return stream_.GetGain(); }
    void SetGain(float gain) override { stream_.SetGain(gain); }

private:
    CMusicStream& stream_;
};

// Raises a flag for a scope and puts back what it was when the scope ends, by an exception too.
class CRaisedFlag {
public:
    // std::exchange reads the old value before raising the flag, so nested scopes each put back
    // what they found.
    explicit CRaisedFlag(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
    ~CRaisedFlag() { flag_ = before_; }
    CRaisedFlag(const CRaisedFlag&) = delete;
    CRaisedFlag& operator=(const CRaisedFlag&) = delete;

private:
    bool& flag_;
    bool before_;
};

float InitialSoundVolume()
{
    const CAudioManager* audio = CAudioManager::GetInstance();
    if (!audio)
        return 0.0f;
    // The mean of the music and sound levels, each a ratio times a target, times 100. For example,
    // music 1 x 0.8 and sound 0.5 x 1 give (0.8 + 0.5) x 0.5 x 100 = 65.
    return (audio->GetMusicVolumeRatio() * audio->GetMusicTargetVolume() +
            audio->GetSoundVolumeRatio() * audio->GetSoundTargetVolume()) *
           0.5f * 100.0f;
}

} // namespace

CMovieObject::CMovieObject(const FS::Path& video, const FS::Path& sound, bool alpha)
    : videoPath_(video),
      soundPath_(sound),
      soundVolume_(InitialSoundVolume()),
      hotSpotX_(kCentreMark),
      hotSpotY_(kCentreMark),
      alpha_(alpha)
{
    SetName(FS::ToString(videoPath_));
    // The pack flags are fixed here, before any clip or stream reads the paths. An empty sound
    // path leaves the movie silent.
    videoInPack_ = PrepareResourcePath(videoPath_);
    if (!soundPath_.empty())
        soundInPack_ = PrepareResourcePath(soundPath_);
}

CMovieObject::~CMovieObject()
{
    // Without the clip player (shut down first) the clip went with it.
    if (!GetMovieClipManager())
        clip_ = nullptr;
    // Stopping comes first. The sprites go before the clip is destroyed through the manager.
    StopMovie();
    FreeFrameSprites();
    if (clip_)
        GetMovieClipManager()->destroyVideoClip(clip_);
    DeleteSoundStream();
}

clipplayer::VideoClip* CMovieObject::GetVideoClip()
{
    // A clip made once, or a failed attempt, is returned as it stands: null after a failure.
    if (clip_ || clipFailed_)
        return clip_;
    clipplayer::Manager* manager = GetMovieClipManager();
    std::string reason = "the clip player is not running";
    if (manager) {
        // A pack file is read from memory, a disk file from its path.
        auto source = videoInPack_ ? MakeVideoMemoryDataSource(videoPath_) : MakeVideoFileDataSource(videoPath_);
        clip_ = manager->createVideoClip(std::move(source),
                                         alpha_ ? clipplayer::OutputMode::Bgra : clipplayer::OutputMode::Bgrx);
        // The manager's own error replaces the default reason.
        reason = manager->getLastError();
    }
    if (!clip_) {
        // Tried once: every later query would only repeat the report.
        clipFailed_ = true;
        ReportError(kMovieObjectModule, "Can't create video clip - " + FS::ToString(videoPath_));
        CLog::GetInstance().Info("Movie: " + reason);
        return nullptr;
    }
    // The clip starts paused: its time moves only once PlayMovie plays the timer.
    clip_->getTimer().pause();
    // The sprites need the clip's frame size, and the sound stream is opened anew with each new
    // clip.
    CreateFrameSprites();
    CreateSoundStream();
    return clip_;
}

void CMovieObject::FreeFrameSprites()
{
    // The sprites go before the textures they draw. Null textures are skipped.
    frameSprites_.clear();
    WithPlatform([this](NRE& nre) {
        for (nreTexture texture : frameTextures_)
            if (texture)
                nre.Texture_Free(texture);
    });
    frameTextures_.clear();
}

void CMovieObject::CreateFrameSprites()
{
    FreeFrameSprites();
    if (!clip_)
        return;
    WithPlatform([this](NRE& nre) {
        const int width = clip_->getWidth();
        const int height = clip_->getHeight();
        for (int i = 0; i < frameTextureCount_; ++i) {
            const nreTexture texture = nre.Texture_Create(width, height);
            // The width the texture really got can differ from the frame width. UploadFrame uses
            // it as the row pitch.
            textureWidth_ = nre.Texture_GetWidth(texture, false);
            auto sprite = std::make_unique<nreSprite>(texture, 0.0f, 0.0f, static_cast<float>(width),
                                                      static_cast<float>(height));
            // The centre mark resolves to half the frame: a 640x360 frame gets hot spot (320,
            // 180).
            sprite->SetHotSpot(hotSpotX_ == kCentreMark ? width * 0.5f : hotSpotX_,
                               hotSpotY_ == kCentreMark ? height * 0.5f : hotSpotY_);
            sprite->SetBlendMode(blendMode_);
            frameTextures_.push_back(texture);
            frameSprites_.push_back(std::move(sprite));
        }
        // Restarts the turn at the first texture.
        currentFrame_ = 0;
    });
}

void CMovieObject::DeleteSoundStream()
{
    sound_.reset();
    soundSource_.reset();
}

void CMovieObject::CreateSoundStream()
{
    DeleteSoundStream();
    const CAudioManager* audio = CAudioManager::GetInstance();
    // With no sound path, no audio manager or no device, sound_ stays null and SyncSound steps the
    // sync with no track.
    if (soundPath_.empty() || !audio || !audio->IsDevicePresent())
        return;
    sound_ = std::make_unique<CMusicStream>();
    if (soundInPack_)
        soundSource_ = std::make_unique<CAudioMemoryDataSource>(soundPath_);
    else
        soundSource_ = std::make_unique<CAudioFileDataSource>(soundPath_);
    // A stream that fails to open is dropped with its source, leaving the movie silent.
    if (!sound_->openFromStream(*soundSource_)) {
        DeleteSoundStream();
        return;
    }
    sound_->setLoop(false);
    // Opens at zero gain. The volume and fade-in reach the sync through its settings.
    sound_->SetGain(0.0f);
    // Passed to the sync with each step.
    soundDuration_ = sound_->getDuration().asSeconds();
}

void CMovieObject::WaitForFrames()
{
    const auto deadline = std::chrono::steady_clock::now() + kFrameWaitLimit;
    // Waits while a seek is pending or no frame is decoded. A clip that is done ends the wait at
    // once.
    while (clip_->isSeeking() || clip_->getReadyFrameCount() == 0) {
        if (clip_->isDone())
            return;
        if (std::chrono::steady_clock::now() >= deadline) {
            CLog::GetInstance().Warning("Movie: no decoded frame in time - " + FS::ToString(videoPath_));
            return;
        }
        std::this_thread::sleep_for(kFrameWaitStep);
    }
}

void CMovieObject::PlayMovie()
{
    if (playing_)
        return;
    // Only plays a movie that is not already playing.
    if (!GetVideoClip()) {
        // Nothing to show: the movie ends in its next update, so a game that goes on in its end
        // actions is not held on this screen. A layer's movie is timed by its composition.
        endPending_ = !ownedByLayer_;
        return;
    }
    soundSync_.Restart();
    clip_->getTimer().play();
    if (waitForFrames_)
        WaitForFrames();
    // playing_ must be set before the immediate update, which returns at once while it is false.
    playing_ = true;
    ShowFrameWithinCall();
}

void CMovieObject::ShowFrameWithinCall()
{
    // Raised for both calls below and restored even if they throw.
    const CRaisedFlag withinCall(withinCall_);
    // Zero time passes: the effectors and the update only bring the shown frame up to the clip's
    // time.
    UpdateEffectors(0.0f);
    InputContext input;
    Update(0.0f, input);
}

void CMovieObject::StopMovie()
{
    // Cleared even when not playing, so a stop also cancels an end left by a PlayMovie that found
    // no clip.
    endPending_ = false;
    if (!playing_)
        return;
    if (clip_)
        clip_->stop();
    DeleteSoundStream();
    playing_ = false;
}

void CMovieObject::PauseMovie()
{
    if (!playing_)
        return;
    if (clip_)
        clip_->getTimer().pause();
    // With playing_ false, updates skip the clip until play or resume.
    playing_ = false;
}

void CMovieObject::SeekToFrame(int frame)
{
    if (!GetVideoClip())
        return;
    const bool wasPlaying = playing_;
    // A paused or stopped movie is played just for the seek, without waiting at its start; the
    // seek waits for its target instead. waitForFrames_ is then put back.
    if (!playing_) {
        const bool wait = waitForFrames_;
        waitForFrames_ = false;
        PlayMovie();
        waitForFrames_ = wait;
    }
    SeekClip(frame);
    ShowFrameWithinCall();
    // Started here and still playing: the timer is paused again, so the seek leaves the movie as
    // it found it.
    if (!wasPlaying && playing_) {
        clip_->getTimer().pause();
        playing_ = false;
    }
}

void CMovieObject::SeekClip(int frame)
{
    // A 100-frame clip takes 0..99. A clip reporting no frames gives 0..0.
    clip_->seekToFrame(std::clamp(frame, 0, std::max(clip_->getFrameCount() - 1, 0)));
    if (waitForFrames_)
        WaitForFrames();
}

int CMovieObject::FrameAtTime(float seconds)
{
    return GetVideoClip() ? WholePartAsInt((static_cast<double>(seconds) - kFrameNumberMargin) * clip_->getFps())
                          : 0;
}

void CMovieObject::SetCurrentTime(float seconds)
{
    // Times outside kRunTimeRange are not applied.
    if (IsInRunRange(seconds, kRunTimeRange, kMovieObjectModule, GetName(), "time"))
        SeekToFrame(FrameAtTime(seconds));
}

void CMovieObject::SetSoundDelay(float seconds)
{
    if (IsInRunRange(seconds, kRunTimeRange, kMovieObjectModule, GetName(), "sound delay"))
        soundDelay_ = seconds;
}

void CMovieObject::SetSoundFadeInDuration(float seconds)
{
    if (IsInRunRange(seconds, kRunDurationRange, kMovieObjectModule, GetName(), "sound fade-in duration"))
        soundFadeInDuration_ = seconds;
}

void CMovieObject::Rewind(bool toEnd)
{
    // With no clip GetNumFrames gives 0, and SeekToFrame returns before using the -1.
    SeekToFrame(toEnd ? GetNumFrames() - 1 : 0);
}

void CMovieObject::SetCyclic(bool cyclic)
{
    // Kept even without a clip, so Update's loop rule still holds.
    cyclic_ = cyclic;
    if (!GetVideoClip())
        return;
    clip_->setAutoRestart(cyclic);
    // Turning looping on clears the clip's end-of-stream mark.
    if (cyclic)
        clip_->clearEndOfStream();
}

// A speed that is not a number, or below 0, would never bring the clip to its end; 0 holds it.
void CMovieObject::SetVideoSpeed(float speed)
{
    if (!IsInRunRange(speed, kRunSpeedRange, kMovieObjectModule, GetName(), "video speed"))
        return;
    if (GetVideoClip())
        clip_->getTimer().setSpeed(speed);
}

float CMovieObject::GetVideoSpeed()
{
    return GetVideoClip() ? clip_->getTimer().getSpeed() : 0.0f;
}

void CMovieObject::SetHotSpot(float x, float y)
{
    // Stored for sprites made later and set on the existing ones. From now on the centre mark no
    // longer applies.
    hotSpotX_ = x;
    hotSpotY_ = y;
    for (auto& sprite : frameSprites_)
        sprite->SetHotSpot(x, y);
}

void CMovieObject::SetBlendMode(int blend)
{
    blendMode_ = blend;
    for (auto& sprite : frameSprites_)
        sprite->SetBlendMode(blend);
}

void CMovieObject::SetShader(const std::string& name)
{
    IShaderHandle* handle = nullptr;
    // An empty name, no shader manager or an unknown shader sets a null handle on each sprite.
    if (CShaderManager* shaders = GetAnimationServices().shaders; shaders && !name.empty())
        if (const CShader* shader = shaders->GetShader(name))
            handle = shader->GetHandle();
    for (auto& sprite : frameSprites_)
        sprite->SetShader(handle);
}

int CMovieObject::GetNumFrames()
{
    return GetVideoClip() ? clip_->getFrameCount() : 0;
}

float CMovieObject::GetFPS()
{
    return GetVideoClip() ? static_cast<float>(clip_->getFps()) : 0.0f;
}

float CMovieObject::GetDuration()
{
    return GetVideoClip() ? static_cast<float>(clip_->getDuration()) : 0.0f;
}

float CMovieObject::GetPlayingTime()
{
    // Clip length over timer speed: 10 s at speed 2 plays in 5 s.
    return GetVideoClip() ? static_cast<float>(clip_->getDuration() / clip_->getTimer().getSpeed()) : 0.0f;
}

float CMovieObject::GetCurrentTime()
{
    return GetVideoClip() ? static_cast<float>(clip_->getTimer().getTime()) : 0.0f;
}

int CMovieObject::GetFrameWidth()
{
    return GetVideoClip() ? clip_->getWidth() : 0;
}

int CMovieObject::GetFrameHeight()
{
    return GetVideoClip() ? clip_->getHeight() : 0;
}

std::string CMovieObject::GetVideoPath() const
{
    return FS::ToString(videoPath_);
}

std::string CMovieObject::GetSoundPath() const
{
    return FS::ToString(soundPath_);
}

nreSprite* CMovieObject::GetCurrentFrameSprite()
{
    // currentFrame_ stays below frameTextureCount_, as UploadFrame wraps it and CreateFrameSprites
    // resets it. It is valid while the sprites exist.
    return frameSprites_.empty() ? nullptr : frameSprites_[static_cast<std::size_t>(currentFrame_)].get();
}

nreTexture CMovieObject::GetCurrentFrameTexture()
{
    return frameTextures_.empty() ? nullptr : frameTextures_[static_cast<std::size_t>(currentFrame_)];
}

int CMovieObject::GetCurrentFrameNumber()
{
    if (!GetVideoClip())
        return 0;
    return WholePartAsInt(clip_->getTimer().getTime() * clip_->getFps() + kFrameNumberMargin);
}

bool CMovieObject::SoundIsPlaying() const
{
    return sound_ && sound_->getStatus() == sf::SoundSource::Playing;
}

void CMovieObject::Update(float dt, InputContext& input)
{
    CObject::Update(dt, input);
    // A loop never ends, not even one with nothing to show; it ends in the first update after it
    // was told not to loop. The update within PlayMovie or a seek leaves the end to the next one.
    if (endPending_ && !cyclic_ && !withinCall_) {
        // Cleared first, since EndRun's stop or end actions may play the movie again.
        endPending_ = false;
        EndRun();
        return;
    }
    if (!playing_ || !clip_)
        return;
    // Used to see a loop wrap: only a looping clip keeps the time from before its update.
    const double previous = cyclic_ ? clip_->getTimer().getTime() : 0.0;
    clip_->update(dt);
    // A jump asked for by the sync replaces this update's frame.
    if (const std::optional<float> jump = SyncSound(dt)) {
        CatchUpWithSound(*jump);
        return;
    }
    PresentDueFrame(previous);
}

std::optional<float> CMovieObject::SyncSound(float dt)
{
    const CMovieSoundSync::SSettings settings{soundDelay_, soundDuration_, soundFadeInDuration_, soundVolume_};
    // Without a stream the sync still steps, with no track.
    if (!sound_)
        return soundSync_.Step(dt, static_cast<float>(clip_->getTimer().getTime()), nullptr, settings);
    CStreamTrack track(*sound_);
    return soundSync_.Step(dt, static_cast<float>(clip_->getTimer().getTime()), &track, settings);
}

void CMovieObject::CatchUpWithSound(float time)
{
    // A seek within the update: the effectors see it as they see any seek, and the new time
    // is synced and shown at once, without time passing.
    SeekClip(FrameAtTime(time));
    UpdateEffectors(0.0f);
    // The effectors may have stopped the movie, or it may have no clip, so this is checked again.
    if (!playing_ || !clip_)
        return;
    const double previous = cyclic_ ? clip_->getTimer().getTime() : 0.0;
    clip_->update(0.0f);
    // The result is ignored, so one catch-up never chains into another jump.
    SyncSound(0.0f);
    PresentDueFrame(previous);
}

void CMovieObject::PresentDueFrame(double timeBeforeUpdate)
{
    // At most one frame is shown per update.
    if (const clipplayer::VideoFrame* frame = clip_->getNextFrame()) {
        UploadFrame(*frame);
        clip_->popFrame();
    } else if (clip_->isDone() || (cyclic_ && timeBeforeUpdate > clip_->getTimer().getTime())) {
        OnMovieEnd();
    }
}

void CMovieObject::UploadFrame(const clipplayer::VideoFrame& frame)
{
    if (frameTextures_.empty())
        return;
    // The index moves before writing, so the sprite of the texture just written becomes the
    // current one. With two textures, writes alternate 0, 1, 0.
    currentFrame_ = (currentFrame_ + 1) % frameTextureCount_;
    WithPlatform([&](NRE& nre) {
        CTextureLockGuard lock(nre, frameTextures_[static_cast<std::size_t>(currentFrame_)], false);
        if (!lock.IsLocked()) {
            CLog::GetInstance().Warning("Movie: Can't lock texture");
            return;
        }
        const int width = clip_->getWidth();
        const int height = clip_->getHeight();
        const int stride = clip_->getStride();
        const int x0 = clip_->getSubFrameX();
        const int y0 = clip_->getSubFrameY();
        auto* out = reinterpret_cast<std::uint8_t*>(lock.GetPixels());
        const std::uint8_t* in = frame.getBuffer();
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        // One copy serves when the texture, frame and buffer rows are all one width wide. 640
        // pixels is 2560 bytes per row. The y0 rows are skipped only when the frame is shorter
        // than the buffer.
        if (width == textureWidth_ && width == stride) {
            const std::size_t rowOffset =
                height != clip_->getBufferHeight() ? static_cast<std::size_t>(y0) * rowBytes : 0;
            std::memcpy(out, in + rowOffset, rowBytes * static_cast<std::size_t>(height));
            return;
        }
        // Otherwise each row is copied on its own: source row y0 + row, from column x0, at stride
        // pixels a row, into a texture row of textureWidth_ pixels. With stride 1024 and x0 0, row
        // 3 starts at (0 + 3 x 1024) x 4 = 12288.
        for (int row = 0; row < height; ++row)
            std::memcpy(out + static_cast<std::size_t>(row) * textureWidth_ * 4,
                        in + (static_cast<std::size_t>(x0) + static_cast<std::size_t>(y0 + row) * stride) * 4,
                        rowBytes);
    });
}

void CMovieObject::OnMovieEnd()
{
    // A loop restarts its sound from the start and goes on.
    if (cyclic_) {
        if (sound_) {
            sound_->stop();
            sound_->play();
        }
        return;
    }
    // Inside PlayMovie or a seek, the end is left to the next update.
    if (withinCall_)
        endPending_ = true;
    else
        EndRun();
}

void CMovieObject::EndRun()
{
    // A layer's movie is never destroyed here, only stopped. The end actions run after either.
    if (destroysOnEnd_ && !ownedByLayer_)
        Destroy();
    else
        StopMovie();
    endActions_.InvokeAll(this);
}

void CMovieObject::Advance(float dt, InputContext& input)
{
    // A layer's driven step: effectors, then the update, with the same dt.
    UpdateEffectors(dt);
    Update(dt, input);
}

bool CMovieObject::GetFrameQuad(nreQuad& quad)
{
    nreSprite* sprite = GetCurrentFrameSprite();
    if (!sprite)
        return false;
    sprite->GetLocalQuad(quad);
    return true;
}

void CMovieObject::Render()
{
    nreSprite* sprite = GetCurrentFrameSprite();
    if (!sprite)
        return;
    const float opacity = GetScreenOpacity();
    // The opacity, held in 0..1, scales the alpha of a white tint. The angle goes from degrees to
    // radians.
    sprite->SetColor(ScaleAlpha(0xFFFFFFFFu, std::clamp(opacity, 0.0f, 1.0f)));
    sprite->RenderEx(GetScreenX(), GetScreenY(), GetScreenAngle() * kDegreesToRadians, GetScreenScaleX(),
                     GetScreenScaleY());
}

void CMovieObject::OnPauseChanged()
{
    CObject::OnPauseChanged();
    // Only a playing movie follows the pause. On resume, only a paused sound plays again; a
    // stopped one stays stopped.
    if (!playing_ || !clip_)
        return;
    if (IsPaused()) {
        clip_->getTimer().pause();
        if (SoundIsPlaying())
            sound_->pause();
    } else {
        clip_->getTimer().play();
        if (sound_ && sound_->getStatus() == sf::SoundSource::Paused)
            sound_->play();
    }
}

void CMovieObject::ResetPendingState()
{
    CObject::ResetPendingState();
    // The end actions are dropped after the object's own pending state.
    endActions_.Clear();
}

} // namespace ZAV
