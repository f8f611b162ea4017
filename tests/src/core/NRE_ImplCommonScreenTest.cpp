/*
 * Checks how the common screen conversions move points between client, window, display and virtual
 * coordinates, and how full-screen aspect-ratio correction letterboxes a virtual screen on a
 * display of another shape. Each test drives one NRE_Impl through its integer and boolean states,
 * so the sizes and flags set first decide what the conversions and GetScreenScales report
 * afterwards. The fixture's helpers set the four sizes, switch to corrected full screen, and call
 * any conversion through a member pointer on a copy of a point.
 */
#include "core/Linux/NRE_Impl.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using ZAV::Test::CLogCapture;
using Point = std::pair<int, int>;
using Conversion = void (NRE_ImplCommon::*)(int&, int&);

// The conversions are those of the common part; the Linux instance is the one that has them
// all without a window.
class ScreenMapping : public ::testing::Test {
protected:
    // Every size goes through the state setter, so a zero or negative value here would be refused
    // and the old size kept, as AZeroOrNegativeSizeIsRefused shows.
    void Sizes(int virtualWidth, int virtualHeight, int displayWidth, int displayHeight)
    {
        nre_.System_SetStateInt(nreIntState::VirtualWidth, virtualWidth);
        nre_.System_SetStateInt(nreIntState::VirtualHeight, virtualHeight);
        nre_.System_SetStateInt(nreIntState::DisplayWidth, displayWidth);
        nre_.System_SetStateInt(nreIntState::DisplayHeight, displayHeight);
    }

    // Correction needs both flags as set here; in windowed mode the corrected conversions fall
    // back to plain window scaling, as CorrectionAppliesInFullScreenOnly shows.
    void FullScreenCorrected()
    {
        nre_.System_SetStateBool(nreBoolState::Windowed, false);
        nre_.System_SetStateBool(nreBoolState::AspectRatioCorrection, true);
    }

    // Conversions take both coordinates by reference and change them in place; the point arrives
    // by value, so the changed copy is returned and the caller's pair is untouched.
    Point Convert(Conversion conversion, Point in)
    {
        (nre_.*conversion)(in.first, in.second);
        return in;
    }

    // A fresh instance per test, so states set in one test never reach another; window, display
    // and virtual sizes all start at 1366 by 768.
    NRE_Impl nre_{L"/opt/game/"};
};

TEST_F(ScreenMapping, DefaultSizesMapEveryPointOntoItself)
{
    // With all sizes equal the scales are the identity, and every conversion must return its input
    // in both window modes; the points are the centre and the bottom-left pixel.
    EXPECT_FALSE(nre_.System_GetStateBool(nreBoolState::AspectRatioDiffers));
    const nreScreenScales scales = nre_.GetScreenScales();
    EXPECT_EQ(scales.letterboxScale, 1.0f);
    EXPECT_EQ(scales.letterboxOffsetX, 0.0f);
    EXPECT_EQ(scales.letterboxOffsetY, 0.0f);
    for (bool windowed : {true, false}) {
        nre_.System_SetStateBool(nreBoolState::Windowed, windowed);
        nre_.System_SetStateBool(nreBoolState::AspectRatioCorrection, true);
        for (Conversion conversion :
             {&NRE_ImplCommon::Screen_ClientToVirtual, &NRE_ImplCommon::Screen_VirtualToClient,
              &NRE_ImplCommon::Screen_WindowToVirtual, &NRE_ImplCommon::Screen_VirtualToWindow,
              &NRE_ImplCommon::Screen_DisplayToVirtual, &NRE_ImplCommon::Screen_VirtualToDisplay,
              &NRE_ImplCommon::Screen_ClientToVirtualCorrected,
              &NRE_ImplCommon::Screen_VirtualToClientCorrected}) {
            EXPECT_EQ(Convert(conversion, {683, 384}), Point(683, 384));
            EXPECT_EQ(Convert(conversion, {0, 767}), Point(0, 767));
        }
    }
}

