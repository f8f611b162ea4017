/*
 * Checks the state store of a headless NRE: the defaults each state starts from, that stored
 * values read back, and the rules some setters enforce beyond storing. Sizes and colour depth
 * freeze once a device exists, fps also sets a whole-millisecond frame delay, the aspect flag is
 * derived from the sizes and can't be set, and unknown ids give neutral results with one
 * failed-check report each. Title text is copied while the icon pointer is kept as given, a
 * settings file name is resolved against the program folder, and toggling full screen asks the
 * listener before anything changes.
 */
#include "core/InreListener.h"
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZAV::Test;

// Shared by the fixture and by tests that build fresh instances or expected paths under the same
// folder.
const std::wstring kProgramFolder = L"/opt/game/";

class NREStates : public ::testing::Test {
protected:
    CHeadlessNRE nre_{kProgramFolder};
};

TEST_F(NREStates, StartFromTheDefaults)
{
    struct BoolCase {
        nreBoolState id;
        bool value;
    };
    // AspectRatioDiffers starts false because every size starts at 1366 by 768.
    for (const BoolCase& c : {BoolCase{nreBoolState::Windowed, false},
                              {nreBoolState::TextureFilter, true},
                              {nreBoolState::DontSuspend, false},
                              {nreBoolState::HideMouse, true},
                              {nreBoolState::AspectRatioCorrection, false},
                              {nreBoolState::DebugQuadOutlines, false},
                              {nreBoolState::AspectRatioDiffers, false},
                              {nreBoolState::TopMost, false}}) {
        EXPECT_EQ(nre_.System_GetStateBool(c.id), c.value) << static_cast<int>(c.id);
    }
    struct IntCase {
        nreIntState id;
        int value;
    };
    for (const IntCase& c : {IntCase{nreIntState::WindowWidth, 1366},
                             {nreIntState::WindowHeight, 768},
                             {nreIntState::ScreenBpp, 32},
                             {nreIntState::DisplayWidth, 1366},
                             {nreIntState::DisplayHeight, 768},
                             {nreIntState::Fps, 0},
                             {nreIntState::TextureAddressMode, 1},
                             {nreIntState::VirtualWidth, 1366},
                             {nreIntState::VirtualHeight, 768}}) {
        EXPECT_EQ(nre_.System_GetStateInt(c.id), c.value) << static_cast<int>(c.id);
    }
    EXPECT_STREQ(nre_.System_GetStateString(nreStringState::Title), "NRE");
    EXPECT_EQ(nre_.System_GetStateString(nreStringState::Icon), nullptr);
    EXPECT_TRUE(nre_.System_GetStateWString(nreWStringState::IniFile).empty());
    EXPECT_EQ(nre_.System_GetStateListener(nreListenerState::Listener), nullptr);
    EXPECT_EQ(nre_.System_GetStateHwnd(nreHwndState::Window), nullptr);
    // Fps starts at 0, which gives no frame delay.
    EXPECT_EQ(nre_.FrameDelay(), 0);
}

TEST_F(NREStates, StoredStatesReadBackWhatWasSet)
{
    for (const nreBoolState id :
         {nreBoolState::Windowed, nreBoolState::TextureFilter, nreBoolState::DontSuspend, nreBoolState::HideMouse,
          nreBoolState::AspectRatioCorrection, nreBoolState::DebugQuadOutlines, nreBoolState::TopMost}) {
        // Each flag is set to the opposite of its current value, so the readback proves a store
        // rather than a matching default; the derived AspectRatioDiffers is left out.
        const bool flipped = !nre_.System_GetStateBool(id);
        nre_.System_SetStateBool(id, flipped);
        EXPECT_EQ(nre_.System_GetStateBool(id), flipped) << static_cast<int>(id);
    }
    for (const nreIntState id :
         {nreIntState::WindowWidth, nreIntState::WindowHeight, nreIntState::ScreenBpp, nreIntState::DisplayWidth,
          nreIntState::DisplayHeight, nreIntState::Fps, nreIntState::TextureAddressMode, nreIntState::VirtualWidth,
          nreIntState::VirtualHeight}) {
        // 640 differs from every default above, so each readback shows a real change; no device
        // exists on this instance, so sizes are not yet frozen.
        nre_.System_SetStateInt(id, 640);
        EXPECT_EQ(nre_.System_GetStateInt(id), 640) << static_cast<int>(id);
    }
}

