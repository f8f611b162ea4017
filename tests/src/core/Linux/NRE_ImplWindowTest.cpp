/*
 * Tests the Linux engine instance against a real display through SDL: window and GL context
 * creation, the renderer's start and stop order, full-screen switching, Alt+Enter, title, sampler
 * and cursor states, redraw on expose, saved window position, painting before the first frame, and
 * creation through installed factories. Most cases use the Window fixture, which hands the
 * instance a CRecordingRenderer that writes each callback into a RendererRecord the test both
 * reads and steers. CWindowHarness drives the instance: Open initiates it, Feed queues SDL events,
 * RunFrames runs frames and TakeEvents drains the engine's input queue. The WindowClock,
 * WindowInstance and WindowPaint cases build their own instances.
 */
#include "core/Linux/NRE_Impl.h"
#include "core/Linux/nreNullRenderer.h"
#include "core/Linux/nreX11Window.h"
#include "core/Linux/nreXConnection.h"
#include "core/NRE_Instance.h"
#include "Strings/StringUtils.h"
#include "support/LogCapture.h"
#include "support/SdlEvents.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "support/WindowHarness.h"

#include <gtest/gtest.h>

#include <SDL.h>
// After Google Test and SDL: X11's macros (None, Bool) would rename their names.
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Test;

// What the renderer saw of the window's life.
struct RendererRecord {
    // Callback names in the order received; tests compare the whole sequence, so one extra or
    // missing callback fails them.
    std::vector<std::string> calls;
    // Returned by Gfx_Init; set to false to make the instance's initiation fail.
    bool initResult = true;
    bool sceneOpen = false;
    bool hasDevice = false;
    // True only if, during Gfx_Init, the host already had a window and a context and that context
    // was current on this thread.
    bool contextCurrentAtInit = false;
    // Tells whether Gfx_Done ran before the host dropped its window.
    bool windowAliveAtDone = false;
};

// Holds references to its host and to the record, so both must outlive it; the fixture declares
// record_ before h_, so the harness and the renderer it owns are destroyed first.
class CRecordingRenderer : public nreNullRenderer {
public:
    CRecordingRenderer(InreRendererHost& owner, RendererRecord& record) : owner_(owner), record_(record) {}

    bool Gfx_Init() override
    {
        record_.calls.push_back("Init");
        // Reads the host's live state: a null window or context makes it false, so a renderer
        // started before the context existed is caught.
        record_.contextCurrentAtInit = owner_.GetSdlWindow() != nullptr && owner_.GetGlContext() != nullptr &&
                                       SDL_GL_GetCurrentContext() == owner_.GetGlContext();
        return record_.initResult;
    }
    void Gfx_Done() override
    {
        record_.calls.push_back("Done");
        record_.windowAliveAtDone = owner_.GetSdlWindow() != nullptr;
    }
    bool IsSceneOpen() override { return record_.sceneOpen; }
    void OnWindowModeChanged() override { record_.calls.push_back("ModeChanged"); }
    void OnSamplerStateChanged() override { record_.calls.push_back("SamplerChanged"); }
    bool Gfx_HasDevice() override { return record_.hasDevice; }

private:
    InreRendererHost& owner_;
    RendererRecord& record_;
};

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZAV_REQUIRE_DISPLAY();
        // The renderer is installed before any Open and reports on the harness's own instance as
        // its host.
        h_.Nre().SetRenderer(std::make_unique<CRecordingRenderer>(h_.Nre(), record_));
    }

    // Reads the window the instance holds now, so it is only meaningful while that window is open.
    Uint32 Flags() { return SDL_GetWindowFlags(h_.Nre().GetSdlWindow()); }

    RendererRecord record_;
    CWindowHarness h_;
};

using GetIntegerv = void (*)(unsigned int, int*);
// glGetIntegerv is looked up at run time through SDL_GL_GetProcAddress, so its enumerant values
// are spelled out here.
constexpr unsigned int kGlMajorVersion = 0x821B;
constexpr unsigned int kGlMinorVersion = 0x821C;
constexpr unsigned int kGlContextProfileMask = 0x9126;
constexpr int kGlCoreProfileBit = 0x1;

