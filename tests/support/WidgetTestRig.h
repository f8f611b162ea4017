#pragma once

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/WidgetListeners.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Scripting/Binding/LiveObject.h"
#include "support/BoxFont.h"
#include "support/LogCapture.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZAV::Test {

// Everything widgets use of the engine, headless: the test's engine with its object manager, a
// platform instance with CPU textures and injectable input, a resource manager for fonts and
// pictures, and a folder holding the box font ("box.fnt") and a few solid pictures.
class CWidgetRig {
public:
    static constexpr float kFrameStep = 1.0f / 60.0f;

    CWidgetRig();
    ~CWidgetRig();

    // One update pass of the object manager, then the frame's input is cleared.
    void Frame(float dt = kFrameStep);
    void MoveMouse(float x, float y);
    void PressLeft() { nre.PressKey(1, true); }
    void ReleaseLeft() { nre.ReleaseKey(1, true); }
    void PressRight() { nre.PressKey(2, true); }
    void ReleaseRight() { nre.ReleaseKey(2, true); }
    void TurnWheel(int notches) { nre.TurnWheel(notches); }
    // A picture of the folder as an engine animation, its hot spot at the centre; the caller
    // (or a widget) owns it.
    CAnimation* Picture(const std::string& name, int width, int height, uint32_t argb);
    // The same with the left half of the colour and the right half transparent.
    CAnimation* HalfPicture(const std::string& name, int width, int height, uint32_t argb);

    CTempFolder folder;
    CLogCapture log;
    CPixelTexturePlatform platform{folder.Path()};
    CPixelTextureNRE& nre = platform.Instance();
    std::unique_ptr<CResourceManager> resources;
    CTestEngine engine;
};

// Records what a widget or a button reports, in order, as "event:name". Scripts may hold it.
class CRecordingWidgetListener : public IButtonListener, public Lua::CLiveObject {
public:
    void OnBeforeSendWidgetAction(CWidgetObject* widget) override;
    void OnAfterSendWidgetAction(CWidgetObject* widget) override;
    void OnWidgetMouseEnter(CWidgetObject* widget) override;
    void OnWidgetMouseLeave(CWidgetObject* widget) override;
    void OnButtonPress(CButtonObject* button) override;
    void OnButtonDepress(CButtonObject* button) override;
    void OnButtonMouseEnter(CButtonObject* button) override;
    void OnButtonMouseLeave(CButtonObject* button) override;

    // The events so far, space-separated; the record starts again.
    std::string Take();
    void Record(const std::string& event);
    // Also handed every event as it comes (a script's record, to interleave with its calls).
    std::function<void(const std::string&)> sink;

private:
    std::vector<std::string> events_;
};

} // namespace ZAV::Test
