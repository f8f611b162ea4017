#include "ScriptedScreenRig.h"

#include <gtest/gtest.h>

#include <string>

namespace ZAV {
namespace {

// Every engine object a script can hand a picture to. Each owner kind is a row: the owner's name
// as refusals give it ("a widget" for every widget), and how a script hands it the picture.
constexpr const char* kTakers = R"lua(
hosts = 0
keep = {}
local function NextName(prefix)
    hosts = hosts + 1
    return prefix .. hosts
end
takers = {
    {kind = "credits roll", owner = "CCreditsObject:SetGameLogoAnimation",
     take = function(a) CreateCreditsObject():SetGameLogoAnimation(a, 1) end},
    {kind = "company logo", owner = "CCreditsObject:SetCompanyLogoAnimation",
     take = function(a) CreateCreditsObject():SetCompanyLogoAnimation(a, 1) end},
    {kind = "game object's particles", owner = "CGameObject:AddParticleSystem",
     take = function(a)
         local host = screen:CreateObject(NextName("host"), CreateAnimationByPathStr("pear.png"), 0, 0, 0, 0, 1, 1)
         host:AddParticleSystem("sparks.psi", a, true, 1)
     end},
    {kind = "particle system object", owner = "CreateParticleSystemObject",
     take = function(a) CreateParticleSystemObject("sparks.psi", a) end},
    {kind = "composition layer", owner = "ScriptCreateAELayer",
     take = function(a) table.insert(keep, ScriptCreateAELayer(a, "layer")) end},
    {kind = "check box", owner = "a widget", take = function(a) CreateCheckBox():SetOnAnimation(a) end},
    {kind = "button", owner = "a widget", take = function(a) CreateButton(a, nil, nil, NextName("button"), nil) end},
    {kind = "screen object", owner = "a widget",
     take = function(a) screen:CreateObject(NextName("object"), a, 0, 0, 0, 0, 1, 1) end},
}

-- Gives one fresh picture to taker `first`, then to every other taker and to DeleteAnimation:
-- each must refuse with an error naming the owner, and the picture must stay the first's.
function GiveToEveryTaker(first)
    local owner = takers[first].owner
    local named = owner == "a widget" and "widget" or owner
    local picture = CreateAnimationByPathStr("apple.png")
    local took, message = pcall(takers[first].take, picture)
    if not took then
        return takers[first].kind .. " did not take the picture: " .. message
    end
    local faults = {}
    for index, taker in ipairs(takers) do
        if index ~= first then
            local again, refusal = pcall(taker.take, picture)
            if again or not string.find(refusal, "belongs to", 1, true) or not string.find(refusal, named, 1, true) then
                table.insert(faults, taker.kind .. ": " .. tostring(refusal))
            end
        end
    end
    local deleted, refusal = pcall(DeleteAnimation, picture)
    if deleted or not string.find(refusal, "belongs to " .. owner, 1, true) then
        table.insert(faults, "DeleteAnimation: " .. tostring(refusal))
    end
    if not pcall(function() return picture:GetWidth() end) then
        table.insert(faults, "the picture is gone")
    end
    return table.concat(faults, "; ")
end
)lua";

class PictureOwnership : public Test::ScriptedScreenTest {
protected:
    PictureOwnership()
    {
        rig.folder.Write("sparks.psi", std::string(128, '\0'));
        CreateScreen();
        Run(kTakers);
    }
};

// One picture, one owner: whichever engine object took it first keeps it, every other taker and
// DeleteAnimation are refused with a script error naming that owner, and nothing frees it twice
// when the owners go.
TEST_F(PictureOwnership, EachOwnerKindKeepsThePictureFromEveryOtherTakerAndFromDeletion)
{
    Run("count = #takers");
    const int count = std::stoi(Global("count"));
    for (int first = 1; first <= count; ++first) {
        Run("kind = takers[" + std::to_string(first) + "].kind report = GiveToEveryTaker(" +
            std::to_string(first) + ")");
        SCOPED_TRACE(Global("kind"));
        EXPECT_EQ(Global("report"), "");
        Frame();
    }
    Run("keep = nil collectgarbage('collect')");
    Frame();
}

// A picture nobody took is the script's to delete, and deleting it twice is the destroyed
// handle's ordinary error.
TEST_F(PictureOwnership, AFreePictureIsDeletedOnceAndThenReportsItselfDestroyed)
{
    Run(R"(
        local picture = CreateAnimationByPathStr("apple.png")
        DeleteAnimation(picture)
        local again, message = pcall(DeleteAnimation, picture)
        result = tostring(again) .. " " .. tostring(string.find(message, "destroyed", 1, true) ~= nil))");
    EXPECT_EQ(Global("result"), "false true");
}

} // namespace
} // namespace ZAV
