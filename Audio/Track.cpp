/*
 * Implements the base track: a CMusicStream over an owned input stream, whose gain is computed
 * from the channel's gain, the volume and the fade level. Update moves the volume toward its
 * target, and AdvanceFades moves the fade level for subclasses. Halt, StopOrFadeOut and
 * BeginFadeIn are the steps that subclasses share in their Play and Stop. No member but
 * ApplyVolume writes the gain to the stream, so changes to the volume or fade level take effect
 * only when it runs.
 */
#include "Audio/Track.h"

#include "Helpers/Log.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kTrackModule = ZAV_LOG_MODULE("Audio/Track");
// Marks initialVolume_ as not yet recorded; it matches the member's initial -1.
constexpr float kUnsetVolume = -1.0f;
constexpr float kMicrosecondsPerSecond = 1000000.0f;

} // namespace

// lastGain_ starts from the stream's current gain, so the first ApplyVolume writes only if the
// computed gain differs from it.
CTrack::CTrack(std::string name, std::unique_ptr<CMusicStream> music, std::unique_ptr<sf::InputStream> dataSource,
               const SAudioChannel& channel)
    : name_(std::move(name)),
      dataSource_(std::move(dataSource)),
      music_(std::move(music)),
      channel_(channel),
      lastGain_(music_->GetGain())
{
}

CTrack::~CTrack()
{
    // The stream is released before its data source whatever the members' destruction order,
    // because it reads from that source.
    music_.reset();
    dataSource_.reset();
}

void CTrack::Pause()
{
    // Repeated pauses do nothing; paused_ is cleared again by a subclass's Play.
    if (paused_)
        return;
    paused_ = true;
    music_->pause();
}

// The library's paused stream keeps its thread, which wakes every 10 ms to look at its source;
// a stopped one has none. A pause itself stays the library's: stopping waits for that thread,
// up to 10 ms, too long for a frame. The position comes back rounded down to a sample: half a
// sample more lands it on the sample it was read at.
void CTrack::StopAtPosition()
{
    if (music_->getStatus() != sf::SoundSource::Paused)
        return;
    const sf::Time position = music_->getPlayingOffset();
    music_->stop();
    const unsigned int rate = music_->getSampleRate();
    // At 44100 Hz half a sample is about 11.3 microseconds; a zero rate adds nothing.
    const sf::Time halfSample = rate > 0 ? sf::seconds(0.5f / static_cast<float>(rate)) : sf::Time::Zero;
    // The nudge is dropped when it would reach or pass the end of the stream.
    music_->setPlayingOffset(position + halfSample < music_->getDuration() ? position + halfSample : position);
}

void CTrack::Update(float dt)
{
    // The step is the channel fade rate times fadingRate_ times dt, for example 1 × 1 × 0.016 s =
    // 0.016 per frame.
    if (targetVolume_ != volume_)
        volume_ = MoveToward(volume_, targetVolume_, GetFadeStep(dt));
}

void CTrack::ApplyVolume()
{
    // Example: channel gain 0.8, volume 0.5 and fade level 0.999 give about 0.3996; the result is
    // kept within 0 to 1.
    const float gain = std::clamp(channel_.Gain() * (volume_ * fadeLevel_), 0.0f, 1.0f);
    // An exact comparison skips writing a value the stream already has.
    if (gain == lastGain_)
        return;
    lastGain_ = gain;
    music_->SetGain(gain);
}

bool CTrack::IsPlaying() const
{
    return music_->getStatus() == sf::SoundSource::Playing;
}

void CTrack::ResumeStream()
{
    // The library restarts a stream that is already playing.
    if (!IsPlaying())
        music_->play();
}

void CTrack::SetFadeLevel(float level)
{
    fadeLevel_ = std::clamp(level, kMinFadeLevel, kMaxFadeLevel);
}

void CTrack::SetVolume(float volume)
{
    volume_ = volume;
    targetVolume_ = volume;
    // The first volume ever set becomes the initial one that TurnVolumeToInitial returns to.
    if (initialVolume_ == kUnsetVolume)
        initialVolume_ = volume;
}

void CTrack::TurnVolumeTo(float volume)
{
    targetVolume_ = volume;
    // Here the current volume, not the new target, is recorded as the initial one.
    if (initialVolume_ == kUnsetVolume)
        initialVolume_ = volume_;
}

void CTrack::TurnVolumeToInitial()
{
    // With no volume ever recorded, the initial volume counts as 1.
    targetVolume_ = initialVolume_ == kUnsetVolume ? 1.0f : initialVolume_;
}

void CTrack::SetFadingRate(float rate)
{
    // A rate that fails the range check leaves fadingRate_ unchanged; an accepted rate is raised
    // to at least kMinFadingRate.
    if (IsInRunRange(rate, kFadeRateRange, kTrackModule, name_, "fading rate"))
        fadingRate_ = std::max(rate, kMinFadingRate);
}

float CTrack::GetPosition() const
{
    return static_cast<float>(music_->getPlayingOffset().asMicroseconds()) / kMicrosecondsPerSecond;
}

void CTrack::SetPosition(float seconds)
{
    if (!IsInRunRange(seconds, kRunDurationRange, kTrackModule, name_, "position"))
        return;
    music_->setPlayingOffset(
        sf::microseconds(WholePartWithin<sf::Int64>(static_cast<double>(seconds) * kMicrosecondsPerSecond, 0,
                                                    std::numeric_limits<sf::Int64>::max())));
}

float CTrack::GetDuration() const
{
    return music_->getDuration().asSeconds();
}

float CTrack::GetPitch() const
{
    return music_->GetPitch();
}

void CTrack::SetPitch(float pitch)
{
    music_->SetPitch(pitch);
}

void CTrack::SetLoop(bool loop)
{
    music_->setLoop(loop);
}

bool CTrack::GetLoop() const
{
    return music_->getLoop();
}

void CTrack::CancelFadeOut()
{
    // Only a fade-out in progress is cancelled: Play starts a fade-in from the current level.
    if (fading_ && fadingOut_)
        Play();
}

bool CTrack::AdvanceFades(float dt)
{
    // When both flags are set, the fade-in is advanced first and the fade-out then starts from the
    // level it left.
    float level = fadeLevel_;
    if (fadingIn_) {
        if (level < kMaxFadeLevel) {
            // Example: level 0.5 with a step of 0.1 becomes 0.6; near the top the level stops at
            // kMaxFadeLevel.
            level = std::min(level + GetFadeStep(dt), kMaxFadeLevel);
            SetFadeLevel(level);
        }
        if (level >= kMaxFadeLevel)
            fadingIn_ = false;
    }
    if (fadingOut_) {
        if (level > kMinFadeLevel) {
            level = std::max(level - GetFadeStep(dt), kMinFadeLevel);
            SetFadeLevel(level);
        }
        if (level <= kMinFadeLevel) {
            // Only reaching the floor halts the stream and returns true.
            Halt();
            fadingOut_ = false;
            return true;
        }
    }
    return false;
}

void CTrack::BeginFadeIn()
{
    // A paused track keeps its fade flags, so a resume carries on with whatever fade was running.
    if (paused_)
        return;
    fadingIn_ = true;
    fadingOut_ = false;
}

bool CTrack::StopOrFadeOut()
{
    if (fading_) {
        fadingIn_ = false;
        fadingOut_ = true;
        return true;
    }
    // An immediate stop leaves the level at its floor; a later non-fading play sets it back to
    // full.
    fadeLevel_ = kMinFadeLevel;
    Halt();
    return false;
}

void CTrack::Halt()
{
    music_->pause();
    music_->stop();
}

} // namespace ZAV