TEST_F(NREStates, FpsSetsTheFrameDelayInWholeMilliseconds)
{
    struct Case {
        int fps;
        int64_t delay;
    };
    // The delay is 1000/fps truncated to whole milliseconds: 1000/60 = 16.67 gives 16 and 1000/30
    // = 33.3 gives 33; zero and negative rates are stored as given but leave no delay.
    for (const Case& c : {Case{60, 16}, {30, 33}, {1, 1000}, {0, 0}, {-5, 0}}) {
        nre_.System_SetStateInt(nreIntState::Fps, c.fps);
        EXPECT_EQ(nre_.System_GetStateInt(nreIntState::Fps), c.fps);
        EXPECT_EQ(nre_.FrameDelay(), c.delay) << c.fps;
    }
}

TEST_F(NREStates, SizesAndDepthAreFixedOnceTheDeviceExists)
{
    // Marks the device as existing through the member directly, so no real device is needed.
    nre_.hasDevice_ = true;
    for (const nreIntState id :
         {nreIntState::WindowWidth, nreIntState::WindowHeight, nreIntState::ScreenBpp, nreIntState::DisplayWidth,
          nreIntState::DisplayHeight, nreIntState::VirtualWidth, nreIntState::VirtualHeight}) {
        // Each of these seven setters must keep the old value; Fps is not frozen and still changes
        // afterwards.
        const int before = nre_.System_GetStateInt(id);
        nre_.System_SetStateInt(id, 800);
        EXPECT_EQ(nre_.System_GetStateInt(id), before) << static_cast<int>(id);
    }
    nre_.System_SetStateInt(nreIntState::Fps, 30);
    EXPECT_EQ(nre_.System_GetStateInt(nreIntState::Fps), 30);
}

TEST_F(NREStates, AspectRatioDiffersFollowsTheSizesToThreeDecimals)
{
    struct Case {
        int virtualWidth;
        int displayWidth;
        int displayHeight;
        bool differs;
    };
    for (const Case& c : {Case{1365, 1366, 768, true},
                          {1367, 1366, 768, false},
                          {1366, 1280, 1024, true},
                          {1366, 1366, 768, false}}) {
        // A fresh instance per case, so sizes set by one case can't affect the next; the virtual
        // height stays at its default of 768.
        CHeadlessNRE nre(kProgramFolder);
        nre.System_SetStateInt(nreIntState::DisplayWidth, c.displayWidth);
        nre.System_SetStateInt(nreIntState::DisplayHeight, c.displayHeight);
        nre.System_SetStateInt(nreIntState::VirtualWidth, c.virtualWidth);
        EXPECT_EQ(nre.System_GetStateBool(nreBoolState::AspectRatioDiffers), c.differs) << c.virtualWidth;
    }
}

TEST_F(NREStates, SettingTheDerivedAspectFlagIsIgnoredWithoutAReport)
{
    CLogCapture log;
    // The flag is derived from the sizes, so a set is dropped, and unlike an unknown id it leaves
    // no failed-check report.
    nre_.System_SetStateBool(nreBoolState::AspectRatioDiffers, true);
    EXPECT_FALSE(nre_.System_GetStateBool(nreBoolState::AspectRatioDiffers));
    EXPECT_FALSE(log.Contains("Assertion failed"));
}

