/*
 * Draws an AE composition with the GL renderer into a 128 x 64 rig and checks pixels read back
 * after each engine step. Each layer shows a solid texture made by the rig, and Frame advances the
 * object manager and then draws its objects, so the colour at a point tells whether a layer is
 * shown at the composition's current time.
 */
#include "Engine/AE/AEComposition.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Effectors/AEEffector.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectManager.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "support/GLPlatformRig.h"
#include "support/TestEngine.h"
#include "support/TestResourceHooks.h"

#include <gtest/gtest.h>

#include <memory>

namespace ZAV {
namespace {

// Packed as 0xAARRGGBB, all fully opaque.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

class AECompositionGL : public testing::Test {
protected:
    void SetUp() override
    {
        // When the rig could not start, resources_ stays null.
        if (!rig_.Failure().empty())
            return;
        resources_ = std::make_unique<CResourceManager>(rig_.Nre(), ZAV::Test::TestResourceHooks());
    }

    // A layer showing a solid picture of the colour.
    CAELayer* Layer(uint32_t colour, float x, float y, int width, int height)
    {
        auto texture = std::make_shared<CTextureResource>();
        texture->handle = rig_.SolidTexture(width, height, colour);
        auto* layer = new CAELayer(std::make_unique<CAnimation>(*resources_, "solid.png", texture, 1, 0.0f,
                                                                CAnimation::SRect{0, 0, static_cast<float>(width),
                                                                                  static_cast<float>(height)}),
                                   nullptr);
        layer->Init();
        layer->SetXY(x, y);
        return layer;
    }

    void Frame(float dt)
    {
        engine_.manager->Update(dt);
        rig_.ObjectsFrame(*engine_.manager);
    }

    ZAV::Test::CGLPlatformRig rig_{128, 64};
    std::unique_ptr<CResourceManager> resources_;
    ZAV::Test::CTestEngine engine_;
};

TEST_F(AECompositionGL, ALayerShowsOnlyInsideItsVisibleSegment)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    CAEComposition* composition = CreateAEComposition();
    CAELayer* flash = Layer(kRed, 10, 10, 20, 20);
    flash->GetEffector()->SetLifeTime(0, 3);
    flash->GetEffector()->SetVisibleSegment(1, 2);
    composition->AddLayer(flash);
    composition->AddLayer(Layer(kBlue, 60, 10, 20, 20)); // shown all the time
    composition->SetDuration(3);
    composition->AttachToDirectly(CreateObject("root", nullptr));
    composition->Play();
    // The steps add up to 0, 0.5, 1.5, 1.9 and 2.1 s; with the visible segment 1 to 2, the flash
    // pixel is black at 0 and 0.5, red at 1.5 and 1.9, and black again at 2.1.
    const struct {
        float dt;
        uint32_t flashPixel;
    } steps[] = {{0.0f, kBlack}, {0.5f, kBlack}, {1.0f, kRed}, {0.4f, kRed}, {0.2f, kBlack}};
    for (const auto& step : steps) {
        Frame(step.dt);
        // (20,20) lies inside the red layer's square from 10 to 30, (70,20) inside the blue one
        // from 60 to 80, and (45,20) between them, where only the black background shows.
        EXPECT_EQ(rig_.Pixel(20, 20), step.flashPixel) << "at " << composition->GetCurrentTime();
        EXPECT_EQ(rig_.Pixel(70, 20), kBlue) << "at " << composition->GetCurrentTime();
        EXPECT_EQ(rig_.Pixel(45, 20), kBlack);
    }
}

} // namespace
} // namespace ZAV
