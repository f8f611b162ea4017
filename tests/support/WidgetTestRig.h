#pragma once

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/WidgetListeners.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Scripting/Binding/LiveObject.h"
#include "support/LogCapture.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZAV::Test {

// The box-glyph font of the widget tests: line height 20; every printable ASCII character is a
// filled box 8 wide and 16 high, 2 below the line's top, with an advance of 10 (so a string of n
// characters is 10 n wide); the space has no pixels and an advance of 5; the CJK characters
// U+4E00, U+4E8C, U+4E09, U+3001, U+3002, U+300C and U+300D are boxes of 20 x 20, advance 20.
// The page is one white picture, so every box is solid white.
inline constexpr int kBoxLineHeight = 20;
inline constexpr float kBoxAdvance = 10.0f;
inline constexpr float kBoxSpaceAdvance = 5.0f;
inline constexpr float kBoxGlyphWidth = 8.0f;
inline constexpr float kBoxGlyphTop = 2.0f;
inline constexpr float kBoxGlyphHeight = 16.0f;
inline constexpr float kBoxCjkAdvance = 20.0f;
std::string BoxFontDescriptor(const std::string& pageFile);
// A solid picture of the ARGB colour, PNG encoded.
std::string SolidPicture(int width, int height, uint32_t argb);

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
