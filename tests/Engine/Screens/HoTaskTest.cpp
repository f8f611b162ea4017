/*
 * Tests the task class that tracks named objects to be found. It checks which creation calls
 * validate a text key against the string tables, and how finding works in two steps. First an
 * object leaves the task's list, then it counts as found only once its animation has finished. The
 * fixture installs string tables and a console sink as the class-wide text services and removes
 * them afterwards. It also opens a Lua state with the task bindings.
 */
#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/HoTaskScript.h"
#include "Scripting/Binding/Binding.h"
#include "Strings/StringManager.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// The task class in a script state of its own, with string tables holding "KEYS" and an empty
// "EMPTY", and the console lines collected.
class HoTaskTest : public testing::Test {
protected:
    HoTaskTest()
    {
        // "KEYS" has text and "EMPTY" is present but empty, so each kind of key check can be
        // triggered.
        strings_.SetString("KEYS", "Keys");
        strings_.SetString("EMPTY", "");
        // The services are set on the class, not on one task, so they reach tasks created from
        // scripts as well.
        CHoTask::SetTextServices({&strings_, [this](const std::string& line) { console_.push_back(line); }});
        luaL_openlibs(L_);
        Lua::Open(L_);
        RegisterHoTaskScript(L_);
    }
    ~HoTaskTest() override
    {
        Lua::Close(L_);
        // Clearing the services keeps later tests from reaching this fixture's destroyed strings_
        // and console_.
        CHoTask::SetTextServices({});
    }

    CLogCapture log_;
    CStringManager strings_;
    std::vector<std::string> console_;
    lua_State* L_ = luaL_newstate();
};

TEST_F(HoTaskTest, TextTasksCheckTheirKeyAndImageTasksDoNot)
{
    // A known key passes silently, and an action task given an image path skips the key check, so
    // even "MISSING" reports nothing.
    RunScript(L_, "a = CreateHoTaskObject('KEYS') b = CreateActionHoTaskObject('MISSING', 'tasks/x.png')");
    EXPECT_TRUE(console_.empty());
    EXPECT_EQ(ErrorLineCount(log_.Text()), 0u);

    // Both the missing and the empty key go to the console, but only the empty one is logged (as a
    // warning). The task keeps its key as its name either way.
    RunScript(L_, "c = CreateHoTaskObject('MISSING') d = CreateActionHoTaskObject('EMPTY') name = c:GetName()");
    ASSERT_EQ(console_.size(), 2u);
    EXPECT_EQ(console_[0], "MISSING- key is not present in String Table");
    EXPECT_EQ(console_[1], "EMPTY- key has empty value in String Table");
    EXPECT_EQ(ErrorLineCount(log_.Text()), 1u);
    EXPECT_TRUE(log_.Contains("Warning: EMPTY- key has empty value in String Table"));
    EXPECT_EQ(GlobalText(L_, "name"), "MISSING");
}

TEST_F(HoTaskTest, AnObjectCountsAsFoundOnlyOnceItsAnimationEnded)
{
    CHoTask task("KEYS", {}, false);
    for (const char* name : {"a", "b", "c"})
        task.AddHoTaskObject(name);
    task.SetHoTaskMaxObjectsNumber(3);
    // Finding "b" takes it off the list (2 left), but the found count stays 0 while its animation
    // plays: 3 total minus 2 listed minus 1 animating.
    task.OnHoTaskObjectFound("b");
    EXPECT_EQ(task.GetHoTaskObjectsNumber(), 2u);
    EXPECT_EQ(task.GetFoundObjectsCount(), 0u);
    EXPECT_EQ(task.GetRemainingObjectsCount(), 3u);
    // Once the animation ends, the found count becomes 3 − 2 = 1.
    task.OnFindAnimationFinished("b");
    EXPECT_EQ(task.GetFoundObjectsCount(), 1u);
    EXPECT_EQ(task.GetHoTaskObjectNames(), (CHoTask::Names{"a", "c"}));

    // Unknown names are reported and change nothing.
    task.OnHoTaskObjectFound("b");
    EXPECT_TRUE(log_.Contains("b - hoTask object should exists."));
    task.OnFindAnimationFinished("a");
    EXPECT_TRUE(log_.Contains("a - object should be in findingAnimationPlayingObjectNames container."));
    EXPECT_EQ(task.GetHoTaskObjectNames(), (CHoTask::Names{"a", "c"}));
    EXPECT_TRUE(task.GetFindingAnimationPlayingObjectNames().empty());
}

TEST_F(HoTaskTest, ARepeatedNameMustBeFoundTwiceAndTheCountNeverGoesBelowZero)
{
    CHoTask task("KEYS", {}, false);
    task.AddHoTaskObject("a");
    task.AddHoTaskObject("a");
    EXPECT_EQ(ErrorLineCount(log_.Text()), 1u);
    // The duplicate is logged yet still added, so "a" must be found twice.
    EXPECT_TRUE(log_.Contains("a - hoTask object shouldn't exists."));
    // More names than the total the script set: nothing found yet, not a wrapped count.
    EXPECT_EQ(task.GetFoundObjectsCount(), 0u);
    task.OnHoTaskObjectFound("a");
    EXPECT_TRUE(task.HasHoTaskObject("a"));
    task.OnHoTaskObjectFound("a");
    EXPECT_FALSE(task.HasHoTaskObject("a"));
    task.OnFindAnimationFinished("a");
    task.OnFindAnimationFinished("a");
    EXPECT_EQ(task.GetFoundObjectsCount(), 1u);
    EXPECT_EQ(task.GetRemainingObjectsCount(), 0u);
}

TEST_F(HoTaskTest, ScriptsSeeTheTasksOwnListAndOwnANewTask)
{
    // The names handle is the task's own list, so later adds and finds show in it: one entry, "b".
    RunScript(L_, R"lua(
        task = CreateActionHoTaskObject('KEYS')
        names = task:GetHoTaskObjectNames()
        task:AddHoTaskObject('a')
        task:AddHoTaskObject('b')
        task:OnHoTaskObjectFound('a')
        size = names:size()
        first = names:get(0)
        count = task:GetHoTaskObjectsNumber()
    )lua");
    EXPECT_EQ(GlobalText(L_, "size"), "1");
    EXPECT_EQ(GlobalText(L_, "first"), "b");
    EXPECT_EQ(GlobalText(L_, "count"), "1");
    // Only the task created by this script is alive.
    EXPECT_EQ(CHoTask::GetLiveCount(), 1u);
    // The list keeps its task alive; the task goes with the script's last handle.
    RunScript(L_, "task = nil collectgarbage() collectgarbage() kept = names:size()");
    EXPECT_EQ(GlobalText(L_, "kept"), "1");
    // Dropping the list as well frees the task, and the live count falls to 0.
    RunScript(L_, "names = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(CHoTask::GetLiveCount(), 0u);
}

} // namespace