TEST_F(ScreenMapping, WideVirtualScreenOnA5To4DisplayGetsBarsTopAndBottom)
{
    // The display is relatively taller, so width decides: scale = 1366/1280 = 1.0671875, and the
    // scaled display height 1024 × 1.0671875 = 1092.8 exceeds 768 by 324.8, half of which, 162.4,
    // is the negative Y offset.
    Sizes(1366, 768, 1280, 1024);
    FullScreenCorrected();
    EXPECT_TRUE(nre_.System_GetStateBool(nreBoolState::AspectRatioDiffers));
    const nreScreenScales scales = nre_.GetScreenScales();
    EXPECT_NEAR(scales.letterboxScale, 1.06719f, 1e-5f);
    EXPECT_EQ(scales.letterboxOffsetX, 0.0f);
    EXPECT_NEAR(scales.letterboxOffsetY, -162.40f, 0.01f);

    struct Case {
        Conversion conversion;
        Point in;
        Point out;
    };
    // Virtual to client adds the offset back and divides: (0 + 162.4)/1.0671875 = 152.2 gives 152,
    // and (768 + 162.4)/1.0671875 = 871.8 truncates to 871; 1366/1.0671875 = 1280 is one past the
    // last column and comes back as 1279.
    const Case cases[] = {
        {&NRE_ImplCommon::Screen_ClientToVirtualCorrected, {0, 0}, {0, 0}},
        {&NRE_ImplCommon::Screen_ClientToVirtualCorrected, {640, 512}, {682, 384}},
        {&NRE_ImplCommon::Screen_ClientToVirtualCorrected, {1279, 1023}, {1364, 767}},
        {&NRE_ImplCommon::Screen_VirtualToClientCorrected, {0, 0}, {0, 152}},
        {&NRE_ImplCommon::Screen_VirtualToClientCorrected, {1366, 768}, {1279, 871}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.conversion, c.in), c.out) << c.in.first << "," << c.in.second;
}

TEST_F(ScreenMapping, NarrowVirtualScreenOnAWideDisplayGetsBarsLeftAndRight)
{
    // Here height decides: scale = 768/1080 = 0.71111, the scaled display width 1920 × 0.71111 =
    // 1365.33 exceeds 1024 by 341.33, and half of that is the X offset, which leaves bars of 240
    // display pixels on each side.
    Sizes(1024, 768, 1920, 1080);
    FullScreenCorrected();
    const nreScreenScales scales = nre_.GetScreenScales();
    EXPECT_NEAR(scales.letterboxScale, 0.71111f, 1e-5f);
    EXPECT_NEAR(scales.letterboxOffsetX, -170.67f, 0.01f);
    EXPECT_EQ(scales.letterboxOffsetY, 0.0f);

    struct Case {
        Conversion conversion;
        Point in;
        Point out;
    };
    // Worked: client x 240 × 0.71111 = 170.67, minus the 170.67 offset, is virtual 0; virtual (512
    // + 170.67)/0.71111 = 960 is the display centre.
    const Case cases[] = {
        {&NRE_ImplCommon::Screen_ClientToVirtualCorrected, {240, 0}, {0, 0}},
        {&NRE_ImplCommon::Screen_ClientToVirtualCorrected, {1919, 1079}, {1023, 767}},
        {&NRE_ImplCommon::Screen_VirtualToClientCorrected, {0, 0}, {240, 0}},
        {&NRE_ImplCommon::Screen_VirtualToClientCorrected, {512, 384}, {960, 540}},
        // Clamped to the last display pixel.
        {&NRE_ImplCommon::Screen_VirtualToClientCorrected, {1024, 768}, {1679, 1079}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.conversion, c.in), c.out) << c.in.first << "," << c.in.second;
}

TEST_F(ScreenMapping, TheAspectQuotientKeepsThreeDecimals)
{
    struct Case {
        int virtualWidth;
        bool differs;
    };
    // 1365/1366 = 0.99927 keeps 0.999; 1367/1366 = 1.00073 is cut to 1.
    for (const Case& c : {Case{1365, true}, Case{1367, false}, Case{1366, false}}) {
        // The display stays 1366 by 768, so only the virtual width moves the quotient; the
        // fixture's one instance is reused and each case overwrites the last width.
        Sizes(c.virtualWidth, 768, 1366, 768);
        EXPECT_EQ(nre_.System_GetStateBool(nreBoolState::AspectRatioDiffers), c.differs) << c.virtualWidth;
    }
}

