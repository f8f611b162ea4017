#include "ScriptedScreenRig.h"

#include "Scripting/Binding/Binding.h"
#include "Scripting/Binding/Catalog.h"
#include "support/FreedMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZAV {
namespace {

// Every engine object a script can hand a picture to. Each owner kind is a row: the owner's name
// as refusals give it ("a widget" for every widget), and how a script hands it the picture.
constexpr const char* kTakers = R"lua(
hosts = 0
keep = {}
function NextName(prefix)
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

    // Runs the script function `check` for every row of the script table `rows` (by its index;
    // it answers its faults, or nothing), each followed by `frames` frames; then lets go of what
    // the script kept.
    void CheckEveryRow(const std::string& rows, const std::string& check, int frames)
    {
        Run("count = #" + rows);
        const int count = std::stoi(Global("count"));
        for (int row = 1; row <= count; ++row) {
            const std::string index = std::to_string(row);
            Run("kind = " + rows + "[" + index + "].kind report = " + check + "(" + index + ")");
            SCOPED_TRACE(Global("kind"));
            EXPECT_EQ(Global("report"), "");
            for (int frame = 0; frame < frames; ++frame)
                Frame();
        }
        Run("keep = nil collectgarbage('collect')");
        Frame();
    }
};

// One picture, one owner: whichever engine object took it first keeps it, every other taker and
// DeleteAnimation are refused with a script error naming that owner, and nothing frees it twice
// when the owners go.
TEST_F(PictureOwnership, EachOwnerKindKeepsThePictureFromEveryOtherTakerAndFromDeletion)
{
    CheckEveryRow("takers", "GiveToEveryTaker", 1);
}

// Takers whose every call makes a new owner of the picture: the same host handing the same
// picture over again would make a second owner, and two owners free it twice.
TEST_F(PictureOwnership, ATakerThatMakesANewOwnerOnEachCallRefusesThePictureTheSecondTime)
{
    Run(R"lua(
        newOwnerTakers = {
            {kind = "game object's particles",
             take = function(host, a) host:AddParticleSystem("sparks.psi", a, true, 1) end},
            {kind = "particle system object", take = function(host, a) CreateParticleSystemObject("sparks.psi", a) end},
            {kind = "screen object",
             take = function(host, a) screen:CreateObject(NextName("object"), a, 0, 0, 0, 0, 1, 1) end},
            {kind = "composition layer", take = function(host, a) table.insert(keep, ScriptCreateAELayer(a, "layer")) end},
        }
        function GiveTwice(index)
            local taker = newOwnerTakers[index]
            local host = screen:CreateObject(NextName("host"), CreateAnimationByPathStr("pear.png"), 1, 1, 1, 0, 1, 1)
            local picture = CreateAnimationByPathStr("apple.png")
            local took, message = pcall(taker.take, host, picture)
            if not took then
                return "did not take the picture: " .. message
            end
            local again, refusal = pcall(taker.take, host, picture)
            host:Destroy()
            if again or not string.find(refusal, "belongs to", 1, true) then
                return "took it again: " .. tostring(refusal)
            end
            return ""
        end)lua");
    // The host goes, and its particle systems with the picture a frame later: freed once.
    CheckEveryRow("newOwnerTakers", "GiveTwice", 2);
}

// A game object's particle systems, with their picture, outlive the object by one update. An
// object made meanwhile at the same address is another owner: it is refused the picture, which
// goes with the particle systems.
TEST_F(PictureOwnership, AnObjectMadeWhereTheOwnerWasIsRefusedThePictureItLeftBehind)
{
    Lua::Function(State(), "RecycleFreedMemory", &ZAV::Test::RecycleFreedMemory);
    Run(R"lua(
        host = screen:CreateObject("host", CreateAnimationByPathStr("pear.png"), 1, 1, 1, 0, 1, 1)
        picture = CreateAnimationByPathStr("apple.png")
        host:AddParticleSystem("sparks.psi", picture, true, 1)
        hostAddress = string.match(tostring(host), "0x%x+")
        screen:DeleteObject("host")
        result = ""
        -- Once the host is freed, objects are made until one is where it was, or the attempts run
        -- out; that one is handed the picture.
        function TakeWhereTheHostWas()
            if not string.find(tostring(host), "destroyed", 1, true) then
                return false
            end
            RecycleFreedMemory()
            for attempt = 1, 64 do
                local object = screen:CreateObject("new" .. attempt, nil, 1, 1, 1, 0, 1, 1)
                madeAtTheAddress = string.match(tostring(object), "0x%x+") == hostAddress
                if madeAtTheAddress or attempt == 64 then
                    local took, refusal = pcall(object.AddParticleSystem, object, "sparks.psi", picture, true, 1)
                    result = tostring(took) .. " " .. tostring(refusal)
                    return true
                end
            end
        end)lua");
    for (int frame = 0; frame < 4 && Global("result").empty(); ++frame) {
        Frame();
        Run("TakeWhereTheHostWas()");
    }
    SCOPED_TRACE("made at the host's address: " + Global("madeAtTheAddress"));
    EXPECT_NE(Global("result").find("false"), std::string::npos) << Global("result");
    EXPECT_NE(Global("result").find("belongs to CGameObject:AddParticleSystem already"), std::string::npos)
        << Global("result");
    Frame();
    Frame();
    Run("destroyed = tostring(not pcall(picture.GetWidth, picture))");
    EXPECT_EQ(Global("destroyed"), "true");
}

