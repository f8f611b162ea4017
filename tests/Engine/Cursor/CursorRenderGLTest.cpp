#include "Engine/Animation/Animation.h"
#include "Engine/Cursor/CursorManager.h"
#include "Engine/Cursor/CursorManagerScript.h"
#include "RecordingCursorPlatform.h"
#include "Scripting/Binding/Binding.h"
#include "src/FileSystem.h"
#include "support/AnimationScriptState.h"
#include "support/GLPlatformRig.h"
#include "support/ImageFixtures.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr float kMouseX = 20.0f;
constexpr float kMouseY = 20.0f;

// Every cursor shows an 8 x 8 picture whose left half is white and whose right half is clear,
// tinted green, shifted by (10, 5) and doubled; the glass first plays a start animation of the
// same picture, tinted red and drawn unshifted at its own size.
constexpr const char* kCursorScript = R"(
    local Cursors = {}
    local function picture()
        local animation = CreateAnimationStr(PICTURE, 0, 0, 8, 8, 1, 10)
        animation:SetHotSpot(0, 0)
        return animation
    end
    function Cursors:RegisterCursors() end
    function Cursors:CreateCursorAnimation(name) return picture() end
    function Cursors:GetCursorAngle(name) return 0 end
    function Cursors:GetCursorScaleY(name) return 2 end
    function Cursors:GetCursorScaleX(name) return 2 end
    function Cursors:GetCursorDeltaY(name) return 5 end
    function Cursors:GetCursorDeltaX(name) return 10 end
    function Cursors:GetCursorColor(name) return "FF00FF00" end
    function Cursors:CreateStartCursorAnimation(name)
        if name == "CursorGlass" then return picture() end
    end
    function Cursors:GetStartCursorAngle(name) return 0 end
    function Cursors:GetStartCursorScaleY(name) return 1 end
    function Cursors:GetStartCursorScaleX(name) return 1 end
    function Cursors:GetStartCursorDeltaY(name) return 0 end
    function Cursors:GetStartCursorDeltaX(name) return 0 end
    function Cursors:GetStartCursorColor(name) return "FFFF0000" end
    function GetCursorManager() return Cursors end
)";

class CursorRenderGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rig_.Failure().empty())
            return;
        std::vector<uint32_t> pixels(8 * 8, 0x00000000u);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x)
                pixels[y * 8 + x] = 0xFFFFFFFFu;
        folder_.Write("cursor.png", ImageFixtures::AsString(ImageFixtures::EncodeArgbPNG(8, 8, pixels)));
        scripts_ = std::make_unique<CAnimationScriptState>(rig_.Nre());
        L_ = scripts_->State();
        RegisterCursorManagerScript(L_);
        Lua::SetGlobal(L_, "PICTURE", FS::ToString(folder_ / "cursor.png"));
        RunScript(L_, kCursorScript);
        manager_ = std::make_unique<CCursorManager>(std::make_unique<CRecordingCursorPlatform>());
        manager_->RegisterCursors(L_);
    }
    void TearDown() override
    {
        manager_.reset();
        scripts_.reset();
    }

    // One frame of the engine's render handler after the object tree: the cursor at the mouse.
    void Frame()
    {
        rig_.Frame(kBlack, [this] { manager_->RenderCurrentCursor(kMouseX, kMouseY); });
    }
    bool NothingDrawn() const
    {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (rig_.Pixel(x, y) != kBlack)
                    return false;
        return true;
    }

    CGLPlatformRig rig_{64, 64};
    CTempFolder folder_;
    std::unique_ptr<CAnimationScriptState> scripts_;
    lua_State* L_ = nullptr;
    std::unique_ptr<CCursorManager> manager_;
};

TEST_F(CursorRenderGL, TheCustomModeDrawsTheCursorAtTheMouseWithItsPlacementAndTint)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    manager_->SetCursorMode(kCursorModeCustom);
    Frame();
    struct SProbe {
        int x, y;
        uint32_t colour;
    };
    // The white half lands on x 30 to 37 and y 25 to 40; the clear half and everything around
    // stay black. The picture is filtered, so its edges are left out.
    for (const SProbe& probe :
         {SProbe{31, 26, kGreen}, SProbe{36, 39, kGreen}, SProbe{34, 32, kGreen}, SProbe{28, 30, kBlack},
          SProbe{40, 30, kBlack}, SProbe{43, 30, kBlack}, SProbe{48, 30, kBlack}, SProbe{33, 23, kBlack},
          SProbe{33, 42, kBlack}, SProbe{20, 20, kBlack}})
        EXPECT_EQ(rig_.Pixel(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    // The tint is for the draw only.
    EXPECT_EQ(manager_->GetCurrentCursor()->GetCustomCursorAnim()->GetColor(0), 0xFFFFFFFFu);
}

TEST_F(CursorRenderGL, TheStartAnimationIsDrawnWithItsOwnPlacementWhileItPlays)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    manager_->SetCustomCursorImmediately("CursorGlass");
    Frame();
    EXPECT_EQ(rig_.Pixel(20, 20), kRed);
    EXPECT_EQ(rig_.Pixel(23, 27), kRed);
    EXPECT_EQ(rig_.Pixel(24, 20), kBlack);
    EXPECT_EQ(rig_.Pixel(34, 32), kBlack);
    // One still frame at ten a second: over after the first step, then the main one shows.
    for (int frame = 0; frame < 3; ++frame)
        manager_->Update(0.1f);
    Frame();
    EXPECT_EQ(rig_.Pixel(20, 20), kBlack);
    EXPECT_EQ(rig_.Pixel(34, 32), kGreen);
}

TEST_F(CursorRenderGL, OnlyTheCustomModeDrawsAndOnlyWhileDrawingIsOn)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    for (int mode : {kCursorModeHidden, kCursorModeSystem, kCursorModeSystemArrow}) {
        manager_->SetCursorMode(mode);
        Frame();
        EXPECT_TRUE(NothingDrawn()) << "mode " << mode;
    }
    manager_->SetCursorMode(kCursorModeCustom);
    manager_->SetRenderEnabled(false);
    Frame();
    EXPECT_TRUE(NothingDrawn());
    manager_->SetRenderEnabled(true);
    Frame();
    EXPECT_FALSE(NothingDrawn());
}

} // namespace
