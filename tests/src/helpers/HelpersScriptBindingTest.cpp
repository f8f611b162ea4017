// The shape in which scripts see sprites, animations and particle systems: bound through the
// engine's binding layer the way the animation and particle-system registrations bind them.
#include "helpers/nreAnimation.h"
#include "helpers/nreParticleSystem.h"
#include "helpers/nreSprite.h"

#include "Scripting/Binding/Binding.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// An animation whose texture comes late, as the engine's animation object's does.
class CLateAnimation : public nreAnimation {
public:
    // Starts with no texture and a 1 x 1 texture rectangle over four frames at 10 per second, so a
    // width of 48 seen from a script can only come from EnsureTextureLoaded having run.
    CLateAnimation() : nreAnimation(nullptr, 4, 10.0f, 0, 0, 1, 1) {}
    // Counts every call and only then sets the 48 x 24 rectangle, so the count shows how often the
    // hook was reached through the binding.
    void EnsureTextureLoaded() override
    {
        ++loads;
        SetTextureRect(0, 0, 48, 24);
    }
    int loads = 0;
};

// Each test gets a fresh Lua state with the standard libraries and the binding layer opened before
// any class is registered on it.
class HelpersScriptBindingTest : public ::testing::Test {
protected:
    HelpersScriptBindingTest() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        Lua::Open(L);
        // Sprite methods are registered once here and reached from animations through Base, so a
        // script holding an nreAnimation can still call CreateDistortionMesh or SetFlip.
        Lua::CClass<nreSprite>(L, "nreSprite")
            .Def("SetFlip", &nreSprite::SetFlip)
            .Def("GetColor", &nreSprite::GetColor)
            .Def("CreateDistortionMesh", &nreSprite::CreateDistortionMesh)
            .Def("RemoveDistortionMesh", &nreSprite::RemoveDistortionMesh)
            .Def("SetDistortionMeshDisplacement", &nreSprite::SetDistortionMeshDisplacement)
            .Def("EnsureTextureLoaded", &nreSprite::EnsureTextureLoaded);
        Lua::CClass<nreAnimation>(L, "nreAnimation")
            .Base<nreSprite>()
            .Def("Play", &nreAnimation::Play)
            .Def("Stop", &nreAnimation::Stop)
            .Def("Resume", &nreAnimation::Resume)
            .Def("IsPlaying", &nreAnimation::IsPlaying)
            .Def("GetFrame", &nreAnimation::GetFrame)
            .Def("SetFrame", &nreAnimation::SetFrame)
            .Def("GetFrames", &nreAnimation::GetFrames)
            .Def("SetFrames", &nreAnimation::SetFrames)
            .Def("Rewind", &nreAnimation::Rewind)
            .Def("SetMode", &nreAnimation::SetMode)
            .Def("GetMode", &nreAnimation::GetMode)
            .Def("GetSpeed", &nreAnimation::GetSpeed)
            .Def("SetSpeed", &nreAnimation::SetSpeed)
            .Def("SetHotSpot", &nreAnimation::SetHotSpot)
            .Def("SetBlendMode", &nreAnimation::SetBlendMode)
            .Def("GetWidth", &nreAnimation::GetWidth)
            .Def("GetHeight", &nreAnimation::GetHeight)
            .Def("GetColor", &nreAnimation::GetColor);
        // Only these six fields of the info are visible to scripts; any other field is out of
        // their reach.
        Lua::CClass<nreParticleSystemInfo>(L, "nreParticleSystemInfo")
            .Property("emission", &nreParticleSystemInfo::emission)
            .Property("lifetime", &nreParticleSystemInfo::lifetime)
            .Property("direction", &nreParticleSystemInfo::direction)
            .Property("relative", &nreParticleSystemInfo::relative)
            .Property("speedMin", &nreParticleSystemInfo::speedMin)
            .Property("alphaVar", &nreParticleSystemInfo::alphaVar);
        // Reading info from a script gives a handle that writes into the system's own info, as the
        // emission and relative checks below expect.
        Lua::CClass<nreParticleSystem>(L, "nreParticleSystem")
            .Def("Fire", &nreParticleSystem::Fire)
            .Def("Stop", &nreParticleSystem::Stop)
            .Property("info", &nreParticleSystem::info);
    }
    // Closes the state that Lua::Open prepared in the constructor.
    ~HelpersScriptBindingTest() override { Lua::Close(L); }

    // Returns an empty string when the chunk both loads and runs, otherwise the error message; the
    // message is popped so the stack is empty again for the next call.
    std::string Run(const std::string& code)
    {
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") == 0 && lua_pcall(L, 0, 0, 0) == 0)
            return "";
        // lua_tostring gives null for an error value that is neither a string nor a number, so
        // that case gets a fixed text instead.
        std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
        lua_pop(L, 1);
        return error;
    }

    // Declared before platform because members are built in declaration order and platform needs
    // the folder's path; both exist before the Lua state, which is declared last.
    CTempFolder folder;
    CQuadRecordingPlatform platform{folder.Path()};
    lua_State* L;
};

