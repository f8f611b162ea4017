#pragma once

#include "Engine/Effectors/Effector.h"
#include "Engine/Object/InputContext.h"
#include "Engine/Object/ObjectOwner.h"
#include "Engine/Render/RenderClipper.h"
#include "Helpers/ObjectsTracker.h"
#include "Management/Invokers/ScriptInvokeProviderManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZAV {

class CObjectManager;

// Where an object is drawn: its screen values, from one walk up the parent chain.
struct SScreenTransform {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float opacity = 1.0f;
};

// The base of every visual thing of the engine: one node of the tree that the object manager
// owns, updates, sorts and draws. Position, z, angle, opacity and scales are local to the
// parent; the screen values combine them up the parent chain on demand (ObjectTransform.cpp).
// Objects come from factories, which hand them to the object manager; Destroy only marks an
// object and its subtree, the manager deletes it in its next update pass.
class CObject : public CObjectsTracker<CObject> {
public:
    CObject();
    virtual ~CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Post-construction hook that factories call.
    virtual void Init() {}
    virtual void Hide();
    virtual void Show();
    virtual void Stop();
    virtual void Go();
    virtual void StopChildren();
    virtual void GoChildren();
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    virtual void OnAppFocusLost() {}
    virtual void OnAppFocusGained() {}
    virtual void OnAddedToManager() {}
    virtual void OnAttached() {}
    virtual void OnPauseChanged();
    virtual void OnPositionChanged();
    virtual void OnOrderChanged();
    virtual void OnScaleChanged();
    virtual void OnAngleChanged();
    virtual void UpdateRenderState();
    virtual void SetClippingRect(float x, float y, float width, float height);
    virtual void ResetClippingRect();
    // Drops whatever would run into a screen that is about to go away (end actions).
    virtual void ResetPendingState();
    virtual void Destroy();
    // The object manager's last call before it deletes the object, made while every object of
    // that deletion is still whole: an object that tells others of its end does it here.
    virtual void OnBeforeDelete() {}
    // The object under which children attached to this one really hang.
    virtual CObject* GetContainerObject() { return this; }
    // One frame, after the object's effectors.
    virtual void Update(float dt, InputContext& input);
    // Draws the object; called inside its clip rectangle.
    virtual void Render() {}
    // The render pass draws through this with the transform it computed for its own checks, so
    // an object that places itself by it needs no second walk up the parent chain.
    virtual void RenderAt(const SScreenTransform&) { Render(); }

    // Names
    void SetName(const std::string& name);
    const std::string& GetName() const { return name_; }
    std::string GetFullName() const;

    // Tree
    CObject* GetParent() const { return parent_; }
    const std::vector<CObject*>& GetChildren() const { return children_; }
    void AttachToDirectly(CObject* newParent);
    void AttachTo(CObject* target);
    void Detach();
    void AttachInPlace(CObject* target);
    void DetachInPlace();
    bool HasAncestor(const CObject* object) const;
    void DestroyChildren();
    bool IsDestroyed() const { return destroyed_; }
    // Rises with every destruction: an object destroyed with its parent has a higher one.
    std::uint64_t GetDestructionOrder() const { return destructionOrder_; }

    // Flags
    bool IsHidden() const;
    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    bool IsPaused() const;
    void SetAcceptUserInput(bool accept) { acceptUserInput_ = accept; }
    bool IsAcceptUserInput() const;
    void SetUpdatedWhenAppInactive(bool updated) { updatedWhenAppInactive_ = updated; }
    bool IsUpdatedWhenAppInactive() const;

    void SetConsiderParentPosition(bool on) { considerParentPosition_ = on; }
    void SetConsiderParentZ(bool on) { considerParentZ_ = on; }
    void SetConsiderParentAngle(bool on) { considerParentAngle_ = on; }
    void SetConsiderParentOpacity(bool on) { considerParentOpacity_ = on; }
    void SetConsiderParentScale(bool on) { considerParentScale_ = on; }
    bool IsConsiderParentPosition() const { return considerParentPosition_; }
    bool IsConsiderParentZ() const { return considerParentZ_; }
    bool IsConsiderParentAngle() const { return considerParentAngle_; }
    bool IsConsiderParentOpacity() const { return considerParentOpacity_; }
    bool IsConsiderParentScale() const { return considerParentScale_; }
    void SetImpactOnChildrenPosition(bool on) { impactOnChildrenPosition_ = on; }
    void SetImpactOnChildrenZ(bool on) { impactOnChildrenZ_ = on; }
    void SetImpactOnChildrenAngle(bool on) { impactOnChildrenAngle_ = on; }
    void SetImpactOnChildrenOpacity(bool on) { impactOnChildrenOpacity_ = on; }
    void SetImpactOnChildrenScale(bool on) { impactOnChildrenScale_ = on; }
    bool IsImpactOnChildrenPosition() const { return impactOnChildrenPosition_; }
    bool IsImpactOnChildrenZ() const { return impactOnChildrenZ_; }
    bool IsImpactOnChildrenAngle() const { return impactOnChildrenAngle_; }
    bool IsImpactOnChildrenOpacity() const { return impactOnChildrenOpacity_; }
    bool IsImpactOnChildrenScale() const { return impactOnChildrenScale_; }

