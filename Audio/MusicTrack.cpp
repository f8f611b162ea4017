#include "Audio/MusicTrack.h"

namespace ZAV {

CMusicTrack::CMusicTrack(std::string name, std::unique_ptr<CMusicStream> music,
                         std::unique_ptr<sf::InputStream> dataSource, const SAudioChannel& channel)
    : CTrack(std::move(name), std::move(music), std::move(dataSource), channel)
{
    fading_ = true;
}

void CMusicTrack::Play()
{
    BeginFadeIn();
    if (fading_) {
        if (IsPlaying()) {
            paused_ = false;
            return;
        }
        if (paused_) {
            // A paused track goes on at the level it had, without a new fade-in.
            ResumeStream();
            paused_ = false;
            return;
        }
        SetFadeLevel(kMinFadeLevel);
    } else {
        fadeLevel_ = kMaxFadeLevel;
    }
    ApplyVolume();
    music_->setLoop(true);
    ResumeStream();
    paused_ = false;
}

void CMusicTrack::Stop()
{
    if (!StopOrFadeOut())
        notifyOnEnd_ = false;
}

void CMusicTrack::Update(float dt)
{
    CTrack::Update(dt);
    if (notifyOnEnd_ && !IsPlaying()) {
        notifyOnEnd_ = false;
        ended_ = true;
    }
    if (!fading_)
        return;
    // A track faded out by a stop has not come to its end.
    if (AdvanceFades(dt))
        notifyOnEnd_ = false;
}

bool CMusicTrack::TakeEndNotice()
{
    const bool ended = ended_;
    ended_ = false;
    return ended;
}

} // namespace ZAV
