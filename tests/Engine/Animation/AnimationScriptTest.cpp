/*
 * Runs scripts through the Lua bindings that RegisterAnimationScript registers. The resource
 * manager has no loader thread, and one 200 × 100 picture is on disk. Scripts create, copy and
 * delete animations. Between scripts, the fixture runs the delay loader by hand and flips test
 * mode to see when textures arrive.
 */
#include "Engine/Animation/AnimationScript.h"

#include "Engine/Animation/AnimationServices.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Scripting/Binding/Binding.h"
#include "support/ImageFixtures.h"
#include "support/LogCapture.h"
#include "support/PixelTextureNRE.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

class AnimationScript : public ::testing::Test {
protected:
    AnimationScript()
    {
        folder.Write("pics/wide.png",
                     ImageFixtures::AsString(
                         ImageFixtures::EncodeArgbPNG(200, 100, std::vector<uint32_t>(200 * 100, 0xFFFFFFFF))));
        SResourceManagerHooks hooks;
        // No loader thread: delayed loads happen only when a test calls RunLoaderPass.
        hooks.startLoader = false;
        resources = std::make_unique<CResourceManager>(nre, hooks);
        // The test-mode callback reads the fixture's flag each time it is called, so setting
        // testMode between scripts changes how later pictures load.
        SetAnimationServices({resources.get(), nullptr, [this] { return testMode; }});
        luaL_openlibs(L);
        Lua::Open(L);
        RegisterAnimationScript(L);
    }
    ~AnimationScript() override
    {
        Lua::Close(L);
        SetAnimationServices({});
    }

    // Runs a chunk and returns its error text, or an empty string when loading and running both
    // succeed; the message is popped so the Lua stack is left as it was.
    std::string Failure(const std::string& code)
    {
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") == 0 && lua_pcall(L, 0, 0, 0) == 0)
            return "";
        std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
        lua_pop(L, 1);
        return error;
    }

    CTempFolder folder;
    CPixelTexturePlatform platform{folder.Path()};
    CPixelTextureNRE& nre = platform.Instance();
    CLogCapture log;
    std::unique_ptr<CResourceManager> resources;
    bool testMode = false;
    // Made in the member initialiser, so the state exists before the constructor body opens the
    // libraries on it.
    lua_State* L = luaL_newstate();
};

TEST_F(AnimationScript, ScriptsMakeCopyAndDeletePictures)
{
    RunScript(L, R"(
        local picture = CreateAnimationByPathStr("pics/wide.png")
        assert(picture:GetWidth() == 200 and picture:GetHeight() == 100)
        assert(picture:GetHotX() == 100 and picture:GetHotY() == 50)
        picture:SetColor("80FF0000")
        assert(picture:GetColorStr() == "80FF0000" and picture:GetColor(0) == 0x80FF0000)
        picture:SetColor(picture:GetColorStr())
        assert(picture:GetColor(3) == 0x80FF0000)

        local strip = CreateAnimationStr("pics/wide.png", 0, 0, 50, 100, 4, 8)
        assert(strip:GetAnimationDuration() == 0.5)
        strip:SetMode(4) strip:Play() strip:SetFrame(-1)
        assert(strip:IsPlaying() and strip:GetFrame() == 3 and strip:GetFrames() == 4)
        strip:ChangeTextureRect(-10, 0)

        local copy = CopyAnimation(strip)
        DeleteAnimation(strip)
        assert(copy:GetFrame() == 3)
        copy:SetShader("")
        copy:SetFlip(true, false, false)
        copy:EnsureTextureLoaded()
        DeleteAnimation(copy)
        DeleteAnimation(picture)
        DeleteAnimation(nil)
    )");
}

TEST_F(AnimationScript, DelayLoadedPicturesWaitForTheLoaderUnlessTestModeIsOn)
{
    RunScript(L, R"(
        waiting = CreateAnimationByPathDelayLoadedStr("pics/wide.png")
        assert(waiting:GetHotX() == 0.5)
        strip = CreateAnimationDelayLoadedStr("pics/wide.png", 0, 0, 50, 100, 4, 8)
    )");
    // Both delayed pictures wait in the queue until the loader pass; before it the hot spot reads
    // 0.5, after it the picture's centre, 100.
    EXPECT_EQ(resources->GetDelayLoadedCount(), 2u);
    resources->RunLoaderPass();
    RunScript(L, R"(
        assert(waiting:GetHotX() == 100)
        DeleteAnimation(waiting) DeleteAnimation(strip)
    )");
    // With test mode on, a delayed picture loads at once and has its centre straight away.
    testMode = true;
    RunScript(L, R"(
        local now = CreateAnimationByPathDelayLoadedStr("pics/wide.png")
        assert(now:GetHotX() == 100)
        DeleteAnimation(now)
    )");
}

TEST_F(AnimationScript, ADeletedPictureIsAScriptError)
{
    RunScript(L, "gone = CreateAnimationByPathStr('pics/wide.png') DeleteAnimation(gone)");
    // Calling a method on a deleted picture raises a script error instead of running.
    EXPECT_NE(Failure("gone:Play()").find("has been destroyed"), std::string::npos);
}

} // namespace
