#include "core/Linux/Gfx/GfxRenderer.h"
#include "core/Linux/Gfx/GfxThreadedRenderer.h"
#include "core/Linux/LoadImage/LoadImage.h"
#include "core/Linux/NRE_Impl.h"
#include "core/nreQuad.h"
#include "System/Linux/CrashSignalHandler.h"
#include "support/BoundedWait.h"
#include "support/GLPlatformRig.h"
#include "support/GLTestWindow.h"
#include "support/DecodedPixels.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <SDL_video.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ZAV::Test;

constexpr int kThreadTestWidth = 64;
constexpr int kThreadTestHeight = 48;
constexpr int kThreadTestFrames = 3;

struct SDrawn {
    std::vector<ImageData> shots; // one per frame
    std::vector<int> answers;     // what the platform answered on the way
    bool threaded = false;
};

// Windowed, the virtual screen the window's size.
void SetTestWindow(NRE& nre)
{
    nre.System_SetStateBool(nreBoolState::Windowed, true);
    for (nreIntState size : {nreIntState::WindowWidth, nreIntState::VirtualWidth})
        nre.System_SetStateInt(size, kThreadTestWidth);
    for (nreIntState size : {nreIntState::WindowHeight, nreIntState::VirtualHeight})
        nre.System_SetStateInt(size, kThreadTestHeight);
}

nreTexture FilledTexture(NRE& nre, nreTexture tex, uint32_t argb)
{
    int pitch = 0;
    if (uint32_t* pixels = nre.Texture_Lock(tex, false, 0, 0, 0, 0, &pitch)) {
        for (int y = 0; y < nre.Texture_GetHeight(tex, false); ++y)
            for (int x = 0; x < pitch; ++x)
                pixels[y * pitch + x] = argb;
        nre.Texture_Unlock(tex);
    }
    return tex;
}