// Although the global is handed over as an nreSprite, the second script still calls GetWidth, and
// the count rising to 2 means GetWidth itself ran the hook before reporting 48.
TEST_F(HelpersScriptBindingTest, TextureHookCalledFromScriptsRunsTheOverride)
{
    CLateAnimation animation;
    Lua::SetGlobal(L, "animation", static_cast<nreSprite*>(&animation));
    EXPECT_EQ(Run("animation:EnsureTextureLoaded()"), "");
    EXPECT_EQ(animation.loads, 1);
    EXPECT_EQ(Run("assert(animation:GetWidth() == 48)"), "");
    EXPECT_EQ(animation.loads, 2);
}

// Mode 5 plays backward and loops, so Play starts on the last of four frames, 3; SetFrame(-2)
// lands on 2 because frames are taken modulo 4; SetFrames(0) is refused and 4 remains; colour
// index 9 reads as 0.
TEST_F(HelpersScriptBindingTest, AnimationMethodsWorkFromScripts)
{
    CLateAnimation animation;
    Lua::SetGlobal(L, "animation", static_cast<nreAnimation*>(&animation));
    EXPECT_EQ(Run("animation:SetMode(5) animation:Play()\n"
                  "assert(animation:IsPlaying() and animation:GetFrame() == 3)\n"
                  "animation:SetFrame(-2) assert(animation:GetFrame() == 2)\n"
                  "animation:SetFrames(0) assert(animation:GetFrames() == 4)\n"
                  "animation:SetSpeed(25) assert(animation:GetSpeed() == 25)\n"
                  "assert(animation:GetColor(0) == 0xFFFFFFFF and animation:GetColor(9) == 0)\n"
                  "animation:CreateDistortionMesh(2, 2)\n"
                  "animation:SetDistortionMeshDisplacement(-1, 0, 5, 5)\n"
                  "animation:SetFlip(true, false, false)"),
              "");
    // The mesh made from the script lives on the C++ object afterwards.
    EXPECT_TRUE(animation.HasDistortionMesh());
}

TEST_F(HelpersScriptBindingTest, DeletedSpriteIsAScriptErrorNotACrash)
{
    auto animation = std::make_unique<CLateAnimation>();
    Lua::SetGlobal(L, "animation", static_cast<nreAnimation*>(animation.get()));
    // Destroys the object while the script global still points at it; the call must come back as
    // an error message, not touch freed memory.
    animation.reset();
    EXPECT_NE(Run("animation:Play()"), "");
}

TEST_F(HelpersScriptBindingTest, InfoFieldsWrittenByScriptsActOnTheSystem)
{
    // An info with every field at its default.
    auto system = std::make_unique<nreParticleSystem>(nreParticleSystemInfo{});
    Lua::SetGlobal(L, "system", system.get());
    EXPECT_EQ(Run("local info = system.info\n"
                  "info.emission = 40 info.lifetime = -1 info.relative = true\n"
                  "system:Fire() system:Stop(true)"),
              "");
    EXPECT_EQ(system->info.emission, 40);
    EXPECT_TRUE(system->info.relative);
    // Fire followed by Stop(true) leaves the system not emitting.
    EXPECT_EQ(system->GetAge(), nreParticleSystem::NotEmitting);

    // The global keeps the info handle past the system's life, so writing through it once the
    // system is gone must fail as a script error.
    EXPECT_EQ(Run("kept = system.info"), "");
    system.reset();
    EXPECT_NE(Run("kept.emission = 1"), "");
}

} // namespace
