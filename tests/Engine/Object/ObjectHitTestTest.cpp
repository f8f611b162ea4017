/*
 * Checks GetObjectAtPoint, which returns the object from a list of object and sprite pairs whose
 * sprite has a visible pixel under a screen point. It places the sprite by the object's position
 * and by the turn and scale it inherits from its parents. The fixture loads textures from ARGB
 * pixel vectors through a pixel-texture platform in a temporary folder. corner_ is 4 by 2 with
 * only its top-right pixel opaque, and square_ is 2 by 2 and fully opaque. The tests cover the
 * transformed hit, the states that exclude an object, and which of several overlapping hits wins
 * by draw order.
 */
#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectHitTest.h"
#include "helpers/nreSprite.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// In the ARGB order that LoadArgb takes, the top byte is alpha: zero here, so this pixel never
// counts as a hit.
constexpr uint32_t kClear = 0x00FFFFFF;
constexpr uint32_t kOpaque = 0xFF204060;

class ObjectHitTest : public ::testing::Test {
protected:
    nreTexture Picture(int width, int height, const std::vector<uint32_t>& argb)
    {
        return nre_.LoadArgb(width, height, argb);
    }
    CObject* Placed(float x, float y)
    {
        CObject* object = CreateObject();
        object->SetXY(x, y);
        return object;
    }

    CTempFolder folder_;
    CPixelTexturePlatform platform_{folder_.Path()};
    // nre_ binds to platform_'s instance, and platform_ takes folder_'s path, so these members
    // must keep their declared order.
    CPixelTextureNRE& nre_ = platform_.Instance();
    CTestEngine engine_;
    // 4 x 2, transparent but for the top-right pixel.
    nreSprite corner_{Picture(4, 2, {kClear, kClear, kClear, kOpaque, kClear, kClear, kClear, kClear}), 0, 0, 4,
                      2};
    // This sprite's colour is changed by one hit-test case, so that loop sets it back to opaque
    // white at the start of every case.
    nreSprite square_{Picture(2, 2, std::vector<uint32_t>(4, kOpaque)), 0, 0, 2, 2};
};

TEST_F(ObjectHitTest, OpaquePixelsHitAndClearOnesDoNotThroughTheParentsTurnAndScale)
{
    CObject* parent = Placed(100, 100);
    parent->SetAngle(90);
    parent->SetScale(2);
    CObject* child = CreateObject();
    child->AttachTo(parent);
    const std::vector<SHitCandidate> candidates{{child, &corner_}};
    // The opaque pixel (3, 0) is doubled and turned a quarter: it lands at x 98..100, y 106..108.
    EXPECT_EQ(GetObjectAtPoint(99, 107, candidates), child);
    // (99, 101) falls on the turned sprite's clear pixel (0, 0), while x 103 lies beyond its reach
    // to the right of 100, so neither point hits.
    EXPECT_EQ(GetObjectAtPoint(99, 101, candidates), nullptr);
    EXPECT_EQ(GetObjectAtPoint(103, 107, candidates), nullptr);
    // The child has no turn or scale of its own, so the placement carries the parent's 90 degrees
    // and scale of 2.
    const SSpritePlacement placement = GetSpritePlacement(*child);
    EXPECT_EQ(placement.angle, 90.0f);
    EXPECT_EQ(placement.scaleX, 2.0f);
}

TEST_F(ObjectHitTest, ObjectsThatAreNotShownOrLetHitsPassAreNeverFound)
{
    struct SCase {
        const char* name;
        std::function<void(CObject&, SHitCandidate&)> change;
    };
    const std::vector<SCase> cases = {
        {"hidden parent", [](CObject& o, SHitCandidate&) { o.GetParent()->Hide(); }},
        {"invisible", [](CObject& o, SHitCandidate&) { o.SetVisible(false); }},
        {"destroyed", [](CObject& o, SHitCandidate&) { o.Destroy(); }},
        {"fully transparent", [](CObject& o, SHitCandidate&) { o.SetOpacity(0); }},
        {"hit test ignored", [](CObject&, SHitCandidate& c) { c.hitTestIgnored = true; }},
        {"no sprite", [](CObject&, SHitCandidate& c) { c.sprite = nullptr; }},
        {"sprite colour fully transparent", [this](CObject&, SHitCandidate&) { square_.SetColor(0x00FFFFFF); }},
        {"scaled to nothing", [](CObject& o, SHitCandidate&) { o.SetScaleX(0); }},
    };
    // Each case gets a fresh parent at (10, 10) and child, so the square covers 10 to 12 and (11,
    // 11) hits before the one change is made.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        square_.SetColor(0xFFFFFFFF);
        CObject* parent = Placed(10, 10);
        CObject* object = CreateObject();
        object->AttachTo(parent);
        std::vector<SHitCandidate> candidates{{object, &square_}};
        // ASSERT ends the case if the starting hit fails, so a later miss cannot pass for the
        // wrong reason.
        ASSERT_EQ(GetObjectAtPoint(11, 11, candidates), object);
        c.change(*object, candidates[0]);
        EXPECT_EQ(GetObjectAtPoint(11, 11, candidates), nullptr);
    }
}

TEST_F(ObjectHitTest, TheObjectDrawnLastIsFound)
{
    CObject* low = Placed(0, 0);
    CObject* high = Placed(0, 0);
    high->SetZ(5);
    // high has z 5 and low has z 0, so high is drawn later and wins whichever comes first in the
    // list.
    EXPECT_EQ(GetObjectAtPoint(1, 1, {{high, &square_}, {low, &square_}}), high);
    EXPECT_EQ(GetObjectAtPoint(1, 1, {{low, &square_}, {high, &square_}}), high);
    // Equal layer and z: the earlier in the list.
    CObject* twin = Placed(0, 0);
    twin->SetZ(5);
    EXPECT_EQ(GetObjectAtPoint(1, 1, {{twin, &square_}, {high, &square_}}), twin);
    EXPECT_EQ(GetObjectAtPoint(1, 1, {{high, &square_}, {twin, &square_}}), high);
    // A higher layer is drawn later whatever the z; a miss never counts.
    low->SetLayer(2);
    // low now sits on layer 2 with z 0 and beats high's z 5 on a lower layer.
    EXPECT_EQ(GetObjectAtPoint(1, 1, {{high, &square_}, {low, &square_}}), low);
    // Pixel (1, 1) of corner_ is clear, so low misses and the pick falls back to high.
    EXPECT_EQ(GetObjectAtPoint(1, 1, {{high, &square_}, {low, &corner_}}), high);
}

} // namespace