// Three frames that use every kind of drawing call, a render target, a texture rewritten
// between frames and one freed on another thread right after a frame that draws it was handed
// over; each frame's screenshot and every answer are kept.
SDrawn DrawFrames(bool threaded)
{
    SDrawn drawn;
    CTempFolder folder;
    NRE_Impl nre(folder.Path().wstring() + L"/");
    std::unique_ptr<InreRenderer> renderer =
        threaded ? GfxThreadedRenderer::Create(nre) : GfxRenderer::Create(nre);
    auto* threadedRenderer = dynamic_cast<GfxThreadedRenderer*>(renderer.get());
    nre.SetRenderer(std::move(renderer));
    SetTestWindow(nre);
    if (!nre.System_Initiate())
        return drawn;
    drawn.threaded = threadedRenderer && threadedRenderer->IsThreaded();

    nreRenderTarget* target = nre.Target_Create(16, 16);
    const nreTexture recoloured = FilledTexture(nre, nre.Texture_Create(8, 8), 0xFF00FFFF);
    nreTexture doomed = FilledTexture(nre, nre.Texture_Create(8, 8), 0xFFFF00FF);
    auto answer = [&drawn](int value) { drawn.answers.push_back(value); };

    for (int frame = 0; frame < kThreadTestFrames; ++frame) {
        if (frame == 1) {
            answer(nre.Gfx_BeginScene(target));
            nre.Gfx_Clear(0xFF00FF00);
            const nreQuad mark = RigQuad(2, 2, 6, 6, 0xFFFF0000);
            nre.Gfx_RenderQuad(&mark);
            nre.Gfx_EndScene();
        }
        answer(nre.Gfx_BeginScene());
        answer(nre.Gfx_BeginScene()); // already open: refused
        nre.Gfx_Clear(0xFF000040);
        const nreQuad red = RigQuad(0, 0, 10, 10, 0xFFFF0000);
        nre.Gfx_RenderQuad(&red);
        const nreQuad textured = RigQuad(12, 0, 20, 8, 0xFFFFFFFF, recoloured);
        nre.Gfx_RenderQuad(&textured);
        if (doomed) {
            const nreQuad pink = RigQuad(22, 0, 30, 8, 0xFFFFFFFF, doomed, NRE_BLEND_DEFAULT);
            nre.Gfx_RenderQuad(&pink);
        }
        nreTriangle triangle;
        for (int i = 0; i < 3; ++i) {
            triangle.v[i].x = 40.0f + (i == 1 ? 8.0f : 0.0f);
            triangle.v[i].y = 2.0f + (i == 2 ? 8.0f : 0.0f);
            triangle.v[i].col = 0xFF00FF00;
        }
        nre.Gfx_RenderTriangle(&triangle);
        nre.Gfx_RenderLine(0, 20, 60, 20, 0xFFFFFF00, NRE_BLEND_DEFAULT, 0.5f);
        nre.Gfx_RenderRectOutline(2, 24, 14, 34, 0xFF00FFFF, NRE_BLEND_DEFAULT);
        int room = 0;
        if (nreVertex* v = nre.Gfx_StartBatch(NRE_PRIM_QUADS, nullptr, NRE_BLEND_DEFAULT, &room)) {
            answer(room);
            const nreQuad a = RigQuad(20, 24, 26, 30, 0xFF8080FF);
            const nreQuad b = RigQuad(28, 24, 34, 30, 0xFFFF8080);
            std::copy(a.v, a.v + 4, v);
            std::copy(b.v, b.v + 4, v + 4);
            nre.Gfx_FinishBatch(2);
        }
        nre.Gfx_SetClipping(40, 24, 8, 8, false);
        const nreQuad clipped = RigQuad(36, 20, 60, 40, 0xFFFFFFFF);
        nre.Gfx_RenderQuad(&clipped);
        nre.Gfx_ResetClipping(false);
        nre.Gfx_SetTransform(0, 0, 50, 40, 0.5f, 1.0f, 1.0f);
        const nreQuad turned = RigQuad(-3, -3, 3, 3, 0xFF40C040);
        nre.Gfx_RenderQuad(&turned);
        nre.Gfx_SetTransform(0, 0, 0, 0, 0, 1, 1);
        if (frame >= 1) {
            const nreQuad fromTarget = RigQuad(0, 36, 12, 48, 0xFFFFFFFF, nre.Target_GetTexture(target));
            nre.Gfx_RenderQuad(&fromTarget);
        }
        answer(nre.Gfx_GetRenderedQuadCount());
        const std::wstring shot = L"frame" + std::to_wstring(frame) + L".png";
        nre.System_SaveScreenshot(folder.Path().wstring() + L"/" + shot);
        nre.Gfx_EndScene();

        if (frame == 0) {
            // Written for the next frame while this one may still be drawn.
            FilledTexture(nre, recoloured, 0xFFFFFF00);
            // Let go of on another thread, as the resource loader does.
            std::thread([&nre, doomed] { nre.Texture_Free(doomed); }).join();
            doomed = nullptr;
        }
    }
    answer(nre.Gfx_BeginScene(reinterpret_cast<nreRenderTarget*>(&drawn))); // not a target it made
    nre.Target_Free(target);
    nre.Texture_Free(recoloured);
    nre.System_Shutdown();

    for (int frame = 0; frame < kThreadTestFrames; ++frame) {
        const std::string bytes = folder.Read("frame" + std::to_string(frame) + ".png");
        drawn.shots.push_back(DecodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    return drawn;
}

// The render thread draws what the game's thread asked for, frame by frame, exactly as drawing
// on the game's thread does, and the platform answers the same on the way.
TEST(GfxThreadedRenderer, FramesDrawnOnTheRenderThreadMatchTheOnesDrawnDirectly)
{
    ZAV_REQUIRE_VIDEO();
    const SDrawn direct = DrawFrames(false);
    if (direct.shots.empty())
        GTEST_SKIP() << "no window with a GL 3.3 context here";
    const SDrawn threaded = DrawFrames(true);
    ASSERT_TRUE(threaded.threaded) << "the drawing stayed on the calling thread";
    EXPECT_EQ(threaded.answers, direct.answers);
    EXPECT_EQ(direct.answers.front(), 1);
    EXPECT_EQ(direct.answers[1], 0);
    EXPECT_EQ(direct.answers.back(), 0);

    ASSERT_EQ(threaded.shots.size(), direct.shots.size());
    for (std::size_t frame = 0; frame < direct.shots.size(); ++frame) {
        const ImageData& a = direct.shots[frame];
        const ImageData& b = threaded.shots[frame];
        ASSERT_TRUE(a.IsUsable() && b.IsUsable()) << "frame " << frame;
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int differing = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                differing += DecodedPixel(a, x, y) != DecodedPixel(b, x, y);
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
    // What the frames show, so the comparison is not of two empty pictures.
    const ImageData& first = threaded.shots[0];
    const ImageData& last = threaded.shots[2];
    EXPECT_EQ(DecodedPixel(first, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(DecodedPixel(first, 15, 4), 0xFF00FFFFu); // the texture as first written
    EXPECT_EQ(DecodedPixel(last, 15, 4), 0xFFFFFF00u);  // and as rewritten after the first frame
    EXPECT_EQ(DecodedPixel(first, 25, 4), 0xFFFF00FFu); // the texture freed after the first frame
    EXPECT_EQ(DecodedPixel(last, 25, 4), 0xFF000040u);
    EXPECT_EQ(DecodedPixel(last, 8, 44), 0xFF00FF00u); // the render target, drawn back
    EXPECT_EQ(DecodedPixel(last, 2, 38), 0xFFFF0000u); // with what was drawn into it
}

// A window whose presentation fails on demand, and that counts the waits the renderer gave up.
class CFailingWindow : public GLTestWindow {
public:
    using GLTestWindow::GLTestWindow;
    void PresentFrame() override
    {
        if (++presentCalls == failingPresent)
            throw std::runtime_error("present refused");
        GLTestWindow::PresentFrame();
    }
    void DrawingAbandoned() override { ++abandonedWaits; }

    int presentCalls = 0;    // the thread's that draws
    int failingPresent = -1; // set while no frame is in flight
    int abandonedWaits = 0;  // the game thread's
};

// A threaded renderer drawing on its own thread, on a window whose presents can be made to fail;
// the test is skipped without video or GL. Further arguments go to the renderer.
#define START_THREADED_RENDERER(window, renderer, ...) \
    ZAV_REQUIRE_VIDEO(); \
    CFailingWindow window(32, 24); \
    SKIP_WITHOUT_GL(window); \
    GfxThreadedRenderer renderer(window __VA_OPT__(, ) __VA_ARGS__); \
    ASSERT_TRUE(renderer.Gfx_Init()); \
    ASSERT_TRUE(renderer.IsThreaded())

void ShowFrame(InreRenderer& renderer)
{
    if (renderer.Gfx_BeginScene(nullptr)) {
        renderer.Gfx_Clear(0xFF102030, nullptr);
        renderer.Gfx_EndScene();
    }
}

// What a recorded call throws reaches the game's thread as a direct call's would: a call that
// answers throws it itself; a drawing call, which has returned before it runs, throws it at the
// end of a scene once the frame it belongs to has run (the render pass that drew it hears of
// it), and only once. The render thread has the crash reports' signal stack.
TEST(GfxThreadedRenderer, ErrorsOfRecordedCallsReachTheGameThreadAndTheThreadHasACrashStack)
{
    START_THREADED_RENDERER(window, renderer, &ZAV::PrepareThreadForCrashReports);

    stack_t signalStack{};
    std::thread::id ranOn;
    renderer.RunWithContext([&] {
        ranOn = std::this_thread::get_id();
        sigaltstack(nullptr, &signalStack);
    });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(signalStack.ss_flags & SS_DISABLE, 0);

    EXPECT_THROW(renderer.RunWithContext([] { throw std::runtime_error("refused"); }), std::runtime_error);

    window.failingPresent = window.presentCalls + 2;
    int thrown = 0;
    for (int frame = 0; frame < 4; ++frame) {
        try {
            ShowFrame(renderer);
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "present refused");
            ++thrown;
        }
    }
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(window.abandonedWaits, 0);
    renderer.Gfx_Done();
}

// Work posted with the context (the window's black paint at start) runs on the render thread,
// before what is recorded after it, while the game's thread goes on without waiting for it.
TEST(GfxThreadedRenderer, PostedWorkRunsOnTheRenderThreadInOrderWithoutHoldingTheGameThread)
{
    START_THREADED_RENDERER(window, renderer);

    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    std::vector<std::string> order;
    std::thread::id postedOn;
    bool releasedBeforeItRan = false;
    renderer.PostWithContext([&] {
        postedOn = std::this_thread::get_id();
        // Returns at once once released; a poster that waited for this work would keep it waiting.
        releasedBeforeItRan = release.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        order.push_back("posted");
    });
    released.set_value();
    renderer.RunWithContext([&] { order.push_back("after"); });
    EXPECT_TRUE(releasedBeforeItRan);
    EXPECT_NE(postedOn, std::this_thread::get_id());
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "after"}));
    renderer.Gfx_Done();
}

// A shader is loaded on the render thread in order with the calls that name it, and its load
// answers at once: at start the game goes on while the thread readies the first frame.
TEST(GfxThreadedRenderer, AShaderLoadAnswersWithoutWaitingForTheRenderThread)
{
    START_THREADED_RENDERER(window, renderer);

    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    bool releasedBeforeItRan = false;
    renderer.PostWithContext(
        [&] { releasedBeforeItRan = release.wait_for(std::chrono::seconds(10)) == std::future_status::ready; });
    ZAV::IShaderHandle* shader = renderer.Shader_Load(L"none/vertex", L"none/fragment");
    released.set_value();
    EXPECT_NE(shader, nullptr);
    // Named by the calls after it; freed like any other once loaded (a handle the render thread
    // never took would be left to the leak check).
    renderer.Shader_SetUniformFloat(shader, "level", 0.5f);
    renderer.Shader_Free(shader);
    renderer.RunWithContext([] {});
    EXPECT_TRUE(releasedBeforeItRan);
    renderer.Gfx_Done();
}

// While the game starts, a texture it loads or writes is uploaded on the render thread at once,
// so the first frame does not wait for it; after the first frame, textures upload when drawn.
TEST(GfxThreadedRenderer, TexturesMadeBeforeTheFirstFrameAreUploadedAheadOfIt)
{
    START_THREADED_RENDERER(window, renderer);
    const auto uploaded = [&renderer](nreTexture tex) {
        bool answer = false;
        renderer.RunWithContext([&] { answer = tex->uploaded; });
        return answer;
    };
    const auto written = [&renderer](int side) {
        const nreTexture tex = renderer.Texture_Create(side, side);
        int pitch = 0;
        if (uint32_t* pixels = renderer.Texture_Lock(tex, false, 0, 0, 0, 0, &pitch))
            pixels[0] = 0xFF00FF00;
        renderer.Texture_Unlock(tex);
        return tex;
    };
    const ImageFixtures::Bytes png = ImageFixtures::EncodeArgbPNG(2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    const nreTexture loaded = renderer.Texture_LoadFromMemory(png.data(), png.size(), false);
    const nreTexture writtenBefore = written(4);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(uploaded(loaded));
    EXPECT_TRUE(uploaded(writtenBefore));

    ShowFrame(renderer);
    const nreTexture later = written(4);
    EXPECT_FALSE(uploaded(later));
    for (nreTexture tex : {loaded, writtenBefore, later})
        renderer.Texture_Free(tex);
    renderer.Gfx_Done();
}

// The thread that finds the display gone abandons the drawing from inside a call that never
// returns: the game's thread, waiting for that call, hands over to its host instead of waiting
// for good, and the device goes without joining the stuck thread.
TEST(GfxThreadedRenderer, AWaitForDrawingThatWillNeverRunHandsOverToTheHost)
{
    START_THREADED_RENDERER(window, renderer);
    SDL_Window* sdlWindow = window.GetSdlWindow();
    renderer.RunWithContext([&renderer, sdlWindow] {
        // The context is let go first, so that the test's later GL work may take it.
        SDL_GL_MakeCurrent(sdlWindow, nullptr);
        renderer.AbandonDrawing();
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    EXPECT_EQ(window.abandonedWaits, 1);
    ShowFrame(renderer);
    ShowFrame(renderer);
    EXPECT_GE(window.abandonedWaits, 2);
    renderer.Gfx_Done();
}

// The stop of the render thread waits for it too: when that thread finds the display gone
// meanwhile, the stop hands over to the host instead of waiting for good, and the device goes.
TEST(GfxThreadedRenderer, AStopOfTheRenderThreadThatMeetsTheLossHandsOverToTheHost)
{
    START_THREADED_RENDERER(window, renderer);
    SDL_Window* sdlWindow = window.GetSdlWindow();
    renderer.PostWithContext([&renderer, sdlWindow] {
        // Most often the game's thread is in the stop by now; either way it must not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SDL_GL_MakeCurrent(sdlWindow, nullptr);
        renderer.AbandonDrawing();
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    // A stop that joins the thread never returns: far longer than any stop takes.
    constexpr std::chrono::seconds kStopPatience{30};
    FailUnlessReturnsWithin(
        kStopPatience, [&renderer] { renderer.Gfx_Done(); }, "the renderer's stop");
    EXPECT_EQ(window.abandonedWaits, 1);
}

// The texture table's promise holds through the render thread's start and stop: a second thread
// that makes, writes and frees textures in a loop while the game's thread starts the platform,
// draws and shuts it down neither blocks for good nor races with it, and once the platform is
// down its textures are made and written as before.
TEST(GfxThreadedRenderer, AnotherThreadFreesAndWritesTexturesWhileTheRenderThreadStartsAndStops)
{
    ZAV_REQUIRE_VIDEO();
    CTempFolder folder;
    NRE_Impl nre(folder.Path().wstring() + L"/");
    nre.SetRenderer(GfxThreadedRenderer::Create(nre));
    SetTestWindow(nre);

    // The other thread runs the rounds it is allowed, so that the frees it leaves to the game's
    // thread stay few while that thread is busy starting or stopping.
    std::atomic<int> rounds = 0;
    std::atomic<int> allowed = 0;
    std::atomic<bool> afterShutdown = false;
    std::atomic<bool> stop = false;
    int failedLocksAfterShutdown = 0;
    std::thread other([&] {
        while (!stop) {
            if (rounds >= allowed) {
                std::this_thread::yield();
                continue;
            }
            const bool late = afterShutdown;
            nreTexture tex = nre.Texture_Create(4, 4);
            int pitch = 0;
            uint32_t* pixels = nre.Texture_Lock(tex, false, 0, 0, 0, 0, &pitch);
            if (pixels) {
                pixels[0] = 0xFF00FF00;
                nre.Texture_Unlock(tex);
            } else if (late) {
                ++failedLocksAfterShutdown;
            }
            nre.Texture_Free(tex);
            ++rounds;
        }
    });
    auto waitForAllowed = [&rounds, &allowed] {
        while (rounds < allowed)
            std::this_thread::yield();
    };
    allowed += 50;
    waitForAllowed();
    allowed += 300;
    const bool started = nre.System_Initiate();
    waitForAllowed();
    for (int frame = 0; started && frame < 3; ++frame) {
        allowed += 50;
        if (nre.Gfx_BeginScene()) {
            nre.Gfx_Clear(0xFF000000);
            nre.Gfx_EndScene();
        }
        waitForAllowed();
    }
    allowed += 300;
    nre.System_Shutdown();
    afterShutdown = true;
    waitForAllowed();
    allowed += 50;
    waitForAllowed();
    stop = true;
    other.join();
    if (!started)
        GTEST_SKIP() << "no window with a GL 3.3 context here";
    EXPECT_EQ(failedLocksAfterShutdown, 0);
}

} // namespace
