#pragma once

#include "Engine/AE/AEComposition.h"
#include "Engine/AE/AELayer.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Effectors/AEEffector.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectManager.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"
#include "support/TestResourceHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ZAV::Test {

// Layers and compositions over the quad-recording platform and the test's engine: pictures
// are made-up textures of the sizes a test asks for, and a frame is the object manager's update
// pass followed by its render pass with the drawn quads recorded.
class AETest : public testing::Test {
protected:
    std::unique_ptr<CAnimation> Picture(int width, int height, int frames = 1)
    {
        auto texture = std::make_shared<CTextureResource>();
        texture->handle = nre_.AddTexture(width * frames, height);
        return std::make_unique<CAnimation>(*resources_, "pic.png", texture, frames, 10.0f,
                                            CAnimation::SRect{0, 0, static_cast<float>(width),
                                                              static_cast<float>(height)});
    }

    // A free layer showing a picture, as scripts make them.
    CAELayer* Layer(const std::string& name, int width = 8, int height = 4, int frames = 1)
    {
        auto* layer = new CAELayer(Picture(width, height, frames), nullptr);
        layer->Init();
        layer->SetName(name);
        return layer;
    }

    // A composition in the object tree (attached to a root object), so the manager runs it.
    CAEComposition* ManagedComposition()
    {
        CAEComposition* composition = CreateAEComposition();
        composition->SetName("composition");
        composition->AttachToDirectly(Root());
        return composition;
    }

    CObject* Root()
    {
        if (!root_)
            root_ = CreateObject("root", nullptr);
        return root_;
    }

    void Frame(float dt)
    {
        engine_.manager->Update(dt);
        nre_.quads.clear();
        engine_.manager->Render();
    }

    CLogCapture log_;
    CTempFolder folder_;
    CQuadRecordingPlatform platform_{folder_.Path()};
    CQuadRecordingNRE& nre_ = platform_.Instance();
    std::unique_ptr<CResourceManager> resources_ = std::make_unique<CResourceManager>(nre_, TestResourceHooks());
    // The objects (with the layers' animations) go before the resources they hold.
    CTestEngine engine_;
    CObject* root_ = nullptr;
};

} // namespace ZAV::Test
