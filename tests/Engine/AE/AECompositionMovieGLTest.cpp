#include "Engine/AE/AEComposition.h"
#include "Engine/Object/ObjectFactory.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/GLPlatformRig.h"
#include "support/TestDisplay.h"
#include "support/LogCapture.h"
#include "support/ScriptTesting.h"

#include "../Movie/MovieTest.h"

#include <cmath>
#include <vector>

namespace ZAV {
namespace {

using Test::kFrameTime;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr int kWidth = 200;
constexpr int kHeight = 120;
// The plain bar clip is 100 x 60; its layer puts the frame's top left corner here.
constexpr int kLayerX = 50;
constexpr int kLayerY = 30;

// A composition with a raw movie as one of its layers, drawn by the GL renderer in a window
// under the display; the frame on screen is read back from the window's pixels.
// The display is connected before the movie base starts its decoding threads.
class AECompositionMovieGL : private ZAV::Test::SDisplayBeforeThreads, public ZAV::Test::MovieTestBase {
protected:
    ~AECompositionMovieGL() override { DeleteObjects(); }

    // A composition playing the plain bar clip from its time 0.
    void PlayBarsComposition(float duration)
    {
        movie_ = new CMovieObject(FS::ToPath("movies/bars.ogv"), FS::Path(), false);
        layer_ = new CAELayer(nullptr, std::unique_ptr<IAELayerMovie>(movie_));
        layer_->Init();
        layer_->SetName("bars");
        layer_->SetXY(kLayerX, kLayerY);
        PlayEmptyComposition(duration);
        composition_->AddLayer(layer_);
    }

    // An empty composition in the tree, playing for the duration.
    void PlayEmptyComposition(float duration)
    {
        composition_ = CreateAEComposition();
        composition_->SetDuration(duration);
        composition_->AttachToDirectly(CreateObject("root", nullptr));
        composition_->Play();
    }

    // One frame of the engine once the decoders caught up, then drawing.
    void Frame(float dt = kFrameTime)
    {
        Step(*movie_, dt);
        rig_.ObjectsFrame(*engine_.manager);
    }

    // The number of the bar frame on screen.
    int FrameOnScreen()
    {
        constexpr int kClipWidth = 100;
        std::vector<std::uint8_t> row(static_cast<std::size_t>(kClipWidth) * 4);
        for (int i = 0; i < kClipWidth; ++i) {
            const uint32_t pixel = rig_.Pixel(kLayerX + i, kLayerY + 30);
            row[4 * i + 0] = static_cast<std::uint8_t>(pixel);
            row[4 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
            row[4 * i + 2] = static_cast<std::uint8_t>(pixel >> 16);
            row[4 * i + 3] = 0xFF;
        }
        return MovieFixtures::ReadFrameBars(row.data(), kClipWidth, kClipWidth * 4, 0);
    }

    // The clip's frame due at the composition's time.
    int FrameAtCompositionTime() const
    {
        return static_cast<int>(std::floor(composition_->GetCurrentTime() * 24.0f + 0.0001f));
    }

    CMovieObject* movie_ = nullptr;
    CAELayer* layer_ = nullptr;
    CAEComposition* composition_ = nullptr;
    ZAV::Test::CGLPlatformRig rig_{kWidth, kHeight};
};

TEST_F(AECompositionMovieGL, TheMovieFrameOnScreenFollowsTheCompositionsTime)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    PlayBarsComposition(3.0f);
    Frame(0.0f);
    EXPECT_EQ(FrameOnScreen(), 0);
    for (int frame = 1; frame <= 20; ++frame) {
        Frame();
        ASSERT_EQ(FrameOnScreen(), FrameAtCompositionTime()) << "at " << composition_->GetCurrentTime();
        ASSERT_EQ(FrameOnScreen(), frame);
    }
    // A jump of the composition shows the movie's frame at the new time.
    composition_->Rewind(1.5f);
    Frame(0.0f);
    EXPECT_EQ(FrameOnScreen(), 35);
    Frame();
    EXPECT_EQ(FrameOnScreen(), 36);
}

TEST_F(AECompositionMovieGL, ALayersMovieStopsAtItsEndInsteadOfDestroyingItself)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    PlayBarsComposition(3.0f);
    ASSERT_TRUE(movie_->IsDestroysOnEnd()); // what scripts leave set
    Frame(0.0f);
    // The 48 frames of the clip run out at 2 s; the composition goes on to 3 s.
    for (int step = 0; step < 50; ++step)
        Frame();
    EXPECT_EQ(layer_->GetVideo(), movie_);
    EXPECT_FALSE(movie_->IsDestroyed());
    EXPECT_EQ(composition_->GetLayerByName("bars"), layer_);
}

// The script side of movie layers: the layer factory's movie overload, GetVideo, and a movie
// end action that removes its own layer while the composition walks its layers.
class AECompositionMovieScriptGL : public AECompositionMovieGL {
protected:
    AECompositionMovieScriptGL() { RegisterScriptClasses(L()); }
    ~AECompositionMovieScriptGL() override { DeleteObjects(); }

