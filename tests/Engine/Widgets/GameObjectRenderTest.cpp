/*
 * Draws one game object through a renderer that records quads and lines instead of pixels, then
 * checks what was recorded. The fixture builds the platform, its renderer and a resource manager
 * from one temporary folder, and Make hangs a single 20 x 10 texture on a new game object. The
 * test renders with the area highlight on and then off, to show that opacity scales only the drawn
 * alpha and that the highlight adds two marker lines.
 */
#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/GameObject.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

class GameObjectRender : public ::testing::Test {
protected:
    // A white 20 x 10 picture with its hot spot at the centre.
    CGameObject* Make(const std::string& name)
    {
        // The texture exists only in the recording renderer, so no picture file is read.
        auto texture = std::make_shared<CTextureResource>(CTextureResource{nre_.AddTexture(20, 10)});
        auto* animation = new CAnimation(resources_, name + ".png", texture, 1, 0.0f, {0, 0, 20, 10});
        animation->SetHotSpot(10, 5);
        return CreateGameObject(name, animation, 100, 50, 0, 0, 1, 1);
    }

    // Members are built in declaration order, and each needs the one above it: the folder, the
    // platform that uses its path, the renderer taken from the platform, and the resource manager
    // built on that renderer.
    CTempFolder folder_;
    CQuadRecordingPlatform platform_{folder_.Path()};
    CQuadRecordingNRE& nre_ = platform_.Instance();
    CResourceManager resources_{nre_, [] {
                                    SResourceManagerHooks hooks;
                                    hooks.startLoader = false;
                                    return hooks;
                                }()};
    CTestEngine engine_;
};

TEST_F(GameObjectRender, DrawsInTheAreaColourFadedByItsOpacityAndMarksItsPlace)
{
    CGameObject* door = Make("area_scene_door");
    door->SetOpacity(0.5f);
    door->SetAreaHighlight(true, false);
    door->Render();
    ASSERT_EQ(nre_.quads.size(), 1u);
    for (const nreVertex& vertex : nre_.quads[0].v)
        EXPECT_EQ(vertex.col, 0x280000FFu); // 0x51 halved, truncated
    EXPECT_FLOAT_EQ(nre_.quads[0].v[0].x, 90.0f);
    EXPECT_FLOAT_EQ(nre_.quads[0].v[0].y, 45.0f);
    // The colour itself is kept; only the drawing is faded.
    EXPECT_EQ(door->GetAnimation()->GetColor(0), 0x510000FFu);
    ASSERT_EQ(nre_.lines.size(), 2u);
    EXPECT_EQ(nre_.lines[0].color, 0xFF0000FFu);
    EXPECT_EQ(nre_.lines[0].blend, 3);
    EXPECT_FLOAT_EQ(nre_.lines[0].x1, 94.0f);
    EXPECT_FLOAT_EQ(nre_.lines[0].y1, 44.0f);
    EXPECT_FLOAT_EQ(nre_.lines[1].y2, 44.0f);

    nre_.quads.clear();
    nre_.lines.clear();
    door->SetAreaHighlight(false, false);
    door->Render();
    ASSERT_EQ(nre_.quads.size(), 1u);
    // White faded by 0.5 is 0xFF * 0.5 = 127.5, truncated to 0x7F, and the area colour is gone
    // once the highlight is off.
    EXPECT_EQ(nre_.quads[0].v[2].col, 0x7FFFFFFFu);
    EXPECT_TRUE(nre_.lines.empty());
}

} // namespace
