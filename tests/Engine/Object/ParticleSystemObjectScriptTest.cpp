/*
 * Drives the particle-system object's Lua binding from end to end. The fixture writes a sprite
 * image and a particle file into a temporary folder and registers the object bindings on one
 * script state. A script then builds the object, switches its flags and edits its emitter's info
 * table. The test reads that object back from the engine manager's pending objects to check that
 * the script's writes reached the C++ side, then destroys it and tries the emitter handle the
 * script kept.
 */
#include "Engine/Object/ObjectScript.h"
#include "Engine/Object/ParticleSystemObject.h"
#include "Engine/Object/ParticleSystemObjectScript.h"
#include "Scripting/Binding/Binding.h"
#include "helpers/nreParticleSystem.h"
#include "support/AnimationScriptState.h"
#include "support/ImageFixtures.h"
#include "support/PixelTextureNRE.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

class ParticleSystemObjectScript : public ::testing::Test {
protected:
    ParticleSystemObjectScript()
    {
        folder_.Write("spark.png", ImageFixtures::AsString(
                                       ImageFixtures::EncodeArgbPNG(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF))));
        // A 128-byte file of zeros with two bytes set. Bytes 16 to 19 read as a little-endian
        // float whose top byte alone is set, which is why one byte is enough to give 2.0.
        std::string particles(128, '\0');
        particles[4] = 50;    // emission
        particles[19] = 0x40; // longest life: 2.0
        folder_.Write("sparks.psi", particles);
        RegisterObjectScript(L_);
        RegisterParticleSystemObjectScript(L_);
    }
    // The manager is reset in the destructor body, which runs before any member is destroyed, so
    // its objects go while the script state, platform and folder still exist.
    ~ParticleSystemObjectScript() override { engine_.manager.reset(); }

    CTempFolder folder_;
    CPixelTexturePlatform platform_{folder_.Path()};
    CAnimationScriptState scripts_{platform_.Instance()};
    lua_State* L_ = scripts_.State();
    CTestEngine engine_;
};

TEST_F(ParticleSystemObjectScript, ScriptsMakeTheObjectAndReachItsEmitterAndParameters)
{
    RunScript(L_, R"(
        sparks = CreateParticleSystemObject("sparks.psi", CreateAnimationStr("spark.png", 0, 0, 2, 2, 1, 0))
        assert(not sparks:IsConsiderAngle() and not sparks:IsConsiderOpacity())
        sparks:SetConsiderAngle(true)
        sparks:SetConsiderOpacity(true)
        assert(sparks:IsConsiderAngle() and sparks:IsConsiderOpacity())
        sparks:SetXY(30, 40)
        local system = sparks:GetParticleSystem()
        local info = system.info
        assert(info.emission == 50 and info.particleLifeMax == 2 and info.lifetime == 0)
        info.lifetime = -1
        info.direction = 1.5
        info.relative = true
        info.spread = 0.25
        system:Fire()
        kept = system
    )");
    // The script's object is found among the manager's pending objects, with dynamic_cast keeping
    // only particle-system objects; exactly one must be there.
    std::vector<CParticleSystemObject*> objects;
    for (CObject* object : engine_.manager->GetPendingObjects())
        if (auto* particles = dynamic_cast<CParticleSystemObject*>(object))
            objects.push_back(particles);
    ASSERT_EQ(objects.size(), 1u);
    CParticleSystemObject& sparks = *objects[0];
    EXPECT_TRUE(sparks.IsConsiderAngle());
    const nreParticleSystemInfo& info = sparks.GetParticleSystem()->info;
    EXPECT_EQ(info.lifetime, -1.0f);
    EXPECT_EQ(info.direction, 1.5f);
    EXPECT_TRUE(info.relative);
    EXPECT_EQ(info.spread, 0.25f);
    EXPECT_NE(info.sprite, nullptr);
    // Setting lifetime to -1 before Fire leaves the emitter's age at EmittingForever.
    EXPECT_EQ(sparks.GetParticleSystem()->GetAge(), nreParticleSystem::EmittingForever);

    RunScript(L_, "sparks:GetParticleSystem():Stop(true) sparks:SetGeneration(false)");
    EXPECT_EQ(sparks.GetParticleSystem()->GetAge(), nreParticleSystem::NotEmitting);
    // The object went with its emitter: a script still holding the emitter holds nothing.
    RunScript(L_, "sparks:Destroy()");
    // Removal happens during manager updates, not at Destroy, and two update passes run before the
    // kept handle is tried.
    engine_.manager->Update(0.1f);
    engine_.manager->Update(0.1f);
    // The kept emitter is copied to a new global and used from a fresh chunk. luaL_dostring
    // returns nonzero when that call raises an error, and the error message it leaves on the stack
    // is popped.
    lua_getglobal(L_, "kept");
    lua_setglobal(L_, "stale");
    EXPECT_NE(luaL_dostring(L_, "stale:Fire()"), 0);
    lua_pop(L_, 1);
}

} // namespace