TEST_F(Window, OpensWithAnOpenGL33CoreContext)
{
    ASSERT_TRUE(h_.Open());
    SDL_Window* window = h_.Nre().GetSdlWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(h_.Nre().System_GetStateHwnd(nreHwndState::Window), window);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 683);
    EXPECT_EQ(height, 384);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "NRE");
    EXPECT_TRUE(Flags() & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(Flags() & SDL_WINDOW_SHOWN);

    // glGetIntegerv answers for the current context, so the engine's context must be current
    // first.
    ASSERT_EQ(SDL_GL_GetCurrentContext(), h_.Nre().GetGlContext());
    auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    ASSERT_NE(getIntegerv, nullptr);
    int major = 0;
    int minor = 0;
    int profile = 0;
    getIntegerv(kGlMajorVersion, &major);
    getIntegerv(kGlMinorVersion, &minor);
    getIntegerv(kGlContextProfileMask, &profile);
    // Version folded into one number: 3.3 gives 33 and 4.1 gives 41, both pass; 2.1 gives 21 and
    // fails.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & kGlCoreProfileBit);
    int alpha = 0;
    int doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    EXPECT_EQ(alpha, 8);
    EXPECT_EQ(doubleBuffer, 1);
    int drawableWidth = 0;
    int drawableHeight = 0;
    // The drawable matching the window's size shows no scaling between them.
    h_.Nre().GetDrawableSize(drawableWidth, drawableHeight);
    EXPECT_EQ(drawableWidth, 683);
    EXPECT_EQ(drawableHeight, 384);
}

TEST_F(Window, TheDisplaySizeIsTheDesktopSize)
{
    // Set before Open only to be overwritten: after Open both values read the desktop mode, not
    // 800x600.
    h_.Nre().System_SetStateInt(nreIntState::DisplayWidth, 800);
    h_.Nre().System_SetStateInt(nreIntState::DisplayHeight, 600);
    ASSERT_TRUE(h_.Open());
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_EQ(h_.Nre().System_GetStateInt(nreIntState::DisplayWidth), desktop.w);
    EXPECT_EQ(h_.Nre().System_GetStateInt(nreIntState::DisplayHeight), desktop.h);
    // The mapping follows: the desktop's corner is the virtual screen's (plain scaling).
    h_.Nre().System_SetStateBool(nreBoolState::Windowed, false);
    int x = desktop.w;
    int y = desktop.h;
    // The desktop's far corner maps to the same virtual corner whatever size the desktop has.
    h_.Nre().Screen_DisplayToVirtual(x, y);
    EXPECT_EQ(x, 1366);
    EXPECT_EQ(y, 768);
}

TEST_F(Window, TheRendererStartsOnTheLiveContextAndStopsBeforeTheWindowGoes)
{
    ASSERT_TRUE(h_.Open());
    EXPECT_TRUE(record_.contextCurrentAtInit);
    // Gfx_Done must run while the window still exists; only then are the window and context
    // dropped.
    h_.Nre().System_Shutdown();
    EXPECT_EQ(record_.calls, (std::vector<std::string>{"Init", "Done"}));
    EXPECT_TRUE(record_.windowAliveAtDone);
    EXPECT_EQ(h_.Nre().GetSdlWindow(), nullptr);
    EXPECT_EQ(h_.Nre().GetGlContext(), nullptr);
}

TEST_F(Window, ARendererThatCannotStartFailsTheInitiationAndClosesTheWindow)
{
    // Even a renderer that failed to start gets Gfx_Done, and the window is closed again.
    record_.initResult = false;
    EXPECT_FALSE(h_.Open());
    EXPECT_EQ(record_.calls, (std::vector<std::string>{"Init", "Done"}));
    EXPECT_EQ(h_.Nre().GetSdlWindow(), nullptr);
    EXPECT_EQ(h_.Nre().System_GetStateHwnd(nreHwndState::Window), nullptr);
}

