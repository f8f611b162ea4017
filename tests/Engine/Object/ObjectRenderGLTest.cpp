#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectManager.h"
#include "Graphic/DrawingUtilities.h"
#include "support/GLPlatformRig.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <limits>

namespace ZAV {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A plain box of one colour at its screen position.
class CColourBox : public CObject {
public:
    CColourBox(uint32_t colour, float width, float height) : colour_(colour), width_(width), height_(height) {}
    void Render() override
    {
        DrawFilledRect(nreRect(GetScreenX(), GetScreenY(), GetScreenX() + width_, GetScreenY() + height_),
                       colour_);
    }

private:
    uint32_t colour_;
    float width_;
    float height_;
};

CColourBox* Box(uint32_t colour, float x1, float y1, float x2, float y2)
{
    CColourBox* box = ManageNewObject(std::make_unique<CColourBox>(colour, x2 - x1, y2 - y1));
    box->SetXY(x1, y1);
    return box;
}

class ObjectRenderGL : public testing::Test {
protected:
    // One frame as the engine draws it: the update pass, then the render pass and the reset of
    // the clipping at its end.
    void Frame()
    {
        engine_.manager->Update(0);
        rig_.ObjectsFrame(*engine_.manager);
    }

    ZAV::Test::CGLPlatformRig rig_{128, 64};
    ZAV::Test::CTestEngine engine_;
};

TEST_F(ObjectRenderGL, LayerThenZThenAdditionOrderDecideWhatIsOnTop)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    CColourBox* red = Box(kRed, 30, 10, 60, 40);
    red->SetLayer(1);
    red->SetZ(-100);
    Box(kGreen, 10, 10, 40, 40)->SetZ(1);
    Box(kBlue, 20, 20, 50, 50)->SetZ(1);
    Frame();
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    for (const Probe& p : {Probe{35, 15, kRed}, Probe{35, 30, kRed}, Probe{25, 25, kBlue}, Probe{15, 15, kGreen},
                           Probe{45, 45, kBlue}, Probe{5, 5, kBlack}})
        EXPECT_EQ(rig_.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(ObjectRenderGL, AClipRectangleCutsTheDrawAtTheExactPixel)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    CColourBox* parent = Box(kWhite, 0, 0, 128, 64);
    parent->SetClippingRect(70, 20, 30, 20);
    // A child carries its parent's rectangle and draws after it, unclipped siblings draw whole.
    CColourBox* child = Box(kRed, 75, 22, 110, 50);
    child->AttachToDirectly(parent);
    child->SetZ(1);
    Box(kGreen, 0, 0, 10, 10)->SetZ(2);
    Frame();
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    for (const Probe& p :
         {Probe{70, 20, kWhite}, Probe{74, 39, kWhite}, Probe{69, 30, kBlack}, Probe{100, 30, kBlack},
          Probe{85, 19, kBlack}, Probe{85, 40, kBlack}, Probe{5, 5, kGreen}, Probe{80, 25, kRed},
          Probe{99, 39, kRed}, Probe{105, 30, kBlack}, Probe{60, 30, kBlack}})
        EXPECT_EQ(rig_.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// A script's rectangle of no width or height, or with a NaN corner or size, draws nothing of the
// object on either axis; the unclipped object drawn after it is whole, since no rectangle is a
// value of its own.
TEST_F(ObjectRenderGL, AClipRectangleOfNoWidthOrHeightOrWithANaNDrawsNothing)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        float x, y, width, height;
    };
    const Case cases[] = {
        {"NoWidth", 0, 0, 0, 64},      {"NoHeight", 0, 0, 128, 0},   {"NaNWidth", 0, 0, nan, 64},
        {"NaNHeight", 0, 0, 128, nan}, {"NaNLeft", nan, 0, 128, 64}, {"NaNTop", 0, nan, 128, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CColourBox* clipped = Box(kWhite, 0, 0, 128, 32);
        clipped->SetClippingRect(c.x, c.y, c.width, c.height);
        CColourBox* whole = Box(kGreen, 0, 32, 128, 64);
        whole->SetZ(1);
        Frame();
        for (const int x : {0, 64, 127}) {
            EXPECT_EQ(rig_.Pixel(x, 10), kBlack) << x;
            EXPECT_EQ(rig_.Pixel(x, 50), kGreen) << x;
        }
        clipped->Destroy();
        whole->Destroy();
    }
}

// A negative width or height reaches from the first corner by its absolute value, to the right
// and down as a positive one does: the corner given stays the rectangle's left or top edge, and a
// far negative size covers the screen from there. A size of -0 is one of 0 and draws nothing.
TEST_F(ObjectRenderGL, AClipRectangleOfNegativeSizeReachesFromItsCornerByTheSizesAbsoluteValue)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    struct Case {
        const char* label;
        float x, y, width, height;
        int left, top, right, bottom; // the drawn pixels, right and bottom just outside
    };
    const Case cases[] = {
        {"NegativeWidth", 40, 0, -16, 64, 40, 0, 56, 64},
        {"NegativeHeight", 0, 20, 128, -10, 0, 20, 128, 30},
        {"BothNegative", 40, 20, -16, -10, 40, 20, 56, 30},
        {"FractionsTruncated", 40.7f, 0, -16.5f, 64, 40, 0, 56, 64},
        {"FarNegativeWidth", 0, 0, -1e30f, 64, 0, 0, 128, 64},
        {"FarNegativeHeight", 0, 0, 128, -1e30f, 0, 0, 128, 64},
        {"NegativeCornerAndWidth", -10, 0, -20, 64, 0, 0, 10, 64},
        // A corner far off to the left or top reaches across the screen with a far size of either
        // sign; one as far off as the size reaches back to 0 only.
        {"FarLeftCornerWithAFarNegativeWidth", -5e8f, 0, -1e30f, 64, 0, 0, 128, 64},
        {"FarLeftCornerWithAFarPositiveWidth", -5e8f, 0, 1e30f, 64, 0, 0, 128, 64},
        {"LeftCornerShortOfThatWithAFarNegativeWidth", -4e8f, 0, -1e30f, 64, 0, 0, 128, 64},
        {"LeftCornerAtTheFarEdgeWithAFarNegativeWidth", -1e9f, 0, -1e30f, 64, 0, 0, 128, 64},
        {"LeftCornerBeyondTheFarEdgeWithAFarNegativeWidth", -4e9f, 0, -1e30f, 64, 0, 0, 128, 64},
        {"FarTopCornerWithAFarNegativeHeight", 0, -5e8f, 128, -1e30f, 0, 0, 128, 64},
        {"FarCornerWithFarNegativeSizes", -2e9f, -2e9f, -1e30f, -1e30f, 0, 0, 128, 64},
        {"CornerAsFarOffAsTheNegativeWidth", -1e30f, 0, -1e30f, 64, 0, 0, 0, 0},
        {"RightOfTheScreenWithAWidthBackOntoIt", 200, 0, -150, 64, 0, 0, 0, 0},
        {"NegativeZeroWidth", 40, 0, -0.0f, 64, 0, 0, 0, 0},
        {"NegativeZeroHeight", 0, 20, 128, -0.0f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CColourBox* clipped = Box(kWhite, 0, 0, 128, 64);
        clipped->SetClippingRect(c.x, c.y, c.width, c.height);
        Frame();
        int wrong = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 128; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                if (rig_.Pixel(x, y) != (inside ? kWhite : kBlack) && wrong++ < 4)
                    ADD_FAILURE() << x << "," << y << (inside ? " not drawn" : " drawn");
            }
        }
        EXPECT_EQ(wrong, 0);
        clipped->Destroy();
    }
}

} // namespace
} // namespace ZAV
