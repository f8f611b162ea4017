#pragma once

#include "Engine/Screens/ScreenObject.h"
#include "Helpers/LivePointer.h"
#include "Scripting/Binding/Ref.h"
#include "core/nreMath.h"
#include "src/FileSystem.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZAV {

class CAnimation;
class CButtonObject;
class CGameObject;

// The screen whose behaviour is a script class: the screen runs the class's file, constructs an
// instance with (class name, screen) and from then on hands every event of the screen to that
// instance by method name (ScriptedScreenDispatch.cpp). It also keeps a registry of named game
// objects that it creates under one root object, and the name prefixes that mark some of them
// as active objects for the debug display.
//
// The registry, the object under the mouse and the widget and button under the mouse point at
// objects that the object manager owns and that scripts may destroy by other means: all of them
// are weak, so an object deleted meanwhile is simply gone.
//
// The script hears exactly one "OnObjectMouseLeave" for each "OnObjectMouseEnter", however the
// object stops being under the pointer (the pointer moves off, the object is hidden, found,
// deleted or destroyed, something covers it, the screen loses the focus or goes): both go
// through EnterObject and LeaveObject, which remember the object the script was told of.
class CScriptedScreen : public CScreenObject {
public:
    // A screen with up to this many objects never grows its registry.
    static constexpr std::size_t kReservedObjects = 256;
    static constexpr const char* kDefaultActiveObjectNamePrefix = "area_";
    static constexpr const char* kRootNameSuffix = "_Root";

    // Neither loads, nor registers the screen in widgetList, nor hands it to the object manager.
    explicit CScriptedScreen(const std::string& name);
    // Ends the script's part (EndScript) if the object manager has not.
    ~CScriptedScreen() override;

    // The factory behind "CreateScriptedScreen" and "CreateScriptedScreenPauseUpdatable": a screen
    // named after the class, loaded and handed to the object manager; not made current. Null
    // without an object manager.
    static CScriptedScreen* CreateAndLoad(const std::string& className, const FS::Path& scriptFile,
                                          bool updatedWhenAppInactive);
    // Joins widgetList, makes the root, runs the script file and constructs the script instance.
    virtual void Load(const std::string& className, const FS::Path& scriptFile);

    // Event dispatch (ScriptedScreenDispatch.cpp).
    void Show() override;
    void Hide() override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void OnBeforeDelete() override;
    void Update(float dt, InputContext& input) override;
    // Whether the screen handles the mouse at all: the pointer is over the window or captured.
    virtual bool IsMouseOverApplication() const;
    // The registered object that takes the pointer at the point as the screen stands now: the
    // screen runs, allowed mouse callbacks when it last asked, takes input, and so does the
    // object hit there; none otherwise.
    CObject* GetObjectTakingPointer(float x, float y) override;
    virtual void OnLeftMouseButton(bool down);
    virtual void OnRightMouseButton(bool down);
    void OnMouseWheel(int notches);
    // The mouse check of one frame: movement, then the registered object under the mouse.
    void ProcessMouseMove(float dt, InputContext& input);
    // The callbacks of a change of the object under the mouse, then the per-frame tooltip and
    // cursor callbacks.
    void UpdateObjectUnderMouse(CGameObject* old, CGameObject* current, float dt);
    // Whether something drawn in front of the screen's object takes the pointer at the point, so
    // that the object is not under the mouse.
    virtual bool IsCoveredForPointer(const CGameObject& object, float x, float y);
    // The script hears that the pointer left the object (a found hidden object), when it heard of
    // its entry and not yet of its leave; the object stays under the mouse for the hit test, and
    // is entered again only after the pointer has been off it.
    void LeaveObject(CGameObject& object);
    // The object stops being under the mouse at once (it goes away): forgotten, and left as above.
    void DropObjectUnderMouse(CGameObject& object);

    void OnBeforeSendWidgetAction(CWidgetObject* widget) override;
    void OnAfterSendWidgetAction(CWidgetObject* widget) override;
    void OnWidgetMouseEnter(CWidgetObject* widget) override;
    void OnWidgetMouseLeave(CWidgetObject* widget) override;
    void OnButtonPress(CButtonObject* button) override;
    void OnButtonDepress(CButtonObject* button) override;
    void OnButtonMouseEnter(CButtonObject* button) override;
    void OnButtonMouseLeave(CButtonObject* button) override;