    lua_State* L() const { return scripts_->GetState(); }

    std::unique_ptr<CScriptManager> scripts_ = std::make_unique<CScriptManager>();
};

TEST_F(AECompositionMovieScriptGL, AMovieEndActionRemovingItsLayerWaitsForTheWalkToEnd)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    PlayEmptyComposition(3.0f);
    Lua::SetGlobal(L(), "comp", composition_);
    ZAV::Test::RunScript(L(), R"(
        removed = "no"
        local movie = CreateRawMovieObject("movies/bars.ogv", false)
        local layer = ScriptCreateAELayer(movie, "bars")
        videoPath = layer:GetVideo():GetVideoPath()
        comp:AddLayer(layer)
        function RemoveBars()
            comp:RemoveLayer(comp:GetLayerByName("bars"))
            removed = tostring(comp:GetLayerByName("bars") == nil)
        end
        movie:AddEndAction("RemoveBars")
    )");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "videoPath"), "movies/bars.ogv");
    layer_ = composition_->GetLayerByName("bars");
    ASSERT_NE(layer_, nullptr);
    movie_ = dynamic_cast<CMovieObject*>(layer_->GetVideo());
    ASSERT_NE(movie_, nullptr);
    EXPECT_TRUE(movie_->IsOwnedByLayer());
    layer_->SetXY(kLayerX, kLayerY);
    Frame(0.0f);
    for (int frame = 1; frame <= 47; ++frame) {
        Frame();
        ASSERT_EQ(FrameOnScreen(), frame);
    }
    ASSERT_EQ(ZAV::Test::GlobalText(L(), "removed"), "no");
    // The clip ends within the next frames; its end action removes the layer, which goes once
    // the composition's walk is over.
    CMovieObject* movie = movie_;
    for (int step = 0; step < 3 && composition_->GetLayerCount() > 0; ++step) {
        ZAV::Test::WaitForDecoding(*movie);
        engine_.manager->Update(kFrameTime);
    }
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "removed"), "true");
    EXPECT_EQ(composition_->GetLayerCount(), 0u);
    EXPECT_EQ(composition_->GetLayerByName("bars"), nullptr);
    movie_ = nullptr;
}

// A layer owns and deletes its movie: a movie the object manager owns, or one that a layer has
// already taken, is refused instead of being deleted twice (the second layer's refusal is the
// script error of every taker, naming the first).
TEST_F(AECompositionMovieScriptGL, ALayerRefusesAMovieThatAlreadyHasAnOwner)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    ZAV::Test::CLogCapture log;
    ZAV::Test::RunScript(L(), R"(
        local managed = CreateMovieObject("movies/bars.ogv", "", false)
        managedLayer = tostring(ScriptCreateAELayer(managed, "managed") == nil)
        local raw = CreateRawMovieObject("movies/bars.ogv", false)
        firstLayer = ScriptCreateAELayer(raw, "first")
        local taken, refusal = pcall(ScriptCreateAELayer, raw, "second")
        secondLayer = tostring(taken) .. " " .. refusal
        firstLayer = nil
        collectgarbage()
    )");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "managedLayer"), "true");
    const std::string second = ZAV::Test::GlobalText(L(), "secondLayer");
    EXPECT_EQ(second.rfind("false ", 0), 0u) << second;
    EXPECT_NE(second.find("this CMovieObject belongs to ScriptCreateAELayer already"), std::string::npos)
        << second;
    EXPECT_TRUE(log.Contains("ScriptCreateAELayer: the movie \"movies/bars.ogv\" already has an owner"));
}

} // namespace
} // namespace ZAV
