/*
 * Checks the program's built-in pictures: ProgramImages must list exactly the expected resource
 * ids, and each entry's PNG, decoded with DecodePNG, must be a square picture of the right side.
 * For cursors it also checks that the picture is a shape on a see-through background, that the hot
 * spot lies on the shape, and that each arrow's hot spot points its way. LoadProgramImageSurface
 * must turn the icon into an SDL surface, and LoadCursorResource must make every program and
 * standard cursor under a display, but none for the icon or an unknown id.
 */
#include "Engine/ResourceIds.h"
#include "System/Linux/ProgramImages.h"
#include "System/Linux/SystemUtilities.h"
#include "core/Linux/LoadImage/LoadImage.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <set>

namespace {

using namespace ZAV;
using namespace ZAV::System;

constexpr int kCursorSide = 32;
constexpr int kIconSide = 64;

uint8_t AlphaAt(const ImageData& image, int x, int y)
{
    // Pixels are row by row at four bytes each, with alpha fourth: in a picture 32 wide, (2, 1)
    // reads byte (32 + 2) * 4 + 3 = 139.
    return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

// The largest alpha within two pixels of the point.
uint8_t AlphaNear(const ImageData& image, int x, int y)
{
    uint8_t most = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            // Clamping keeps the 5x5 window inside the picture: at (0, 0) only rows and columns 0
            // to 2 are read, the edge ones several times.
            const int px = std::clamp(x + dx, 0, image.width - 1);
            const int py = std::clamp(y + dy, 0, image.height - 1);
            most = std::max(most, AlphaAt(image, px, py));
        }
    return most;
}

TEST(ProgramImages, EveryCursorTheEngineNamesIsAPictureThatPointsWhereItsShapeIs)
{
    std::set<int> ids;
    for (const SProgramImage& image : ProgramImages())
        ids.insert(image.resourceId);
    // Id 103 is left out; the last two tests expect it to give nothing.
    EXPECT_EQ(ids, (std::set<int>{101, 102, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113}));

    for (const SProgramImage& entry : ProgramImages()) {
        SCOPED_TRACE(entry.resourceId);
        const ImageData image = DecodePNG(entry.png.data(), entry.png.size());
        ASSERT_TRUE(image.IsUsable());
        const int side = entry.resourceId == GetAppIconId() ? kIconSide : kCursorSide;
        EXPECT_EQ(image.width, side);
        EXPECT_EQ(image.height, side);
        int opaque = 0;
        int clear = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                opaque += AlphaAt(image, x, y) == 255;
                clear += AlphaAt(image, x, y) == 0;
            }
        // More than a tenth of the pixels must be fully opaque: 102 of a cursor's 1024, 409 of the
        // icon's 4096.
        EXPECT_GT(opaque, side * side / 10);
        if (entry.resourceId == GetAppIconId())
            continue;
        // A cursor is a shape on nothing, and its hot spot lies on the shape (the glass's in its
        // see-through lens).
        EXPECT_GT(clear, side * side / 4);
        // More than a quarter, 256 of a cursor's pixels, must be fully clear, the top-left corner
        // among them.
        EXPECT_EQ(AlphaAt(image, 0, 0), 0);
        ASSERT_GE(entry.hotX, 0);
        ASSERT_LT(entry.hotX, side);
        ASSERT_GE(entry.hotY, 0);
        ASSERT_LT(entry.hotY, side);
        // The hot spot passes if any pixel within two pixels of it has alpha of at least 100.
        EXPECT_GE(AlphaNear(image, entry.hotX, entry.hotY), 100);
    }
}

TEST(ProgramImages, TheArrowsPointTheirWay)
{
    struct SArrow {
        const char* name;
        int dx, dy; // the direction from the picture's centre to the hot spot
    };
    for (const SArrow& arrow :
         {SArrow{"CursorDirectionLeft", -1, 0}, SArrow{"CursorDirectionRight", 1, 0},
          SArrow{"CursorDirectionUp", 0, -1}, SArrow{"CursorDirectionDown", 0, 1},
          SArrow{"CursorDirectionLeftUp", -1, -1}, SArrow{"CursorDirectionLeftDown", -1, 1},
          SArrow{"CursorDirectionRightUp", 1, -1}, SArrow{"CursorDirectionRightDown", 1, 1}}) {
        SCOPED_TRACE(arrow.name);
        const SProgramImage* image = FindProgramImage(GetResourceIdByName(arrow.name));
        ASSERT_NE(image, nullptr);
        // Only the side of the centre counts: a hot spot at x 30 gives sign(30 - 16) = 1 (right),
        // one at x 16 gives 0.
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(image->hotX - kCursorSide / 2), arrow.dx);
        EXPECT_EQ(sign(image->hotY - kCursorSide / 2), arrow.dy);
    }
}

TEST(ProgramImages, ThePictureDecodesIntoASurfaceAndUnknownIdsGiveNone)
{
    SDL_Surface* icon = LoadProgramImageSurface(GetAppIconId());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, kIconSide);
    EXPECT_EQ(icon->h, kIconSide);
    SDL_FreeSurface(icon);
    EXPECT_EQ(LoadProgramImageSurface(103), nullptr);
    // The arrow cursor has no picture here, yet LoadCursorResource must still make it below.
    EXPECT_EQ(FindProgramImage(GetArrowCursorId()), nullptr);
}

TEST(ProgramImages, UnderADisplayEveryProgramAndStandardCursorIsMade)
{
    ZAV_REQUIRE_VIDEO();
    for (int id : {102, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, GetArrowCursorId(), GetHandCursorId(),
                   GetNoCursorId()}) {
        SDL_Cursor* cursor = LoadCursorResource(id);
        EXPECT_NE(cursor, nullptr) << id;
        if (cursor != nullptr)
            SDL_FreeCursor(cursor);
    }
    // The icon is a picture, not a cursor.
    EXPECT_EQ(LoadCursorResource(GetAppIconId()), nullptr);
    EXPECT_EQ(LoadCursorResource(103), nullptr);
}

} // namespace