TEST_F(Window, FullScreenIsTheDesktopModeAndWindowedComesBackAtItsSize)
{
    ASSERT_TRUE(h_.Open());
    h_.Nre().System_SetStateBool(nreBoolState::Windowed, false);
    EXPECT_FALSE(h_.Nre().System_GetStateBool(nreBoolState::Windowed));
    // SDL_WINDOW_FULLSCREEN_DESKTOP has more than one bit set, so the masked flags must equal the
    // whole constant, not merely be non-zero.
    EXPECT_EQ(Flags() & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    h_.Nre().System_SetStateBool(nreBoolState::Windowed, true);
    EXPECT_EQ(Flags() & SDL_WINDOW_FULLSCREEN, 0u);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(h_.Nre().GetSdlWindow(), &width, &height);
    EXPECT_EQ(width, 683);
    EXPECT_EQ(height, 384);
    // One ModeChanged per actual switch: full screen, then windowed.
    EXPECT_EQ(record_.calls, (std::vector<std::string>{"Init", "ModeChanged", "ModeChanged"}));
}

TEST_F(Window, AModeSwitchIsIgnoredWhileASceneIsOpen)
{
    ASSERT_TRUE(h_.Open());
    // With a scene open both changes are dropped: Windowed stays true and Fps does not take 30.
    record_.sceneOpen = true;
    h_.Nre().System_SetStateBool(nreBoolState::Windowed, false);
    h_.Nre().System_SetStateInt(nreIntState::Fps, 30);
    EXPECT_TRUE(h_.Nre().System_GetStateBool(nreBoolState::Windowed));
    EXPECT_EQ(h_.Nre().System_GetStateInt(nreIntState::Fps), 0);
    EXPECT_EQ(Flags() & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(Window, AltEnterAsksAndTogglesFullScreenOncePerPress)
{
    ASSERT_TRUE(h_.Open());
    h_.GiveFocus();
    // The third event is one more Return down for the same press; it must not toggle again.
    h_.Feed({KeyDownEvent(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT),
             KeyDownEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
             KeyDownEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true)});
    std::vector<nreInputEvent> queued;
    // The queue is taken inside the frame, so it holds what that frame produced.
    h_.RunFrames(1, 16, [&](int) { queued = h_.TakeEvents(); });
    EXPECT_EQ(h_.Listener().Count("ToggleFullscreenRequest"), 1);
    EXPECT_EQ(h_.Listener().Count("FullscreenChanged"), 1);
    EXPECT_FALSE(h_.Nre().System_GetStateBool(nreBoolState::Windowed));
    // Return with Alt goes to the toggle, so only the Alt key reaches the queue.
    ASSERT_EQ(queued.size(), 1u); // Alt alone
    EXPECT_EQ(queued[0].keyCode, 18);

    // A listener that refuses still sees the request (count 2), but no FullscreenChanged follows
    // and the state stays full screen; the key up makes the next Return down a new press.
    h_.Listener().allowToggle = false;
    h_.Feed({KeyUpEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
             KeyDownEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)});
    h_.RunFrames(1, 16);
    EXPECT_EQ(h_.Listener().Count("ToggleFullscreenRequest"), 2);
    EXPECT_EQ(h_.Listener().Count("FullscreenChanged"), 1);
    EXPECT_FALSE(h_.Nre().System_GetStateBool(nreBoolState::Windowed));
}

TEST_F(Window, TitleAndSamplerStatesTakeEffectAtOnce)
{
    ASSERT_TRUE(h_.Open());
    h_.Nre().System_SetStateString(nreStringState::Title, "Zav \xC3\xA9t\xC3\xA9");
    // The same bytes come back from SDL, so the title is passed on unchanged and applied at once.
    EXPECT_STREQ(SDL_GetWindowTitle(h_.Nre().GetSdlWindow()), "Zav \xC3\xA9t\xC3\xA9");

    // Turning the filter off gives the first SamplerChanged, address mode 3 the second.
    h_.Nre().System_SetStateBool(nreBoolState::TextureFilter, false);
    h_.Nre().System_SetStateInt(nreIntState::TextureAddressMode, 1); // unchanged: nothing to do
    h_.Nre().System_SetStateInt(nreIntState::TextureAddressMode, 3);
    EXPECT_EQ(record_.calls, (std::vector<std::string>{"Init", "SamplerChanged", "SamplerChanged"}));
}

TEST_F(Window, TheCursorIsHiddenOverTheActiveWindowWhenAsked)
{
    ASSERT_TRUE(h_.Open());
    h_.GiveFocus();
    std::vector<int> shown;
    // The cursor is sampled before each frame's change: frame 0 sees it hidden, frame 1 sees it
    // after HideMouse went off, frame 2 sees it hidden again after the system cursor was set to
    // null.
    h_.RunFrames(3, 16, [&](int frame) {
        shown.push_back(SDL_ShowCursor(SDL_QUERY));
        if (frame == 0)
            h_.Nre().System_SetStateBool(nreBoolState::HideMouse, false);
        if (frame == 1)
            h_.Nre().Input_SetSystemCursor(nullptr);
    });
    EXPECT_EQ(shown, (std::vector<int>{SDL_DISABLE, SDL_ENABLE, SDL_DISABLE}));
    // A real system cursor shows at once, without running a frame.
    h_.Nre().Input_SetSystemCursor(SDL_GetDefaultCursor());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(Window, AnExposedWindowIsRedrawnWhenThereIsADevice)
{
    ASSERT_TRUE(h_.Open());
    h_.GiveFocus();
    h_.Feed({WindowEvent(SDL_WINDOWEVENT_EXPOSED)});
    h_.RunFrames(1, 16);
    // Exposure alone draws nothing while Gfx_HasDevice is false; the same event with a device
    // gives one Render.
    EXPECT_EQ(h_.Listener().Count("Render"), 0); // no device, nothing to draw with

    record_.hasDevice = true;
    h_.Feed({WindowEvent(SDL_WINDOWEVENT_EXPOSED)});
    h_.RunFrames(1, 16);
    EXPECT_EQ(h_.Listener().Count("Render"), 1);
}

// Once another program destroyed the window, no frame is swapped into it: the software rasteriser,
// having found the window without a size, would copy the frame from buffers it freed. A window
// watched afterwards shows frames again.
TEST_F(Window, NoFrameIsSwappedIntoAWindowKnownDestroyedUntilTheNextWindow)
{
    ASSERT_TRUE(h_.Open());
    constexpr unsigned ColourBufferBit = 0x4000;
    constexpr uint32_t Red = 0xFF0000;
    constexpr uint32_t Green = 0x00FF00;
    // Clears the back buffer to a 0xRRGGBB colour and presents it: Red 0xFF0000 gives channels 1,
    // 0, 0.
    const auto present = [](NRE_Impl& nre, uint32_t colour) {
        auto clearColor =
            reinterpret_cast<void (*)(float, float, float, float)>(SDL_GL_GetProcAddress("glClearColor"));
        auto clear = reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glClear"));
        clearColor(static_cast<float>(colour >> 16 & 0xFF) / 255.0f,
                   static_cast<float>(colour >> 8 & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
                   1.0f);
        clear(ColourBufferBit);
        nre.PresentFrame();
    };
    const auto shown = [](NRE_Impl& nre) {
        const std::vector<uint32_t> pixels = WindowPixelsOnScreen(nre.GetSdlWindow());
        // An unreadable window gives 0xFFFFFFFF, which equals neither Red nor Green.
        return pixels.empty() ? 0xFFFFFFFFu : pixels.front();
    };
    // The swap returns before the server shows the frame, well before on a busy machine; presented
    // again at every look, the colour also comes back after another program's window passed over.
    const auto showsAtLast = [&](NRE_Impl& nre, uint32_t colour) {
        return WaitUntil([&] {
            present(nre, colour);
            return shown(nre) == colour;
        });
    };
    ASSERT_TRUE(showsAtLast(h_.Nre(), Red)) << "frames reach the window";

    // A DestroyNotify for this window's X id is built as SDL's window-manager message and handed
    // to the engine as though another program had destroyed it; the SDL window itself stays.
    const nreX11Window x11 = nreX11WindowOf(h_.Nre().GetSdlWindow());
    ASSERT_TRUE(x11);
    SDL_SysWMmsg destroyed = {};
    destroyed.subsystem = SDL_SYSWM_X11;
    destroyed.msg.x11.event.type = DestroyNotify;
    destroyed.msg.x11.event.xdestroywindow.window = x11.window;
    nreNoteWindowManagerEvent(&destroyed);
    // The window's pixels are read on the connection the swap sends its frame on, after it: a
    // frame swapped in would be seen at once.
    for (int frame = 0; frame < 3; ++frame) {
        present(h_.Nre(), Green);
        // Frames presented after the notice must not reach the window, so Green never shows.
        EXPECT_NE(shown(h_.Nre()), Green) << "frame " << frame << " went to the destroyed window";
    }
    h_.Nre().System_Shutdown();

    // A new instance's window is watched afresh, so frames reach it again.
    CWindowHarness next;
    ASSERT_TRUE(next.Open());
    EXPECT_TRUE(showsAtLast(next.Nre(), Green)) << "the next window shows frames";
}

TEST_F(Window, ThePositionComesFromTheSettingsFileAndGoesBackWhenWindowed)
{
    CTempFolder folder;
    // A fresh settings file; values written before Open decide where Open places the window.
    const std::wstring settings = ZAV::ToWideString((folder / "config.json").string());
    h_.Nre().System_SetStateWString(nreWStringState::IniFile, settings);
    h_.Nre().Ini_SetInt("Layout", "x", 100);
    h_.Nre().Ini_SetInt("Layout", "y", 60);
    ASSERT_TRUE(h_.Open());
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(h_.Nre().GetSdlWindow(), &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 60);

    h_.GiveFocus();
    SDL_Event moved = WindowEvent(SDL_WINDOWEVENT_MOVED);
    // In a moved event data1 and data2 carry the new x and y.
    moved.window.data1 = 150;
    moved.window.data2 = 90;
    h_.Feed({moved});
    h_.RunFrames(1, 16);
    // Shutdown writes the last windowed position back to the settings.
    h_.Nre().System_Shutdown();
    EXPECT_EQ(h_.Nre().Ini_GetInt("Layout", "x", 0), 150);
    EXPECT_EQ(h_.Nre().Ini_GetInt("Layout", "y", 0), 90);
}

TEST_F(Window, AStoredPositionOffTheScreenFallsBackToTheCentre)
{
    CTempFolder folder;
    h_.Nre().System_SetStateWString(nreWStringState::IniFile,
                                    ZAV::ToWideString((folder / "config.json").string()));
    // Both values lie off the display; the window is centred instead, so a 1920-wide display at x
    // 0 gives (1920 - 683) / 2 = 618.
    h_.Nre().Ini_SetInt("Layout", "x", 5000);
    h_.Nre().Ini_SetInt("Layout", "y", -1000);
    ASSERT_TRUE(h_.Open());
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(h_.Nre().GetSdlWindow(), &x, &y);
    EXPECT_EQ(x, screen.x + (screen.w - 683) / 2);
    EXPECT_EQ(y, screen.y + (screen.h - 384) / 2);
}

TEST_F(Window, NothingIsWrittenBackFromFullScreen)
{
    CTempFolder folder;
    h_.Nre().System_SetStateWString(nreWStringState::IniFile,
                                    ZAV::ToWideString((folder / "config.json").string()));
    // Opened full screen, the instance writes no position at shutdown, so the default -7 comes
    // back.
    h_.Nre().System_SetStateBool(nreBoolState::Windowed, false);
    ASSERT_TRUE(h_.Open());
    EXPECT_EQ(Flags() & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    h_.Nre().System_Shutdown();
    EXPECT_EQ(h_.Nre().Ini_GetInt("Layout", "x", -7), -7);
}

TEST(WindowClock, TicksAreTheTimeOfDay)
{
    // A never-opened instance; its ticks lie within a minute of milliseconds since the epoch, so
    // they count the time of day rather than time since start.
    NRE_Impl nre(L"/opt/game/");
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    EXPECT_NEAR(static_cast<double>(nre.Timer_GetTicks()), static_cast<double>(now), 60'000.0);
}

// A plain function pointer cannot capture, so the factory reaches the test's record through this
// global, set before NRE_Create and cleared after.
RendererRecord* g_factoryRecord = nullptr;

std::unique_ptr<InreRenderer> MakeRecordingRenderer(InreRendererHost& owner)
{
    return std::make_unique<CRecordingRenderer>(owner, *g_factoryRecord);
}

TEST(WindowInstance, NRE_CreateBuildsTheLinuxInstanceWithTheInstalledRenderer)
{
    RendererRecord record;
    record.hasDevice = true;
    g_factoryRecord = &record;
    NRE_Impl::InstallFactory(&MakeRecordingRenderer);
    NRE* nre = NRE_Create();
    // NRE_Create must give the Linux implementation, and Gfx_HasDevice answering true shows the
    // installed renderer is the one in use.
    ASSERT_NE(dynamic_cast<NRE_Impl*>(nre), nullptr);
    EXPECT_TRUE(nre->Gfx_HasDevice());
    nre->System_Release();
    // Both factories go back to null so no later case builds this test's renderer.
    NRE_Impl::InstallFactory(nullptr);
    NRE_SetImplFactory(nullptr);
    g_factoryRecord = nullptr;
}

// A program that never installed a renderer must not start as an invisible game that reports
// success: it fails, and says why in the log and on standard error.
TEST(WindowInstance, WithoutAnInstalledRendererTheProgramFailsToStartAndSaysWhy)
{
    ZAV_REQUIRE_DISPLAY();
    // Both factories are cleared and their previous values kept, to be restored at the end.
    const NRE_ImplFactory previousImpl = NRE_SetImplFactory(nullptr);
    const NRE_Impl::RendererFactory previous = NRE_Impl::InstallFactory(nullptr);
    NRE* nre = NRE_Create();
    ASSERT_NE(nre, nullptr);
    CLogCapture log;
    // Standard error is captured only around System_Initiate, so the message must come from the
    // initiation.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(nre->System_Initiate());
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(nre->Gfx_HasDevice());
    EXPECT_EQ(static_cast<NRE_Impl*>(nre)->GetSdlWindow(), nullptr) << "the window is gone again";
    EXPECT_TRUE(log.Contains("no renderer was installed"));
    EXPECT_NE(stderrText.find("no renderer was installed"), std::string::npos);
    nre->System_Release();
    NRE_Impl::InstallFactory(previous);
    NRE_SetImplFactory(previousImpl);
}

// The window shows black, not whatever its buffers held, from System_Initiate on. A host's
// window that was red becomes black before the program draws a frame: on screen, and in the
// back buffer the first frame starts from.
TEST(WindowPaint, TheWindowIsBlackBeforeTheFirstFrame)
{
    ZAV_REQUIRE_DISPLAY();
    // Tried again like every other connection of the tests: the case before this one may have
    // closed the server's last client, and an X server that resets then drops the connections
    // that come meanwhile.
    ASSERT_EQ(StartVideo(), "");
    // The host asks for a 3.3 core context like the engine; where none can be had the case skips
    // after releasing its window and video.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* host = SDL_CreateWindow("host", 0, 0, 64, 48, SDL_WINDOW_OPENGL);
    ASSERT_NE(host, nullptr);
    SDL_GLContext hostContext = SDL_GL_CreateContext(host);
    if (hostContext == nullptr) {
        SDL_DestroyWindow(host);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL 3.3 context";
    }
    auto clearColor =
        reinterpret_cast<void (*)(float, float, float, float)>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glClear"));
    auto readBuffer = reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glReadBuffer"));
    auto readPixels = reinterpret_cast<void (*)(int, int, int, int, unsigned, unsigned, void*)>(
        SDL_GL_GetProcAddress("glReadPixels"));
    constexpr unsigned ColourBufferBit = 0x4000;
    constexpr unsigned Back = 0x0405;
    constexpr unsigned Rgba = 0x1908;
    constexpr unsigned UnsignedByte = 0x1401;
    // Reads the bottom-left pixel of the current context's back buffer; the seed 1, 2, 3, 4 shows
    // up if nothing was read, and only RGB is returned.
    auto readCorner = [&] {
        uint8_t rgba[4] = {1, 2, 3, 4};
        readBuffer(Back);
        readPixels(0, 0, 1, 1, Rgba, UnsignedByte, rgba);
        return std::vector<uint8_t>(rgba, rgba + 3);
    };
    // The clear colour stays red, so every later clear of the host's context paints red.
    clearColor(1.0f, 0.0f, 0.0f, 1.0f);
    // The swap returns before the server shows the frame, well before on a busy machine. Presented
    // again at every look, the red also comes back after another program's window passed over.
    std::vector<uint32_t> shownBefore;
    const bool redShown = WaitUntil([&] {
        clear(ColourBufferBit);
        SDL_GL_SwapWindow(host);
        shownBefore = WindowPixelsOnScreen(host);
        return !shownBefore.empty() && shownBefore.front() == 0xFF0000u;
    });
    // Cleared once more after the swaps, so the host's back buffer holds red before the engine
    // opens.
    clear(ColourBufferBit);
    ASSERT_EQ(readCorner(), (std::vector<uint8_t>{255, 0, 0}));
    ASSERT_FALSE(shownBefore.empty()) << "the host's window cannot be read";
    ASSERT_TRUE(redShown) << "the host's window shows red first: read " << std::hex << shownBefore.front();

    {
        CWindowHarness h;
        // The engine's window is made inside the host; opening it must turn both the screen and
        // the back buffer black before any frame.
        h.Nre().System_SetStateHwnd(nreHwndState::ParentWindow, host);
        ASSERT_TRUE(h.Open());
        EXPECT_EQ(readCorner(), (std::vector<uint8_t>{0, 0, 0}));
        const std::vector<uint32_t> shown = WindowPixelsOnScreen(host);
        ASSERT_EQ(shown.size(), shownBefore.size());
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 0u), static_cast<std::ptrdiff_t>(shown.size()))
            << "every pixel on screen black";
        h.Nre().System_Shutdown();
    }
    // The host's context is released before it is deleted.
    SDL_GL_MakeCurrent(host, nullptr);
    SDL_GL_DeleteContext(hostContext);
    SDL_DestroyWindow(host);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The end of an instance that objects never destroyed still hold: the device and the window go,
// the renderer with them, and nothing those objects call later reaches that renderer.
TEST_F(Window, EndedForGoodTheInstanceLetsGoOfItsWindowAndItsRenderer)
{
    ASSERT_TRUE(h_.Open());
    record_.hasDevice = true;
    ASSERT_TRUE(h_.Nre().Gfx_HasDevice());
    // Ending for good: Gfx_Done comes last and while the window still exists, and afterwards
    // Gfx_HasDevice reads false although the record still answers true, so the instance no longer
    // asks that renderer; the listener is dropped too.
    h_.Nre().System_ShutdownForGood();
    EXPECT_EQ(h_.Nre().GetSdlWindow(), nullptr);
    ASSERT_FALSE(record_.calls.empty());
    EXPECT_EQ(record_.calls.back(), "Done");
    EXPECT_TRUE(record_.windowAliveAtDone);
    EXPECT_FALSE(h_.Nre().Gfx_HasDevice());
    EXPECT_EQ(h_.Nre().System_GetStateListener(nreListenerState::Listener), nullptr);
}

} // namespace
