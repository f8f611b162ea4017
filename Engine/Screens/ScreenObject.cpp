/*
 * Runs one screen's lifetime: it fades in and out through its opacity on each Update, pauses and
 * resumes its owned sounds along with its children, and tears everything down on destroy. The
 * file-local templates work on an SOwnedSounds pair, where owned holds the objects and paused
 * records which of them StopChildren silenced, so that GoChildren resumes just those. ScreenShow,
 * ScreenHide and ScreenDestroy only set the fade flags. Update moves the opacity, and when a
 * fade-out reaches zero it hides the screen and then either destroys it (after ScreenDestroy) or
 * pauses it through EndFadeOut. Destroy deletes all sounds before calling the screen manager's
 * callback.
 */
#include "Engine/Screens/ScreenObject.h"

#include "Audio/AmbientSound.h"
#include "Audio/Music.h"
#include "Audio/Sound.h"
#include "Engine/Widgets/WidgetList.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "Management/Timer/Timer.h"

#include <algorithm>

namespace ZAV {

namespace {

constexpr std::string_view kScreenObjectModule = ZAV_LOG_MODULE("Engine/Screens/ScreenObject");

template <class T>
using SOwned = CScreenObject::SOwnedSounds<T>;

// Appends a new object, and its pointer stays valid until DestroyOne or DestroyAll removes it,
// because the vector holds unique_ptrs.
template <class T>
T* Create(SOwned<T>& sounds, const std::string& name)
{
    sounds.owned.push_back(std::make_unique<T>(name));
    return sounds.owned.back().get();
}

template <class T>
T* Find(const SOwned<T>& sounds, const std::string& name)
{
    const auto found = std::find_if(sounds.owned.begin(), sounds.owned.end(),
                                    [&name](const std::unique_ptr<T>& sound) { return sound->GetName() == name; });
    return found == sounds.owned.end() ? nullptr : found->get();
}

template <class T>
T* FindReported(const SOwned<T>& sounds, const std::string& name, std::string_view missing)
{
    T* sound = Find(sounds, name);
    if (!sound)
        ReportError(kScreenObjectModule, name + std::string(missing));
    return sound;
}

template <class T>
void Forget(std::vector<T*>& list, const T* sound)
{
    list.erase(std::remove(list.begin(), list.end(), sound), list.end());
}

// A deleted object also leaves the paused list, so that showing the screen again never resumes
// a deleted sound.
template <class T>
void DestroyOne(SOwned<T>& sounds, T* sound)
{
    if (!sound)
        return;
    sound->TurnVolumeToInitial();
    const auto found = std::find_if(sounds.owned.begin(), sounds.owned.end(),
                                    [sound](const std::unique_ptr<T>& owned) { return owned.get() == sound; });
    if (found == sounds.owned.end())
        return;
    Forget(sounds.paused, sound);
    sounds.owned.erase(found);
}

// The list is moved out first, so the screen's own lists are already empty while each object is
// reset; each volume goes back before its delete.
template <class T>
void DestroyAll(SOwned<T>& sounds)
{
    std::vector<std::unique_ptr<T>> owned;
    owned.swap(sounds.owned);
    sounds.paused.clear();
    for (std::unique_ptr<T>& sound : owned) {
        sound->TurnVolumeToInitial();
        sound.reset();
    }
}

// Remembers and pauses what plays or waits to start; what is paused or stopped already stays
// as it is when the screen goes on.
template <class T>
void PauseRunning(SOwned<T>& sounds)
{
    for (const std::unique_ptr<T>& sound : sounds.owned) {
        if (!sound->IsPlaying())
            continue;
        sounds.paused.push_back(sound.get());
        sound->Pause();
    }
}

// Swapped out so that the paused list is empty afterwards and the next StopChildren records
// afresh; each recorded object is resumed once.
template <class T>
void ResumePaused(SOwned<T>& sounds)
{
    std::vector<T*> paused;
    paused.swap(sounds.paused);
    for (T* sound : paused)
        sound->Resume();
}

// Unlike StopChildren and GoChildren, this acts on every owned object whatever its state, and it
// leaves the paused list alone.
template <class T>
void PauseOrResumeAll(SOwned<T>& sounds, bool pause)
{
    for (const std::unique_ptr<T>& sound : sounds.owned) {
        if (pause)
            sound->Pause();
        else
            sound->Resume();
    }
}

// By index: a sound's update may not reach back into the screen, but the list must not be
// walked through an iterator that an erase would break.
template <class T>
void UpdateAll(SOwned<T>& sounds, float dt)
{
    for (std::size_t i = 0; i < sounds.owned.size(); ++i)
        sounds.owned[i]->Update(dt);
}

} // namespace

CScreenObject::CScreenObject(const std::string& name) : CWidgetObject(nullptr), timer_(std::make_unique<CTimer>())
{
    SetName(name);
}

CScreenObject::~CScreenObject()
{
    ForgetWidgetListener(this);
    // The timer goes before the checks; the sound lists themselves are freed by the members'
    // destructors after this body.
    timer_.reset();
    // Only a screen deleted without Destroy still holds objects; they are the screen's, so they
    // go with it all the same.
    ReportCheck(sounds_.owned.empty(), kScreenObjectModule, "sounds_.empty()");
    ReportCheck(ambientSounds_.owned.empty(), kScreenObjectModule, "ambientSounds_.empty()");
    ReportCheck(musics_.owned.empty(), kScreenObjectModule, "musics_.empty()");
    onDestroyCallback_ = nullptr;
}

// 0 completes a fade in one step; a negative multiplier would run fades backwards for good.
void CScreenObject::SetFadeSpeedMultiplier(float multiplier)
{
    if (IsInRunRange(multiplier, kRunSpeedRange, kScreenObjectModule, GetName(), "fade speed multiplier"))
        fadeSpeedMultiplier_ = multiplier;
}

void CScreenObject::Show()
{
    ScreenShow();
}

void CScreenObject::ScreenShow()
{
    // Clearing isHiding_ first cancels a running fade-out, and the fade-in starts from whatever
    // opacity that fade left.
    isHiding_ = false;
    isShowing_ = true;
    CObject::Show();
    CObject::Go();
    GoChildren();
}

void CScreenObject::ScreenHide()
{
    // Clearing isShowing_ cancels a fade-in; the children and sounds pause at once, while the
    // opacity falls over the following updates.
    isHiding_ = true;
    isShowing_ = false;
    StopChildren();
}

void CScreenObject::ScreenDestroy()
{
    // The sounds go at once rather than at the end of the fade, so nothing keeps playing while the
    // screen fades toward its destruction.
    DestroySounds();
    DestroyAmbientSounds();
    DestroyMusics();
    isShowing_ = false;
    // destroyPending_ stays set: it makes the fade-out end in Destroy, and it keeps OnFocusLost
    // from calling Stop.
    destroyPending_ = true;
    isHiding_ = true;
    StopChildren();
}

void CScreenObject::ScreenWillBeDestroyedSoon()
{
    ResetPendingState();
}

void CScreenObject::StopChildren()
{
    CObject::StopChildren();
    // The base pauses the children first; the sounds that were playing are then recorded in each
    // paused list for GoChildren.
    PauseRunning(sounds_);
    PauseRunning(ambientSounds_);
    PauseRunning(musics_);
}

void CScreenObject::GoChildren()
{
    CObject::GoChildren();
    ResumePaused(sounds_);
    ResumePaused(ambientSounds_);
    ResumePaused(musics_);
}

void CScreenObject::OnFocusGained()
{
    Go();
}

void CScreenObject::OnFocusLost()
{
    if (!destroyPending_)
        Stop();
}

// Pausing the screen (a dialog over it) silences its sounds and ambience; its music plays on.
void CScreenObject::OnPauseChanged()
{
    CWidgetObject::OnPauseChanged();
    if (pausingAfterFadeOut_)
        return;
    const bool pause = IsPaused();
    PauseOrResumeAll(sounds_, pause);
    PauseOrResumeAll(ambientSounds_, pause);
}

void CScreenObject::Destroy()
{
    // Once the base has marked the object destroyed, repeated calls return here, so the sounds and
    // the callback are handled only once.
    if (IsDestroyed())
        return;
    CObject::Destroy();
    DestroySounds();
    DestroyAmbientSounds();
    DestroyMusics();
    // A copy: the screen manager clears or replaces the callback while it runs.
    if (onDestroyCallback_) {
        const std::function<void(CScreenObject*)> callback = onDestroyCallback_;
        callback(this);
    }
}

void CScreenObject::Update(float dt, InputContext& input)
{
    CWidgetObject::Update(dt, input);
    // Step per frame: with a multiplier of 2 and dt of 0.016 the step is 0.032, so a fade from 0
    // reaches 1 on the 32nd update (1.024). With a multiplier of 0 the step is 1 whatever dt is.
    const float step = fadeSpeedMultiplier_ == 0.0f ? 1.0f : fadeSpeedMultiplier_ * dt;
    float value = GetScreenOpacity();
    // ScreenShow, ScreenHide and ScreenDestroy each clear the other flag, so at most one of these
    // branches runs per update.
    if (isShowing_) {
        value += step;
        SetOpacity(value);
        if (value >= 1.0f)
            isShowing_ = false;
    }
    if (isHiding_) {
        value -= step;
        SetOpacity(value);
        if (value <= 0.0f) {
            isHiding_ = false;
            CObject::Hide();
            // A Destroy from here runs the screen manager's callback inside this Update, and the
            // sound updates below then find empty lists.
            if (destroyPending_)
                Destroy();
            else
                EndFadeOut();
        }
    }
    UpdateAll(sounds_, dt);
    UpdateAll(ambientSounds_, dt);
    UpdateAll(musics_, dt);
    if (!timer_->paused_)
        timer_->Update(dt);
}

void CScreenObject::EndFadeOut()
{
    // The flag brackets only the base Stop, so a later pause by a dialog again silences the sounds
    // through OnPauseChanged.
    pausingAfterFadeOut_ = true;
    CObject::Stop();
    pausingAfterFadeOut_ = false;
}

CSound* CScreenObject::CreateSound(const std::string& name)
{
    return Create(sounds_, name);
}

CAmbientSound* CScreenObject::CreateAmbientSound(const std::string& name)
{
    return Create(ambientSounds_, name);
}

CMusic* CScreenObject::CreateMusic(const std::string& name)
{
    return Create(musics_, name);
}

CSound* CScreenObject::GetSound(const std::string& name) const
{
    // The message is appended to the name in the error report, and a null result is still
    // returned.
    return FindReported(sounds_, name, " - sound with this name isn't exists.");
}

CAmbientSound* CScreenObject::GetAmbientSound(const std::string& name) const
{
    return FindReported(ambientSounds_, name, " - ambient sound with this name isn't exists.");
}

CMusic* CScreenObject::GetMusic(const std::string& name) const
{
    return FindReported(musics_, name, " - music with this name isn't exists.");
}

bool CScreenObject::HasSound(const std::string& name) const
{
    return Find(sounds_, name) != nullptr;
}

bool CScreenObject::HasAmbientSound(const std::string& name) const
{
    return Find(ambientSounds_, name) != nullptr;
}

bool CScreenObject::HasMusic(const std::string& name) const
{
    return Find(musics_, name) != nullptr;
}

void CScreenObject::DestroySound(CSound* sound)
{
    DestroyOne(sounds_, sound);
}

void CScreenObject::DestroyAmbientSound(CAmbientSound* ambient)
{
    DestroyOne(ambientSounds_, ambient);
}

void CScreenObject::DestroyMusic(CMusic* music)
{
    DestroyOne(musics_, music);
}

void CScreenObject::DestroySounds()
{
    DestroyAll(sounds_);
}

void CScreenObject::DestroyAmbientSounds()
{
    DestroyAll(ambientSounds_);
}

void CScreenObject::DestroyMusics()
{
    DestroyAll(musics_);
}

} // namespace ZAV
