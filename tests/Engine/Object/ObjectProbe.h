#pragma once

#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectFactory.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZAV::Test {

// An object that writes what happens to it into a shared journal ("a:update", "a:render",
// "a:paused"...) and runs the hooks a test gives it from inside its Update and Render.
class CProbe : public CObject {
public:
    explicit CProbe(std::vector<std::string>* journal) : journal_(journal) {}

    void Update(float, InputContext&) override
    {
        Note("update");
        if (onUpdate)
            onUpdate();
    }
    void Render() override
    {
        Note("render");
        if (onRender)
            onRender();
    }
    void OnPauseChanged() override
    {
        Note("paused");
        CObject::OnPauseChanged();
    }
    void OnScaleChanged() override
    {
        Note("scale");
        CObject::OnScaleChanged();
    }
    void OnPositionChanged() override
    {
        Note("position");
        CObject::OnPositionChanged();
    }
    void OnAttached() override { Note("attached"); }
    void Destroy() override
    {
        if (!IsDestroyed())
            Note("destroy");
        CObject::Destroy();
    }
    void OnFocusGained() override { Note("focus+"); }
    void OnFocusLost() override
    {
        Note("focus-");
        if (onFocusLost)
            onFocusLost();
    }

    std::function<void()> onUpdate;
    std::function<void()> onRender;
    std::function<void()> onFocusLost;

private:
    void Note(const char* what)
    {
        if (journal_)
            journal_->push_back(GetName() + ":" + what);
    }

    std::vector<std::string>* journal_;
};

// A managed probe, named, under the parent when one is given.
inline CProbe* MakeProbe(std::vector<std::string>& journal, const std::string& name, CObject* parent = nullptr)
{
    CProbe* probe = ManageNewObject(std::make_unique<CProbe>(&journal));
    probe->SetName(name);
    if (parent)
        probe->AttachToDirectly(parent);
    return probe;
}

// An effector that runs the test's step.
class CProbeEffector : public CEffector {
public:
    CProbeEffector(CObject* parent, std::function<void(CProbeEffector&)> step)
        : CEffector(parent), step_(std::move(step))
    {
    }
    void Update(float) override { step_(*this); }

private:
    std::function<void(CProbeEffector&)> step_;
};

} // namespace ZAV::Test
