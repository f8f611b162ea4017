/*
 * Exercises game objects through the widget rig, covering several areas: hit testing by pixel
 * through turn and scale, draw order and counted hit-test ignoring, the name-driven area highlight
 * and what it restores, hot-spot moves, the tooltip made on demand, and particle systems that
 * follow their object and go with it. Half builds a picture whose left half is opaque, so a point
 * can lie inside an object's rectangle and still miss. Solid builds a fully opaque picture. A
 * second fixture adds a script manager with the engine classes registered, so the same calls can
 * be driven from Lua.
 */
#include "Engine/Animation/Animation.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Helpers/LivePointer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "WidgetTestRig.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Pixel colour for both helpers' pictures; its full alpha is what makes those pixels hit.
constexpr uint32_t kOpaque = 0xFF3060A0;
constexpr float kTolerance = 1e-3f;

class GameObjectTest : public ::testing::Test {
protected:
    // 20 x 10 with its hot spot at the centre; the left half opaque, the right half clear.
    CGameObject* Half(const std::string& name, float x, float y, float angle = 0.0f, float scale = 1.0f)
    {
        // The arguments after the position are z 0, the turn in degrees, then the same scale on
        // both axes.
        return CreateGameObject(name, rig.HalfPicture(name + ".png", 20, 10, kOpaque), x, y, 0.0f, angle, scale,
                                scale);
    }
    CGameObject* Solid(const std::string& name, float x, float y)
    {
        return CreateGameObject(name, rig.Picture(name + ".png", 20, 10, kOpaque), x, y, 0.0f, 0.0f, 1.0f, 1.0f);
    }

    CWidgetRig rig;
};

TEST_F(GameObjectTest, OpaquePixelsHitAndClearOnesMissThroughTurnAndScale)
{
    struct SCase {
        float angle;
        float scale;
        float hitX, hitY;
        float missX, missY;
    };
    // The opaque left half of the picture, around its centre at (100, 100): turned half a circle
    // it lies right of the centre; turned a quarter it lies above; doubled it reaches twice as far.
    const std::vector<SCase> cases = {
        {0, 1, 95, 100, 105, 100},   {0, 2, 82, 100, 85, 115},   {180, 1, 105, 100, 95, 100},
        {180, 2, 118, 100, 82, 100}, {90, 2, 100, 82, 100, 118}, {90, 1, 100, 95, 100, 105},
    };
    // Worked for scale 2 at 0 degrees: the picture spans 80..120 by 90..110 and its opaque half
    // spans 80..100. So (82, 100) hits, while (85, 115) falls below the picture.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.scale);
        CGameObject* object = Half("picture", 100, 100, c.angle, c.scale);
        const std::vector<CGameObject*> objects{object};
        EXPECT_EQ(GetGameObjectAtPoint(c.hitX, c.hitY, objects), object);
        EXPECT_EQ(GetGameObjectAtPoint(c.missX, c.missY, objects), nullptr);
        // A frame follows Destroy before the next case makes another object named "picture".
        object->Destroy();
        rig.Frame();
    }
}