// A constructor that takes several pictures and refuses one of them (given twice, or another
// owner's) takes none: every picture stays the script's, alive and free for the next taker.
TEST_F(PictureOwnership, AConstructorThatRefusesOneOfItsPicturesLeavesEveryOneWithTheScript)
{
    Run(R"lua(
        owned = CreateAnimationByPathStr("pear.png")
        CreateCheckBox():SetOnAnimation(owned)
        -- The pictures a, b, c, d are fresh for each call; the call answers the refusal expected.
        calls = {
            {kind = "a, a", refusal = "given as arguments 1 and 2",
             call = function(p) return CreateButton(p.a, p.a, nil, NextName("button"), nil) end},
            {kind = "b, c, b", refusal = "given as arguments 1 and 3",
             call = function(p) return CreateButton(p.b, p.c, p.b, NextName("button"), nil) end},
            {kind = "nil, d, d", refusal = "given as arguments 2 and 3",
             call = function(p) return CreateButton(nil, p.d, p.d, NextName("button"), nil) end},
            {kind = "a, b, another's", refusal = "belongs to a widget already",
             call = function(p) return CreateButton(p.a, p.b, owned, NextName("button"), nil) end},
        }
        function RefusedAndLeftFree(index)
            local pictures = {}
            for _, name in ipairs({"a", "b", "c", "d"}) do
                pictures[name] = CreateAnimationByPathStr("apple.png")
            end
            local made, refusal = pcall(calls[index].call, pictures)
            if made or not string.find(refusal, calls[index].refusal, 1, true) then
                return "not refused as expected: " .. tostring(refusal)
            end
            for name, picture in pairs(pictures) do
                if not pcall(picture.GetWidth, picture) then
                    return name .. " is gone"
                end
                local taken, message = pcall(CreateButton, picture, nil, nil, NextName("button"), nil)
                if not taken then
                    return name .. " is not free: " .. message
                end
            end
            return ""
        end)lua");
    CheckEveryRow("calls", "RefusedAndLeftFree", 1);

    // Every callable that takes several objects of a script in one call has its rows above.
    std::vector<std::string> takingSeveral;
    const Lua::SCatalog catalog = Lua::DescribeRegistrations(State());
    const auto note = [&](const std::string& name, const Lua::SCatalogCallable& callable) {
        for (const auto& adoptions : callable.adoptions)
            if (adoptions.size() > 1)
                takingSeveral.push_back(name);
    };
    for (const Lua::SCatalogCallable& function : catalog.functions)
        note(function.name, function);
    for (const Lua::SCatalogClass& cls : catalog.classes)
        for (const Lua::SCatalogCallable& method : cls.methods)
            note(cls.name + ":" + method.name, method);
    EXPECT_EQ(takingSeveral, std::vector<std::string>{"CreateButton"});
}

// A taker that refuses one of its numbers (with its error line) takes nothing: the picture stays
// the script's, alive and free for the next taker.
TEST_F(PictureOwnership, ATakerThatRefusesItsNumbersLeavesThePictureWithTheScript)
{
    Run(R"lua(
        local zero = 0
        refusedNumbers = {
            {kind = "smooth over, fade time -1",
             call = function(p) CreateButton(nil, nil, nil, NextName("button"), nil):AddAnimationOverSmooth(p, -1, 0, 0) end},
            {kind = "smooth over, fade time NaN",
             call = function(p)
                 CreateButton(nil, nil, nil, NextName("button"), nil):AddAnimationOverSmooth(p, zero / zero, 0, 0)
             end},
            {kind = "smooth over, fade time 1e30",
             call = function(p) CreateButton(nil, nil, nil, NextName("button"), nil):AddAnimationOverSmooth(p, 1e30, 0, 0) end},
        }
        function RefusedNumberLeavesItFree(index)
            local picture = CreateAnimationByPathStr("apple.png")
            local called, message = pcall(refusedNumbers[index].call, picture)
            if not called then
                return "the call failed: " .. tostring(message)
            end
            if not pcall(picture.GetWidth, picture) then
                return "the picture is gone"
            end
            local taken, refusal = pcall(CreateButton, picture, nil, nil, NextName("button"), nil)
            return taken and "" or "the picture is not free: " .. tostring(refusal)
        end)lua");
    CheckEveryRow("refusedNumbers", "RefusedNumberLeavesItFree", 1);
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
