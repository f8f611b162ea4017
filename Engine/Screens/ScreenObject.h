#pragma once

#include "Engine/Widgets/WidgetListeners.h"
#include "Engine/Widgets/WidgetObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZAV {

class CAmbientSound;
class CMusic;
class CSound;
class CTimer;

// One game screen: a widget that owns the sounds, ambient sounds and music of that screen,
// fades itself in and out by its opacity, pauses and resumes its sounds together with its
// children, and is the listener its widgets and buttons report to (doing nothing here; scripted
// screens pass the reports on). Never made on its own: it is the base of the scripted screens.
class CScreenObject : public CWidgetObject, public IButtonListener {
public:
    // Neither registers the screen in widgetList nor hands it to the object manager.
    explicit CScreenObject(const std::string& name);
    // Every widget still reporting to the screen forgets it.
    ~CScreenObject() override;

    // Starts a fade-in from the current opacity.
    void Show() override;
    void StopChildren() override;
    void GoChildren() override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void OnPauseChanged() override;
    void Destroy() override;
    void Update(float dt, InputContext& input) override;

    // The screen manager calls it when the screen leaves its stack.
    virtual void SaveProgress() {}
    virtual void ShowActiveObjects(bool) {}

    // The same as Show, but never a derived screen's override of it.
    void ScreenShow();
    // A fade-out that ends with the screen hidden and paused.
    void ScreenHide();
    // Destroys the screen's sounds and fades out; the end of the fade destroys the screen.
    void ScreenDestroy();
    bool IsScreenShowing() const { return isShowing_; }
    bool IsScreenHiding() const { return isHiding_; }
    bool IsDestroy() const { return destroyPending_; }
    // Opacity change per second of a fade; 0 completes a fade in one step. Not clamped.
    float GetFadeSpeedMultiplier() const { return fadeSpeedMultiplier_; }
    void SetFadeSpeedMultiplier(float multiplier);
    // Compositions and movies of the screen drop their pending end actions.
    void ScreenWillBeDestroyedSoon();

    // The screen owns what these make; the same name twice gives two objects.
    CSound* CreateSound(const std::string& name);
    CAmbientSound* CreateAmbientSound(const std::string& name);
    CMusic* CreateMusic(const std::string& name);
    // The first of that exact name; none (with an error line) when absent.
    CSound* GetSound(const std::string& name) const;
    CAmbientSound* GetAmbientSound(const std::string& name) const;
    CMusic* GetMusic(const std::string& name) const;
    bool HasSound(const std::string& name) const;
    bool HasAmbientSound(const std::string& name) const;
    bool HasMusic(const std::string& name) const;
    // The track's volume goes back to its initial one; the object is deleted only when this
    // screen owns it.
    void DestroySound(CSound* sound);
    void DestroyAmbientSound(CAmbientSound* ambient);
    void DestroyMusic(CMusic* music);
    void DestroySounds();
    void DestroyAmbientSounds();
    void DestroyMusics();

    CTimer* GetTimer() const { return timer_.get(); }
    // The screen manager's notice of the screen's destruction.
    void SetOnDestroyCallback(std::function<void(CScreenObject*)> callback)
    {
        onDestroyCallback_ = std::move(callback);
    }

    // The objects of a kind: the owning list and those that StopChildren paused.
    template <class T>
    struct SOwnedSounds {
        std::vector<std::unique_ptr<T>> owned;
        std::vector<T*> paused; // not owned; always also in owned
    };

private:
    // Hidden and paused at the end of a fade-out, without the virtual Hide.
    void EndFadeOut();

    SOwnedSounds<CSound> sounds_;
    SOwnedSounds<CAmbientSound> ambientSounds_;
    SOwnedSounds<CMusic> musics_;
    std::function<void(CScreenObject*)> onDestroyCallback_;
    std::unique_ptr<CTimer> timer_;
    float fadeSpeedMultiplier_ = 1.0f;
    bool isHiding_ = false;
    bool isShowing_ = false;
    bool destroyPending_ = false;
    // Set only while the end of a fade-out pauses the screen: StopChildren has paused the
    // sounds already.
    bool pausingAfterFadeOut_ = false;
};

} // namespace ZAV
