#include "WidgetTestRig.h"

#include "Engine/Animation/AnimationFactory.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/Render/RenderClipper.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/TextObject.h"
#include "support/GLPlatformRig.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ZAV {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A button of three flat colours drawn through the GL renderer under the display.
class ButtonRenderGL : public testing::Test {
protected:
    ButtonRenderGL()
    {
        folder.Write("box.fnt", ZAV::Test::BoxFontDescriptor("box_0.png"));
        folder.Write("box_0.png", ZAV::Test::SolidPicture(32, 32, 0xFFFFFFFFu));
        folder.Write("red.png", ZAV::Test::SolidPicture(60, 30, kRed));
        folder.Write("green.png", ZAV::Test::SolidPicture(60, 30, kGreen));
        folder.Write("blue.png", ZAV::Test::SolidPicture(60, 30, kBlue));
        if (!rig.Failure().empty())
            return;
        SResourceManagerHooks hooks;
        hooks.availableMemoryMiB = [] { return std::optional<float>(); };
        hooks.startLoader = false;
        resources = std::make_unique<CResourceManager>(rig.Nre(), hooks);
        SAnimationServices services;
        services.resources = resources.get();
        SetAnimationServices(services);
    }
    ~ButtonRenderGL() override
    {
        engine.manager.reset();
        SetAnimationServices({});
    }

    CAnimation* Picture(const char* name) { return CreateAnimationByPath(*resources, folder.Path() / name); }
    // 60 x 30 centred on (60, 40): it covers 30 to 90 and 25 to 55.
    CButtonObject* Button()
    {
        CButtonObject* button =
            CreateButton(Picture("red.png"), Picture("green.png"), Picture("blue.png"), "b", nullptr);
        button->SetXY(60, 40);
        button->SetRect(30, 25, 60, 30);
        button->UseRectHitTestOnly(true);
        return button;
    }
    void Frame()
    {
        engine.manager->Update(1.0f / 60.0f);
        rig.Frame(kBlack, [this] {
            engine.manager->Render();
            ResetRenderClipping();
        });
    }
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }

    ZAV::Test::CTempFolder folder;
    ZAV::Test::CLogCapture log;
    ZAV::Test::CGLPlatformRig rig{128, 64};
    std::unique_ptr<CResourceManager> resources;
    ZAV::Test::CTestEngine engine;
};

TEST_F(ButtonRenderGL, EachStateShowsItsOwnAnimation)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CButtonObject* button = Button();
    struct SStep {
        const char* state;
        float mouseX;
        bool pressed;
        bool enabled;
        uint32_t colour;
    };
    const SStep steps[] = {
        {"normal", 120, false, true, kRed},
        {"over", 60, false, true, kGreen},
        {"pressed", 60, true, true, kBlue},
        {"disabled", 60, false, false, 0xFFA00000u},
        {"normal again", 120, false, true, kRed},
    };
    for (const SStep& step : steps) {
        engine.mouseX = step.mouseX;
        engine.mouseY = 40;
        button->SetPressedState(step.pressed);
        button->SetEnabled(step.enabled);
        Frame();
        for (const auto [x, y] : {std::pair{32, 27}, std::pair{60, 40}, std::pair{88, 53}})
            EXPECT_TRUE(Near(rig.Pixel(x, y), step.colour)) << step.state << " at " << x << "," << y << ": " << std::hex
                                                            << rig.Pixel(x, y);
        EXPECT_TRUE(Near(rig.Pixel(28, 40), kBlack)) << step.state;
        EXPECT_TRUE(Near(rig.Pixel(92, 40), kBlack)) << step.state;
    }
}

TEST_F(ButtonRenderGL, TheCaptionIsDrawnInsideTheButton)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CButtonObject* button = Button();
    CTextObject* caption = button->GetCaption();
    caption->SetFont((folder.Path() / "box.fnt").string());
    caption->SetText("AA");
    caption->SetTextAlignment(ALIGN_CENTER | ALIGN_MIDDLE);
    engine.mouseX = 120;
    engine.mouseY = 40;
    Frame();
    // "AA" is 20 wide and 20 high, centred on (60, 40): its boxes cover 50 to 58 and 60 to 68,
    // from 32 to 48.
    EXPECT_TRUE(Near(rig.Pixel(54, 40), 0xFFFFFFFFu)) << std::hex << rig.Pixel(54, 40);
    EXPECT_TRUE(Near(rig.Pixel(64, 34), 0xFFFFFFFFu)) << std::hex << rig.Pixel(64, 34);
    EXPECT_TRUE(Near(rig.Pixel(59, 40), kRed)) << std::hex << rig.Pixel(59, 40);
    EXPECT_TRUE(Near(rig.Pixel(35, 30), kRed)) << std::hex << rig.Pixel(35, 30);
}

} // namespace
} // namespace ZAV