TEST_F(ScreenMapping, CorrectionAppliesInFullScreenOnly)
{
    Sizes(1366, 768, 1280, 1024);
    nre_.System_SetStateInt(nreIntState::WindowWidth, 683);
    nre_.System_SetStateInt(nreIntState::WindowHeight, 384);
    nre_.System_SetStateBool(nreBoolState::AspectRatioCorrection, true);

    // The 683 by 384 window is half the virtual size, so a client point scales by 2 each way even
    // with the correction flag on.
    nre_.System_SetStateBool(nreBoolState::Windowed, true);
    EXPECT_EQ(Convert(&NRE_ImplCommon::Screen_ClientToVirtualCorrected, {100, 100}), Point(200, 200));
    EXPECT_EQ(Convert(&NRE_ImplCommon::Screen_VirtualToClientCorrected, {200, 200}), Point(100, 100));

    nre_.System_SetStateBool(nreBoolState::Windowed, false);
    nre_.System_SetStateBool(nreBoolState::AspectRatioCorrection, false);
    // Plain display scaling: 640 x 1366/1280 = 683, 512 x 768/1024 = 384.
    EXPECT_EQ(Convert(&NRE_ImplCommon::Screen_ClientToVirtualCorrected, {640, 512}), Point(683, 384));
    EXPECT_EQ(Convert(&NRE_ImplCommon::Screen_ClientToVirtual, {640, 512}), Point(683, 384));
}

TEST_F(ScreenMapping, UncorrectedConversionsTruncateTowardZeroWithoutClamping)
{
    // A window twice the default virtual size gives a factor of one half: -1 × 0.5 = -0.5 and -3 ×
    // 0.5 = -1.5 truncate toward zero to 0 and -1, and 5000 maps to 2500, past the 1366 virtual
    // width, because nothing clamps.
    nre_.System_SetStateInt(nreIntState::WindowWidth, 2732);
    nre_.System_SetStateInt(nreIntState::WindowHeight, 1536);
    EXPECT_EQ(Convert(&NRE_ImplCommon::Screen_WindowToVirtual, {-1, -3}), Point(0, -1));
    EXPECT_EQ(Convert(&NRE_ImplCommon::Screen_WindowToVirtual, {5000, 3001}), Point(2500, 1500));
    // The reverse factor is 2: -7 gives -14 and 1366 gives 2732, the full window width.
    EXPECT_EQ(Convert(&NRE_ImplCommon::Screen_VirtualToWindow, {-7, 1366}), Point(-14, 2732));
}

TEST_F(ScreenMapping, AZeroOrNegativeSizeIsRefused)
{
    CLogCapture log;
    for (nreIntState size : {nreIntState::WindowWidth, nreIntState::WindowHeight, nreIntState::DisplayWidth,
                             nreIntState::DisplayHeight, nreIntState::VirtualWidth, nreIntState::VirtualHeight}) {
        // Zero and a negative value are both tried for each of the six sizes; every set is
        // refused, so the defaults stay and both conversions remain the identity.
        nre_.System_SetStateInt(size, 0);
        nre_.System_SetStateInt(size, -5);
    }
    EXPECT_EQ(nre_.System_GetStateInt(nreIntState::WindowWidth), 1366);
    EXPECT_EQ(nre_.System_GetStateInt(nreIntState::VirtualHeight), 768);
    EXPECT_EQ(Convert(&NRE_ImplCommon::Screen_WindowToVirtual, {10, 20}), Point(10, 20));
    EXPECT_EQ(Convert(&NRE_ImplCommon::Screen_DisplayToVirtual, {10, 20}), Point(10, 20));
    EXPECT_TRUE(log.Contains("a size must be positive"));
}

} // namespace