    // Local properties: a setter notifies only when the value really changes.
    void SetX(float x);
    void SetY(float y);
    void SetXY(float x, float y);
    void SetZ(float z);
    void SetLayer(float layer);
    void SetAngle(float degrees);
    void SetScaleX(float scale);
    void SetScaleY(float scale);
    void SetScaleXY(float scaleX, float scaleY);
    void SetScale(float scale);
    void SetOpacity(float opacity);
    float GetX() const { return x_; }
    float GetY() const { return y_; }
    float GetZ() const { return z_; }
    // The own layer, or the nearest ancestor's that is not 0.
    float GetLayer() const;
    float GetAngle() const { return angle_; }
    float GetOpacity() const { return opacity_; }
    float GetScaleX() const { return scaleX_; }
    float GetScaleY() const { return scaleY_; }
    float GetScale() const;
    void HideCompletely();

    // Screen values (ObjectTransform.cpp)
    float GetScreenX() const;
    float GetScreenY() const;
    float GetScreenZ() const;
    float GetScreenAngle() const;
    float GetScreenOpacity() const;
    float GetScreenScaleX() const;
    float GetScreenScaleY() const;
    float GetScreenScale() const;
    // All of the above but z, each computed once.
    SScreenTransform GetScreenTransform() const;
    float GetUnrotatedScreenX() const;
    float GetUnrotatedScreenY() const;
    void SetScreenXY(float x, float y);
    void SetScreenX(float x);
    void SetScreenY(float y);
    void SetScreenZ(float z);
    void SetScreenAngle(float degrees);
    void SetScreenScaleX(float scale);
    void SetScreenScaleY(float scale);
    void SetScreenScale(float scale);
    void SetScreenOpacity(float opacity);

    // Drawn before `other`: lower layer first, then lower screen z.
    bool IsRenderedBefore(const CObject& other) const;

    // Named properties
    void SetProperty(const std::string& key, const std::string& value);
    const std::string& GetProperty(const std::string& key) const;
    bool HasProperty(const std::string& key) const;
    void RemoveProperty(const std::string& key);

    // Script callbacks run with (object, "position" | "order" | "scale" | "angle").
    void AddScriptOnBasePropertyChangedCallback(const std::string& functionName);
    void AddScriptOnBasePropertyChangedCallback(const std::string& methodName, const Lua::CRef& object);
    void AddScriptOnBasePropertyChangedCallback(CScriptInvokeProvider* provider, bool atFront = false,
                                                bool once = false);
    void ClearScriptOnBasePropertyChangedCallbacks();
    CScriptInvokeProviderManager& GetPropertyChangedCallbacks() { return propertyChangedCallbacks_; }

    // Effectors: owned, in creation order.
    CEffector* CreateEffector();
    // Takes over an effector made for this object (a derived kind, such as a layer's).
    CEffector* AddEffector(std::unique_ptr<CEffector> effector);
    CEffector* GetEffector(const std::string& name) const;
    bool IsEffectorExists(const std::string& name) const;
    void DestroyEffector(const std::string& name);
    void DestroyEffector(CEffector* effector);
    void DestroyEffectors();
    void EraseEffectorsPropertyKeys(int property);
    std::size_t GetEffectorCount() const { return effectors_.size(); }
    // Runs every effector once; an effector may destroy itself or others meanwhile.
    void UpdateEffectors(float dt);
    // One of the object's operations is on the stack (an effector of it, or its property
    // callbacks, runs): whoever deletes objects at once must wait until it is over.
    bool IsBusy() const;
    // As IsBusy, for the object and whatever it runs with it (a composition's layers).
    virtual bool IsInUse() const { return IsBusy(); }

    // Clipping
    void AssignClippingRect(const CObject* source);
    const nreRect& GetClippingRect() const { return clipper_.GetClippingRect(); }
    bool IsClippingSet() const { return clipper_.IsClippingSet(); }
    const CRenderClipper& GetClipper() const { return clipper_; }