TEST_F(GameObjectTest, IgnoredTransparentAndCoveredObjectsAreNotReported)
{
    CGameObject* first = Solid("first", 100, 100);
    CGameObject* second = Solid("second", 100, 100);
    const std::vector<CGameObject*> objects{first, second};
    // Drawn alike: the one registered first.
    EXPECT_EQ(GetGameObjectAtPoint(100, 100, objects), first);
    // A higher z puts second on top, so it now wins the same point.
    second->SetZ(1);
    EXPECT_EQ(GetGameObjectAtPoint(100, 100, objects), second);

    // Nested: two ignores need two releases; extra releases do not count below nothing.
    second->SetIgnoreHitTest(true);
    second->SetIgnoreHitTest(true);
    // One release after two ignores still leaves the object ignored, because the ignores are
    // counted.
    second->SetIgnoreHitTest(false);
    EXPECT_TRUE(second->IsHitTestIgnored());
    EXPECT_EQ(GetGameObjectAtPoint(100, 100, objects), first);
    second->SetIgnoreHitTest(false);
    // This second release finds the count at zero and leaves it there, as the single ignore below
    // proves.
    second->SetIgnoreHitTest(false);
    EXPECT_FALSE(second->IsHitTestIgnored());
    second->SetIgnoreHitTest(true);
    EXPECT_TRUE(second->IsHitTestIgnored());

    // A picture whose colour is clear starts transparent and is never hit.
    CAnimation* clear = rig.Picture("clear.png", 20, 10, kOpaque);
    // The animation colour has alpha 00, and CreateGameObject turns that into opacity 0; first,
    // with its white colour, gets opacity 1.
    clear->SetColor("00FFFFFF");
    CGameObject* ghost = CreateGameObject("ghost", clear, 100, 100, 5, 0, 1, 1);
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_EQ(GetGameObjectAtPoint(100, 100, {ghost}), nullptr);
    EXPECT_EQ(first->GetOpacity(), 1.0f);
}

