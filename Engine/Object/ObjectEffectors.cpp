/*
 * Each object owns its effectors through unique pointers in effectors_. Creating or adding an
 * effector appends it, and destroying one moves it out and retires it. A retired effector is kept
 * in retiredEffectors_ while an update pass or its own operation is still running, and is freed
 * later; otherwise it is freed when RetireEffector returns. UpdateEffectors runs over a copy of
 * the list and counts nested passes in effectorPasses_. IsBusy reads that counter, callbackRuns_
 * and the running state of every held effector.
 */
#include "Engine/Object/Object.h"

#include "Engine/Object/ObjectModule.h"
#include "Helpers/Log.h"

#include <algorithm>

namespace ZAV {

namespace {

using EffectorList = std::vector<std::unique_ptr<CEffector>>;

EffectorList::iterator FindEffector(EffectorList& list, const CEffector* effector)
{
    // Matches by address, so the lookup fails for an effector that has already left the list, even
    // though it may still be alive in retiredEffectors_.
    return std::find_if(list.begin(), list.end(), [effector](const auto& e) { return e.get() == effector; });
}

} // namespace

CEffector* CObject::CreateEffector()
{
    auto effector = std::make_unique<CEffector>(this);
    // The tracks are set up before the effector joins the list, so no pass can update it
    // half-initialised.
    effector->InitPropertyTracks();
    return AddEffector(std::move(effector));
}

CEffector* CObject::AddEffector(std::unique_ptr<CEffector> effector)
{
    effectors_.push_back(std::move(effector));
    // The pointer stays valid after later push_backs, because the vector moves only the unique
    // pointers and never the effectors they hold.
    return effectors_.back().get();
}

CEffector* CObject::GetEffector(const std::string& name) const
{
    for (const auto& effector : effectors_)
        if (effector->GetName() == name)
            return effector.get();
    // A missing name is logged as an error; IsEffectorExists is the quiet way to check.
    ReportError(kObjectModule, name + " - effector hasn't been created for object " + name_);
    return nullptr;
}

bool CObject::IsEffectorExists(const std::string& name) const
{
    return std::any_of(effectors_.begin(), effectors_.end(),
                       [&name](const auto& effector) { return effector->GetName() == name; });
}

void CObject::DestroyEffector(const std::string& name)
{
    // Only the first effector with this name is destroyed; any others with the same name stay.
    const auto found = std::find_if(effectors_.begin(), effectors_.end(),
                                    [&name](const auto& effector) { return effector->GetName() == name; });
    if (found != effectors_.end())
        DestroyEffector(found->get());
}

void CObject::DestroyEffector(CEffector* effector)
{
    const auto found = FindEffector(effectors_, effector);
    if (found == effectors_.end())
        return;
    // Ownership is taken before the erase, so the effector outlives its slot in the list.
    std::unique_ptr<CEffector> owned = std::move(*found);
    effectors_.erase(found);
    RetireEffector(std::move(owned));
}

void CObject::DestroyEffectors()
{
    EffectorList all;
    // The list is emptied before any notification runs, so a notification that looks up or
    // destroys effectors finds none.
    all.swap(effectors_);
    for (auto& effector : all)
        RetireEffector(std::move(effector));
}

void CObject::RetireEffector(std::unique_ptr<CEffector> effector)
{
    effector->OnRemovedFromOwner();
    OnEffectorRetired(*effector);
    // An effector may be running further up the stack (this pass, or one of its own operations
    // whose setter ran a script): it is freed once nothing of it runs any more.
    if (effectorPasses_ > 0 || effector->IsRunning())
        retiredEffectors_.push_back(std::move(effector));
}

void CObject::FreeRetiredEffectors()
{
    // Effectors still running stay for a later call; the rest are freed here.
    std::erase_if(retiredEffectors_, [](const auto& effector) { return !effector->IsRunning(); });
}

bool CObject::IsBusy() const
{
    const auto running = [](const auto& effector) { return effector->IsRunning(); };
    return effectorPasses_ > 0 || callbackRuns_ > 0 ||
           std::any_of(effectors_.begin(), effectors_.end(), running) ||
           std::any_of(retiredEffectors_.begin(), retiredEffectors_.end(), running);
}

void CObject::EraseEffectorsPropertyKeys(int property)
{
    // The number is checked before the cast, so EraseKeys only ever receives a valid EProperty.
    if (!IsValidProperty(property)) {
        ReportError(kObjectModule, name_ + " - no effector property " + std::to_string(property) + ".");
        return;
    }
    for (const auto& effector : effectors_)
        effector->EraseKeys(static_cast<EProperty>(property));
}

void CObject::UpdateEffectors(float dt)
{
    // Retired effectors left over from an earlier pass are freed here, but only outside any pass;
    // inside a nested pass the outer pass does it.
    if (effectorPasses_ == 0 && !retiredEffectors_.empty())
        FreeRetiredEffectors();
    if (effectors_.empty())
        return;
    // Effectors leaving the list during the pass are kept alive until it ends, so no address
    // in the copy can be reused by a new effector meanwhile.
    std::vector<CEffector*> pass;
    pass.reserve(effectors_.size());
    for (const auto& effector : effectors_)
        pass.push_back(effector.get());
    ++effectorPasses_;
    for (CEffector* effector : pass)
        if (FindEffector(effectors_, effector) != effectors_.end() && !DrivesEffectorItself(*effector))
            effector->Update(dt);
    if (--effectorPasses_ == 0)
        FreeRetiredEffectors();
}

} // namespace ZAV