    // Render-list bookkeeping of the object manager.
    bool IsRenderable() const;
    bool IsInRenderList() const { return inRenderList_; }

protected:
    // The mouse wrapper writes its position from the mouse without moving the pointer back.
    float x_ = 0.0f;
    float y_ = 0.0f;

private:
    friend class CObjectOwnerAccess;

    void RunPropertyChangedCallbacks(const char* property);
    // The children as they are now: notifications walk a copy, since a callback may attach,
    // detach or destroy children meanwhile; a child that has left by its turn is skipped.
    std::vector<CObject*> ChildrenSnapshot() const { return children_; }
    // How the parent places a child's offset: the cosine and sine of its screen angle and its
    // screen scales, as far as the angle and scale rules let them through.
    struct SParentFrame {
        float cos = 1.0f;
        float sin = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };
    SParentFrame ParentFrame() const;
    // An effector that the object runs itself, at its own moment, rather than in UpdateEffectors.
    virtual bool DrivesEffectorItself(const CEffector&) const { return false; }
    // The effector has left the object's list (it may still be allocated for a while).
    virtual void OnEffectorRetired(const CEffector&) {}
    // Takes an effector out of service; frees it unless it is running.
    void RetireEffector(std::unique_ptr<CEffector> effector);
    void FreeRetiredEffectors();
    // Runs the notification on every child still attached when its turn comes.
    void NotifyChildren(void (CObject::*notify)());
    void RunCallbacksThenNotifyChildren(const char* property, void (CObject::*notify)());
    bool ParentPassesPosition() const;
    bool ParentPassesZ() const;
    bool ParentPassesAngle() const;
    bool ParentPassesOpacity() const;
    bool ParentPassesScale() const;
    // The local scale that puts the screen scale of one axis at the target.
    float ScreenToLocalScale(float target, bool xAxis, const char* operation) const;
    // The render order compares layers and z; a NaN or infinite one would break the sort.
    float FiniteOrderValue(float value, const char* what) const;
    void ReportScreenMiss(const char* what, const char* quantity, float target, float result) const;
    // The object manager wants a fresh sort of both of its lists.
    void RequestSort();

    std::vector<std::unique_ptr<CEffector>> effectors_;
    // Effectors destroyed while they or UpdateEffectors run: freed when that has ended.
    std::vector<std::unique_ptr<CEffector>> retiredEffectors_;
    int effectorPasses_ = 0;
    int callbackRuns_ = 0; // nested runs of the property callbacks
    std::string name_;
    std::unordered_map<std::string, std::string> namedProperties_;
    std::vector<CObject*> children_;        // not owned
    std::vector<CObject*> stoppedChildren_; // not owned; children stopped by StopChildren
    IObjectOwner* owner_ = nullptr;         // once added; not owned
    CObject* parent_ = nullptr;             // not owned
    CScriptInvokeProviderManager propertyChangedCallbacks_;
    CRenderClipper clipper_;
    float z_ = 0.0f;
    float layer_ = 0.0f;
    float angle_ = 0.0f;
    float opacity_ = 1.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    bool considerParentPosition_ = true;
    bool considerParentZ_ = true;
    bool considerParentAngle_ = true;
    bool considerParentOpacity_ = true;
    bool considerParentScale_ = true;
    bool impactOnChildrenPosition_ = true;
    bool impactOnChildrenZ_ = true;
    bool impactOnChildrenAngle_ = true;
    bool impactOnChildrenOpacity_ = true;
    bool impactOnChildrenScale_ = true;
    bool visible_ = true;
    bool active_ = true;
    bool hidden_ = false;
    bool paused_ = false;
    bool updatedWhenAppInactive_ = false;
    bool acceptUserInput_ = true;
    bool inRenderList_ = false;
    bool destroyed_ = false;
    std::uint64_t destructionOrder_ = 0;
    // Set by the object manager's deletion step only.
    bool beingDeleted_ = false;
};

// The owner's bookkeeping in an object, which only the object manager writes, and only here.
class CObjectOwnerAccess {
    friend class CObjectManager;

    static void Adopt(CObject& object, IObjectOwner& owner) { object.owner_ = &owner; }
    static void SetInRenderList(CObject& object, bool in) { object.inRenderList_ = in; }
    static void MarkBeingDeleted(CObject& object) { object.beingDeleted_ = true; }
    static bool IsBeingDeleted(const CObject& object) { return object.beingDeleted_; }
};

} // namespace ZAV