    // Children attached to the screen hang under the root (the screen itself before Load).
    CObject* GetContainerObject() override;
    // Marks or unmarks every registered object whose name begins with an active prefix.
    void ShowActiveObjects(bool show) override;

    // Registry. Names are the objects' own, compared exactly.
    // A new registered object under the root, or the registered one of that name re-placed and
    // shown. The screen takes the animation over either way: the second case frees it (the
    // script's handle to it goes dead), unless it already belongs to an object.
    CGameObject* CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                              float angle, float scaleX, float scaleY);
    // A registered copy of the source's placement, animation and flags beside the source.
    CGameObject* CloneObject(const std::string& sourceName, const std::string& newName);
    // None, with an error line, when no object of that name is registered.
    CGameObject* GetObject(const std::string& name);
    bool HasObject(const std::string& name);
    std::vector<std::string> GetObjectNames();
    // Destroys the object and, first, its registered children; the object under the mouse gets
    // its leave event before it goes.
    void DeleteObject(const std::string& name);
    void RegisterObject(CGameObject* object);
    void UnregisterObject(CGameObject* object);
    // The registered object hit at the point (virtual-screen coordinates), or none.
    CGameObject* GetObjectInPosition(float x, float y);
    // The registered objects that still exist, in order of registration.
    std::vector<CGameObject*> GetObjects();

    void AddActiveObjectNamePrefix(const std::string& prefix);
    void RemoveActiveObjectNamePrefix(const std::string& prefix);
    const std::vector<std::string>& GetActiveObjectNamePrefixes() const { return activeObjectNamePrefixes_; }

    CObject* GetRootObject() const { return rootObject_.Get(); }
    std::string GetScriptFileName() const;
    const std::string& GetScreenClassName() const { return screenClassName_; }
    // A new reference to the script instance (empty before Load).
    Lua::CRef GetScriptedObject() const { return scriptedObject_; }
    // From the end of Load on, whatever the class call gave (nil included).
    bool IsScriptedObjectValid() const { return scriptedObject_.HasValue(); }
    CGameObject* GetObjectUnderMouse() const;
    CWidgetObject* GetWidgetUnderMouse() const { return widgetUnderMouse_.Get(); }
    CButtonObject* GetButtonUnderMouse() const { return buttonUnderMouse_.Get(); }

protected:
    // Once: the script instance hears "OnDestroy" (unless the engine is shutting down) while the
    // whole screen exists; then the screen's handles read destroyed, the instance is let go and
    // the script state's garbage collected, so no script call reaches the screen any more. A
    // screen deleted without the object manager does this first thing in the destructor of its
    // most derived class.
    void EndScript();
    // object:method(arguments...) on the script instance when it is neither nil nor false; a
    // missing method or a failing call ends the program after the report (ScriptedScreenCalls.h).
    template <class... A>
    void CallScript(const char* method, const A&... arguments);
    // The same for a callback whose boolean answer counts; false without an instance.
    template <class... A>
    bool AskScript(const char* method, const A&... arguments);

private:
    // The registered object of that name, without any report.
    CGameObject* FindObject(const std::string& name);
    // The registry entry of exactly that object, or none.
    CGameObject* FindRegistered(const CObject* object);
    // Registry entries whose object the object manager has deleted go.
    void DropDeletedObjects();
    void DeleteRegisteredObject(CGameObject* object);
    // Frees an animation handed to CreateObject for a name that is taken.
    static void DiscardAnimation(CAnimation* animation);
    // Running: active, not destroyed and not paused.
    bool IsRunning() const;
    // Tells the script of the pointer on the object, unless it was told already; whatever it
    // was told of before is left first.
    void EnterObject(CGameObject& object);

    FS::Path scriptFileName_;
    std::string screenClassName_;
    Lua::CRef scriptedObject_;
    std::vector<CLivePointer<CGameObject>> objects_;
    std::vector<std::string> activeObjectNamePrefixes_;
    nreVector lastMousePosition_;
    CLivePointer<CObject> rootObject_;
    CLivePointer<CGameObject> objectUnderMouse_;
    // The object whose entry the script heard last, until it hears of its leave.
    CLivePointer<CGameObject> enteredObject_;
    CLivePointer<CWidgetObject> widgetUnderMouse_;
    CLivePointer<CButtonObject> buttonUnderMouse_;
    bool scriptEnded_ = false;
    // The script's last answer to "MouseCallbacksAllowed".
    bool mouseCallbacksAllowed_ = false;
};

} // namespace ZAV