TEST_F(NREStates, UnknownIdsAreFailedChecksWithNeutralResults)
{
    CLogCapture log;
    // Each out-of-range id, cast from an integer, must give a neutral result: false, 0, null or an
    // empty string.
    EXPECT_FALSE(nre_.System_GetStateBool(static_cast<nreBoolState>(8)));
    EXPECT_EQ(nre_.System_GetStateInt(static_cast<nreIntState>(9)), 0);
    EXPECT_EQ(nre_.System_GetStateString(static_cast<nreStringState>(2)), nullptr);
    EXPECT_TRUE(nre_.System_GetStateWString(static_cast<nreWStringState>(1)).empty());
    EXPECT_EQ(nre_.System_GetStateListener(static_cast<nreListenerState>(1)), nullptr);
    EXPECT_EQ(nre_.System_GetStateHwnd(static_cast<nreHwndState>(2)), nullptr);
    nre_.System_SetStateInt(static_cast<nreIntState>(-1), 5);
    nre_.System_SetStateBool(static_cast<nreBoolState>(8), true);

    const std::string text = log.Text();
    size_t reports = 0;
    // Searching from one past each hit finds every report; the expected 8 is one per call above,
    // six getters and two setters.
    for (size_t at = text.find("Assertion failed: (success)"); at != std::string::npos;
         at = text.find("Assertion failed: (success)", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 8u);
    // The report also names the class in which the check failed.
    EXPECT_NE(text.find("NRE_ImplCommon("), std::string::npos);
}

TEST_F(NREStates, TheWindowHandleIsNeverSetFromOutside)
{
    CLogCapture log;
    // An opaque handle value that nothing here dereferences.
    auto* someWindow = reinterpret_cast<nreWindowHandle>(0x1234);
    // The main window handle is refused with a failed-check report and stays null, while the
    // parent window handle below is stored as given.
    nre_.System_SetStateHwnd(nreHwndState::Window, someWindow);
    EXPECT_EQ(nre_.System_GetStateHwnd(nreHwndState::Window), nullptr);
    EXPECT_TRUE(log.Contains("Assertion failed: (success)"));

    nre_.System_SetStateHwnd(nreHwndState::ParentWindow, someWindow);
    EXPECT_EQ(nre_.System_GetStateHwnd(nreHwndState::ParentWindow), someWindow);
}

TEST_F(NREStates, TitleIsCopiedAndIconIsKeptByReference)
{
    std::string title = "Mystery Manor";
    nre_.System_SetStateString(nreStringState::Title, title.c_str());
    // Changing the caller's string after the set must not change the stored title, which proves a
    // copy was taken.
    title = "changed";
    EXPECT_STREQ(nre_.System_GetStateString(nreStringState::Title), "Mystery Manor");

    static const char kIcon[] = "icon.png";
    nre_.System_SetStateString(nreStringState::Icon, kIcon);
    // Pointer equality, not text equality: the icon is kept by reference, so the caller's array
    // must outlive its use, which static storage guarantees here.
    EXPECT_EQ(nre_.System_GetStateString(nreStringState::Icon), kIcon);
}

TEST_F(NREStates, SettingsFileNameIsMadeIntoAPathUnderTheProgramFolder)
{
    struct Case {
        std::wstring given;
        std::wstring stored;
    };
    // A relative name gets the program folder prefixed, an absolute path is kept as is, and an
    // empty name stays empty rather than becoming the folder.
    for (const Case& c : {Case{L"settings.json", kProgramFolder + L"settings.json"},
                          {L"/home/player/settings.json", L"/home/player/settings.json"},
                          {L"", L""}}) {
        nre_.System_SetStateWString(nreWStringState::IniFile, c.given);
        EXPECT_EQ(nre_.System_GetStateWString(nreWStringState::IniFile), c.stored);
    }
}

// The answer to a full-screen request is fixed at construction, and requests and changes are
// counted so a test can see which callbacks ran.
class CountingListener : public InreListener {
public:
    explicit CountingListener(bool agree) : agree_(agree) {}
    bool FrameFunc() override { return false; }
    bool RenderFunc() override { return false; }
    bool ToggleFullscreenRequestFunc() override
    {
        ++requests_;
        return agree_;
    }
    bool FullscreenChangedFunc() override
    {
        ++changes_;
        return true;
    }

    bool agree_;
    int requests_ = 0;
    int changes_ = 0;
};

TEST_F(NREStates, ToggleFullscreenAsksTheListenerFirst)
{
    // Windowed starts false, so a toggle would switch to windowed; the refusing listener keeps
    // full screen, the call returns false and no change callback follows.
    CountingListener refusing(false);
    nre_.System_SetStateListener(nreListenerState::Listener, &refusing);
    EXPECT_FALSE(nre_.System_ToggleFullscreen());
    EXPECT_FALSE(nre_.System_GetStateBool(nreBoolState::Windowed));
    EXPECT_EQ(refusing.changes_, 0);

    CountingListener agreeing(true);
    nre_.System_SetStateListener(nreListenerState::Listener, &agreeing);
    // An agreeing listener lets the toggle happen: one request, then one change notice, and
    // Windowed becomes true.
    EXPECT_TRUE(nre_.System_ToggleFullscreen());
    EXPECT_TRUE(nre_.System_GetStateBool(nreBoolState::Windowed));
    EXPECT_EQ(agreeing.requests_, 1);
    EXPECT_EQ(agreeing.changes_, 1);
}

} // namespace