TEST_F(GameObjectTest, AreaHighlightTakesTheColourOfTheNamesKindAndGivesTheOldOneBack)
{
    // Every name here carries alpha 0x51 in its highlight colour. "Area_scene", differing from the
    // prefix only by its capital, gets the same 0x51FF0000 as "lamp".
    const std::vector<std::pair<std::string, uint32_t>> kinds = {
        {"area_scene_door", 0x510000FF}, {"area_zoom1", 0x5100FFFF}, {"area_hole", 0x51FFFF00},
        {"area_find_key", 0x5100FF77},   {"area_apply", 0x5100FF00}, {"area_click_me", 0x51FF00FF},
        {"area_note", 0x51FF00FF},       {"area_bbt", 0x51FF77FF},   {"area_get_coin", 0x51FFFF00},
        {"area_drop", 0x51FFFF77},       {"Area_scene", 0x51FF0000}, {"lamp", 0x51FF0000},
    };
    for (const auto& [name, color] : kinds) {
        SCOPED_TRACE(name);
        CGameObject* object = Solid(name, 100, 100);
        object->SetAreaHighlight(true, false);
        EXPECT_TRUE(object->IsAreaHighlighted());
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(object->GetAnimation()->GetColor(corner), color);
        object->SetAreaHighlight(false, false);
        // Switching off restores the colour saved at switch-on, here the picture's white.
        EXPECT_EQ(object->GetAnimation()->GetColor(0), 0xFFFFFFFFu);
    }

    // A colour a script set while highlighted stays.
    CGameObject* door = Solid("area_scene_exit", 100, 100);
    door->SetAreaHighlight(true, false);
    // Set while highlighted, this colour takes the place of the saved one, so switch-off does not
    // undo it.
    door->GetAnimation()->SetColor("FF112233");
    door->SetAreaHighlight(false, false);
    EXPECT_EQ(door->GetAnimation()->GetColor(0), 0xFF112233u);

    // The hidden-object form: its own colour and blend whatever the name, both given back.
    CGameObject* vase = Solid("area_ho_vase", 100, 100);
    // The blend before highlighting, kept to compare after the restore.
    const int blend = vase->GetAnimation()->GetQuad().blend;
    vase->SetAreaHighlight(true, true);
    EXPECT_EQ(vase->GetAnimation()->GetColor(3), 0xFF008888u);
    EXPECT_EQ(vase->GetAnimation()->GetQuad().blend, 3);
    // Highlighting twice and then switching off once restores everything. So the second switch-on
    // does not save the highlight colour as the old one, and, unlike the hit-test ignore, it is
    // not counted.
    vase->SetAreaHighlight(true, true);
    vase->SetAreaHighlight(false, true);
    EXPECT_EQ(vase->GetAnimation()->GetColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(vase->GetAnimation()->GetQuad().blend, blend);
}

TEST_F(GameObjectTest, HotSpotMovesKeepThePictureInPlaceAndTooltipIsMadeOnce)
{
    CGameObject* object = Half("picture", 100, 100, 90, 2);
    // The hot spot is kept in whole pixels: 10.004 is stored as 10, and since it did not really
    // move, the position stays at 100.
    object->SetHotSpot(10.004f, 5.0f);
    EXPECT_EQ(object->GetX(), 100.0f);
    EXPECT_EQ(object->GetHotX(), 10.0f);
    // Two pixels right in the picture, doubled and turned a quarter: four down on the screen.
    object->SetHotSpot(12.0f, 5.0f);
    EXPECT_NEAR(object->GetX(), 100.0f, kTolerance);
    EXPECT_NEAR(object->GetY(), 104.0f, kTolerance);
    // The opaque half still spans y 80..100 as it did before the move, so the picture itself has
    // not shifted.
    EXPECT_EQ(GetGameObjectAtPoint(100, 82, {object}), object);

    // The tooltip is only made by the first GetTooltip, and the second call returns the same
    // object.
    EXPECT_FALSE(object->IsTooltipPresent());
    CTextObject* tooltip = object->GetTooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(object->GetTooltip(), tooltip);
    EXPECT_TRUE(object->IsTooltipPresent());
    EXPECT_EQ(tooltip->GetName(), "picture_tooltip");
    EXPECT_EQ(tooltip->GetParent(), object);
    // It starts invisible and at layer 10000, under its object's name with "_tooltip" added.
    EXPECT_EQ(tooltip->GetOpacity(), 0.0f);
    EXPECT_EQ(tooltip->GetLayer(), 10000.0f);
}

TEST_F(GameObjectTest, ParticleSystemsFollowTheObjectAndGoWithIt)
{
    rig.folder.Write("sparks.psi", std::string(128, '\0'));
    CObject* room = CreateObject();
    room->SetXY(50, 50);
    CGameObject* lamp = Solid("lamp", 10, 0);
    lamp->AttachTo(room);
    lamp->SetZ(2);
    // With false the emitter sits at the object's position, whereas the test below shows that true
    // places it at random. The 0.5 is added to the object's z, giving a screen z of 2.5.
    CParticleSystemObject* sparks = lamp->AddParticleSystem("sparks.psi", nullptr, false, 0.5f);
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(lamp->HasParticleSystem());
    // The system joins the object's parent, the room, but records the lamp as its owner.
    EXPECT_EQ(sparks->GetParent(), room);
    EXPECT_EQ(sparks->GetOwner(), lamp);
    EXPECT_NEAR(sparks->GetScreenZ(), 2.5f, kTolerance);

    room->SetXY(200, 80);
    lamp->SetX(30);
    rig.Frame();
    // Worked: room x 200 plus lamp x 30 gives 230, and room y 80 plus lamp y 0 gives 80, once a
    // frame has run.
    EXPECT_NEAR(sparks->GetScreenX(), 230.0f, kTolerance);
    EXPECT_NEAR(sparks->GetScreenY(), 80.0f, kTolerance);

    // Another object's particle system is not this one's to remove.
    CGameObject* other = Solid("other", 0, 0);
    other->RemoveParticleSystem(sparks);
    EXPECT_FALSE(sparks->IsDestroyed());

    CLivePointer<CParticleSystemObject> alive(sparks);
    lamp->Destroy();
    rig.Frame();
    rig.Frame();
    // The system is gone two frames after its object is destroyed.
    EXPECT_EQ(alive.Get(), nullptr);

    // The other way round: a particle system that goes leaves its object's list.
    CParticleSystemObject* smoke = other->AddParticleSystem("sparks.psi", nullptr, true, 0.1f);
    // With no parent of its own, the object itself becomes the system's parent.
    EXPECT_EQ(smoke->GetParent(), other);
    rig.Frame();
    smoke->Destroy();
    rig.Frame();
    // After the destroy and one frame, the object no longer lists the system.
    EXPECT_FALSE(other->HasParticleSystem());
}

TEST_F(GameObjectTest, RandomlyPlacedEmittersJumpAboutThePictureInWholePixels)
{
    rig.folder.Write("sparks.psi", std::string(128, '\0'));
    CObject* room = CreateObject();
    CGameObject* lamp = Solid("lamp", 100, 100);
    lamp->AttachTo(room);
    CParticleSystemObject* sparks = lamp->AddParticleSystem("sparks.psi", nullptr, true, 0.1f);
    std::vector<std::pair<float, float>> places;
    // Each frame the emitter lands on a whole-pixel offset inside the 20 x 10 picture around the
    // hot spot. More than 5 distinct offsets over 20 frames shows that it moves.
    for (int frame = 0; frame < 20; ++frame) {
        rig.Frame();
        const float dx = sparks->GetScreenX() - 100.0f;
        const float dy = sparks->GetScreenY() - 100.0f;
        // The hot spot is the centre of the 20 x 10 picture.
        EXPECT_GE(dx, -10.0f);
        EXPECT_LE(dx, 10.0f);
        EXPECT_GE(dy, -5.0f);
        EXPECT_LE(dy, 5.0f);
        EXPECT_EQ(dx, std::round(dx));
        EXPECT_EQ(dy, std::round(dy));
        places.emplace_back(dx, dy);
    }
    std::sort(places.begin(), places.end());
    EXPECT_GT(std::unique(places.begin(), places.end()) - places.begin(), 5);
    // ResetParticleSystem destroys the attached system at once, without a frame, and empties the
    // list.
    lamp->ResetParticleSystem();
    EXPECT_FALSE(lamp->HasParticleSystem());
    EXPECT_TRUE(sparks->IsDestroyed());
}

class GameObjectScript : public GameObjectTest {
protected:
    // Classes are registered on the manager's state before each test's script runs.
    GameObjectScript() { RegisterScriptClasses(L()); }
    lua_State* L() const { return scripts_.GetState(); }

    CScriptManager scripts_;
};

TEST_F(GameObjectScript, IsIntersectTellsOverlappingPicturesFromTouchingClearParts)
{
    // The opaque halves: a at x 90..100; b, turned half a circle, at 105..115; c solid at 95..115.
    Lua::SetGlobal(L(), "a", Half("a", 100, 100));
    Lua::SetGlobal(L(), "b", Half("b", 105, 100, 180));
    Lua::SetGlobal(L(), "c", Solid("c", 105, 100));
    // Worked: a and c share opaque pixels at x 95..100, so true. The rectangles of a and b overlap
    // (90..110 and 95..115), but their opaque halves lie 5 apart, so false.
    RunScript(L(), R"(
        result = tostring(IsIntersect(a, c, 0)) .. " " .. tostring(IsIntersect(a, b, 0)) .. " " ..
                 tostring(IsIntersect(b, c, 0)) .. " " .. a:GetName())");
    EXPECT_EQ(GlobalText(L(), "result"), "true false true a");
}

TEST_F(GameObjectScript, ScriptsDriveTheObjectsMethods)
{
    rig.folder.Write("sparks.psi", std::string(128, '\0'));
    Lua::SetGlobal(L(), "lamp", Solid("lamp", 100, 100));
    RunScript(L(), R"(
        lamp:SetIgnoreHitTest(true)
        local ignored = lamp:IsHitTestIgnored()
        lamp:SetIgnoreHitTest(false)
        local p = lamp:AddParticleSystem("sparks.psi", nil, false, 0.2)
        local had = lamp:HasParticleSystem()
        lamp:RemoveParticleSystem(p)
        lamp:SetHotSpot(0, 0)
        result = tostring(ignored) .. " " .. tostring(had) .. " " .. tostring(lamp:HasParticleSystem()) .. " " ..
                 lamp:GetHotX() .. " " .. tostring(lamp:IsTooltipPresent()) .. " " .. lamp:GetTooltip():GetName())");
    // SetHotSpot(0, 0) reads back as GetHotX 0, the system removed by the script is no longer
    // reported, and the tooltip is named after the object.
    EXPECT_EQ(GlobalText(L(), "result"), "true true false 0 false lamp_tooltip");
}

} // namespace
