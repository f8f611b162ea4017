/*
 * Builds the headless widget rig: it writes the box font and its picture into the folder, creates
 * a resource manager over the pixel-texture instance, and installs that manager in the animation
 * services. Frame runs one object-manager update and then ends the instance's input frame. The
 * picture helpers write a file and load it back as an animation. The recording listener turns each
 * widget and button callback into an "event:name" string, keeps these in order until Take joins
 * and clears them, and passes each one to an optional sink.
 */
#include "support/WidgetTestRig.h"

#include "Engine/Animation/AnimationFactory.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/WidgetObject.h"
#include "support/TestResourceHooks.h"

namespace ZAV::Test {

CWidgetRig::CWidgetRig()
{
    folder.Write("box.fnt", BoxFontDescriptor("box_0.png"));
    folder.Write("box_0.png", SolidPicture(32, 32, 0xFFFFFFFFu));
    resources = std::make_unique<CResourceManager>(nre, TestResourceHooks());
    SAnimationServices services;
    services.resources = resources.get();
    SetAnimationServices(services);
}

CWidgetRig::~CWidgetRig()
{
    // The objects go first: they hold fonts and animations of the resource manager.
    engine.manager.reset();
    SetAnimationServices({});
}

void CWidgetRig::Frame(float dt)
{
    engine.manager->Update(dt);
    // Input is cleared only after the update, so presses and wheel turns queued before Frame reach
    // this pass and not the next one.
    nre.EndInputFrame();
}

void CWidgetRig::MoveMouse(float x, float y)
{
    // Only the engine's fields change; unlike SetMousePosition, nothing is added to pointerMoves.
    engine.mouseX = x;
    engine.mouseY = y;
}

CAnimation* CWidgetRig::Picture(const std::string& name, int width, int height, uint32_t argb)
{
    folder.Write(name, SolidPicture(width, height, argb));
    return CreateAnimationByPath(*resources, FS::ToPath(name));
}

CAnimation* CWidgetRig::HalfPicture(const std::string& name, int width, int height, uint32_t argb)
{
    folder.Write(name, Test::HalfPicture(width, height, argb));
    return CreateAnimationByPath(*resources, FS::ToPath(name));
}

void CRecordingWidgetListener::OnBeforeSendWidgetAction(CWidgetObject* widget)
{
    Record("before:" + widget->GetName());
}

void CRecordingWidgetListener::OnAfterSendWidgetAction(CWidgetObject* widget)
{
    Record("after:" + widget->GetName());
}

void CRecordingWidgetListener::OnWidgetMouseEnter(CWidgetObject* widget)
{
    Record("enter:" + widget->GetName());
}

void CRecordingWidgetListener::OnWidgetMouseLeave(CWidgetObject* widget)
{
    Record("leave:" + widget->GetName());
}

void CRecordingWidgetListener::OnButtonPress(CButtonObject* button)
{
    Record("press:" + button->GetName());
}

void CRecordingWidgetListener::OnButtonDepress(CButtonObject* button)
{
    Record("depress:" + button->GetName());
}

void CRecordingWidgetListener::OnButtonMouseEnter(CButtonObject* button)
{
    Record("buttonEnter:" + button->GetName());
}

void CRecordingWidgetListener::OnButtonMouseLeave(CButtonObject* button)
{
    Record("buttonLeave:" + button->GetName());
}

void CRecordingWidgetListener::Record(const std::string& event)
{
    events_.push_back(event);
    // Record is public, so a test or a script can insert its own markers between widget events.
    if (sink)
        sink(event);
}

std::string CRecordingWidgetListener::Take()
{
    std::string text;
    for (const std::string& event : events_)
        text += (text.empty() ? "" : " ") + event;
    events_.clear();
    return text;
}

} // namespace ZAV::Test
