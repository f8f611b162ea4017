/*
 * Drives list boxes through the widget rig, with a Lua action that records the selected name on
 * every call, so each test can read what was sent. Mouse presses and arrow keys go through the
 * rig's input and frames. The tests cover which rows fit, which row a press picks, keyboard
 * scrolling, when input is ignored, the widening select animation, its restarts and ownership,
 * refused settings and the script bindings. The List helper fixes the geometry that most tests
 * work their rows out from.
 */
#include "WidgetTestRig.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationFactory.h"
#include "Engine/Widgets/ListboxObject.h"
#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetList.h"
#include "Helpers/LivePointer.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <stdexcept>

namespace ZAV {
namespace {

using Test::CWidgetRig;

constexpr int kUpArrow = 38;
constexpr int kDownArrow = 40;

// List boxes with their actions recorded by a script: "action:<selected name>" for each.
class ListboxObjectTest : public testing::Test {
protected:
    // Act appends one entry per action call. Calls returns the entries joined by spaces and
    // empties the table, so each check sees only what happened since the last read.
    ListboxObjectTest()
    {
        RegisterScriptClasses(L());
        ZAV::Test::RunScript(L(), R"(
            calls = {}
            function Act(list) calls[#calls + 1] = "action:" .. list:GetSelectedName() end
            function Calls() local text = table.concat(calls, " ") calls = {} return text end)");
    }
    lua_State* L() const { return scripts_.GetState(); }
    std::string Calls()
    {
        // The Lua result is stored in a global so it can be read back as text.
        ZAV::Test::RunScript(L(), "callsText = Calls()");
        return ZAV::Test::GlobalText(L(), "callsText");
    }
    // A list centred on (100, 100) of the items "A", "B", ... in the box font, its rectangle
    // 200 wide and `height` high, so its rows start at 100 - height / 2.
    CListboxObject* List(int items, float height, float lineHeight)
    {
        CListboxObject* list = CreateListBoxObject();
        list->SetXY(100, 100);
        list->SetFontName("box.fnt");
        list->SetLineHeight(lineHeight);
        list->SetRectSize(200, height);
        for (int item = 0; item < items; ++item)
            list->AddItem(std::string(1, static_cast<char>('A' + item)), static_cast<uint32_t>(item + 10));
        list->AddAction("Act");
        return list;
    }
    void Key(int key)
    {
        // The key is held for one frame and released for the next, so each call is exactly one
        // press.
        rig.nre.PressKey(key);
        rig.Frame();
        rig.nre.ReleaseKey(key);
        rig.Frame();
    }
    void PressAt(float x, float y)
    {
        // The mouse moves first, so the press lands at (x, y).
        rig.MoveMouse(x, y);
        rig.PressLeft();
        rig.Frame();
        rig.ReleaseLeft();
        rig.Frame();
    }

    CWidgetRig rig;
    CScriptManager scripts_;
};

TEST_F(ListboxObjectTest, RowsThatFitTheRectangleWholeAreShown)
{
    struct SCase {
        float height;
        float lineHeight;
        int rows;
    };
    const SCase cases[] = {
        {100, 50, 2},
        {106, 35, 3},
        {100, 35, 2},
        // A row that fits exactly is shown.
        {105, 35, 3},
        {70, 35, 2},
        {49, 50, 0},
        {0, 35, 0},
    };
    // Rows are the whole line heights that fit. 106 / 35 is about 3.03, giving 3; 100 / 35 is
    // about 2.86, giving 2; 49 / 50 gives none.
    for (const SCase& c : cases) {
        CListboxObject* list = List(5, c.height, c.lineHeight);
        EXPECT_EQ(list->GetVisibleRowCount(), c.rows) << c.height << " / " << c.lineHeight;
        list->Destroy();
    }
    // No rectangle, no rows.
    EXPECT_EQ(CreateListBoxObject()->GetVisibleRowCount(), 0);
}

TEST_F(ListboxObjectTest, APressSelectsTheRowUnderTheMouseAndAlwaysSendsTheAction)
{
    // Rows of 35 from 47: A 47-82, B 82-117, C 117-152.
    CListboxObject* list = List(2, 106, 35);
    // y 87 lies in B's row, 82-117.
    PressAt(100, 47 + 40);
    EXPECT_EQ(list->GetSelectedPos(), 1);
    EXPECT_EQ(Calls(), "action:B");
    // The selected row again, and the row below the last item: no change, but the action.
    PressAt(100, 47 + 40);
    // y 127 is in the third row, inside the rectangle (47 to 153) but past the last item. So the
    // selection stays, yet the action is still sent.
    PressAt(100, 47 + 80);
    EXPECT_EQ(list->GetSelectedPos(), 1);
    EXPECT_EQ(Calls(), "action:B action:B");
    PressAt(150, 50);
    EXPECT_EQ(list->GetSelectedName(), "A");
    EXPECT_EQ(Calls(), "action:A");
    // Outside the rectangle nothing happens.
    PressAt(100, 160);
    // The rectangle ends at 153, so the press at y 160 sends nothing.
    EXPECT_EQ(Calls(), "");
}

TEST_F(ListboxObjectTest, APressBelowTheLastWholeRowPicksNothing)
{
    // Two rows of 35 in 100 from 50: the strip from 120 to 150 shows no row.
    CListboxObject* list = List(5, 100, 35);
    PressAt(100, 140);
    EXPECT_EQ(list->GetSelectedPos(), CListboxObject::kNoSelection);
    // No row means nothing is picked, yet the action still goes out, with an empty selected name.
    EXPECT_EQ(Calls(), "action:");
}

TEST_F(ListboxObjectTest, ArrowKeysMoveTheSelectionAndScrollItIntoSight)
{
    // Five items, two rows of 50.
    CListboxObject* list = List(5, 100, 50);
    // The mouse is kept off the list so that only the keys act.
    rig.MoveMouse(500, 500);
    Key(kUpArrow);
    // Up with nothing selected does nothing and sends nothing.
    EXPECT_EQ(list->GetSelectedPos(), CListboxObject::kNoSelection);
    EXPECT_EQ(Calls(), "");

    struct SStep {
        int key;
        int selected;
        int firstShown;
    };
    const SStep steps[] = {
        {kDownArrow, 0, 0}, {kDownArrow, 1, 0}, {kDownArrow, 2, 1}, {kDownArrow, 3, 2},
        {kDownArrow, 4, 3}, {kUpArrow, 3, 3},   {kUpArrow, 2, 2},   {kDownArrow, 3, 2},
        {kUpArrow, 2, 2},   {kUpArrow, 1, 1},   {kUpArrow, 0, 0},
    };
    // Down from no selection picks row 0. After that, the first shown row moves just enough to
    // keep the selection in the two-row window: selecting 2 while rows 0-1 are shown brings row 1
    // to the top, and going up to 3 while rows 3-4 are shown keeps 3 on top.
    for (const SStep& step : steps) {
        Key(step.key);
        EXPECT_EQ(list->GetSelectedPos(), step.selected) << step.selected;
        EXPECT_EQ(list->GetFirstShownPos(), step.firstShown) << step.selected;
        EXPECT_EQ(Calls(), "action:" + list->GetSelectedName());
    }
    // At either end the key does nothing and sends nothing.
    Key(kUpArrow);
    EXPECT_EQ(list->GetSelectedPos(), 0);
    for (int press = 0; press < 4; ++press)
        Key(kDownArrow);
    // Clears the actions of the four presses before the one that must send nothing.
    Calls();
    Key(kDownArrow);
    EXPECT_EQ(list->GetSelectedPos(), 4);
    EXPECT_EQ(Calls(), "");

    // A press picks the item shown in the row, not the item of that index.
    EXPECT_EQ(list->GetFirstShownPos(), 3);
    // y 60 is in the first shown row, 50-100, whose item is D at index 3.
    PressAt(100, 60);
    EXPECT_EQ(list->GetSelectedName(), "D");
    EXPECT_EQ(Calls(), "action:D");
}

TEST_F(ListboxObjectTest, ArrowsAreLeftAloneWhileAnotherWidgetHasTheMouseOrTheListCannotBeUsed)
{
    CListboxObject* list = List(3, 106, 35);
    // Drawn below the list, the other widget comes first in the update pass and takes the mouse.
    CWidgetObject* other = CreateWidget(nullptr);
    other->SetRect(400, 400, 50, 50);
    other->SetZ(-1);
    rig.MoveMouse(420, 420);
    rig.Frame();
    // After one frame the other widget holds the mouse, and the down arrow below leaves the list
    // untouched.
    ASSERT_TRUE(other->IsMouseOver());
    Key(kDownArrow);
    EXPECT_TRUE(other->IsMouseOver());
    EXPECT_EQ(list->GetSelectedPos(), CListboxObject::kNoSelection);
    Calls();
    // With the mouse moved off both widgets and a frame run, only the disabled and hidden states
    // are left to block the next two keys.
    rig.MoveMouse(500, 500);
    rig.Frame();
    list->SetEnabled(false);
    Key(kDownArrow);
    list->SetEnabled(true);
    list->Hide();
    Key(kDownArrow);
    EXPECT_EQ(list->GetSelectedPos(), CListboxObject::kNoSelection);
    EXPECT_EQ(Calls(), "");
    list->Show();
    // Shown again and enabled, the same key selects row 0.
    Key(kDownArrow);
    EXPECT_EQ(list->GetSelectedPos(), 0);
}

TEST_F(ListboxObjectTest, TheSelectAnimationWidensToLongTexts)
{
    struct SCase {
        const char* text;
        float fontScale;
        float factor;
    };
    // The box font's letters are 10 wide; the animation covers 100 at its own size.
    const SCase cases[] = {
        {"AAAAAAAA", 1.0f, 1.0f},
        {"AAAAAAAAA", 1.0f, 1.0f},
        {"AAAAAAAAAA", 0.95f, 1.045f},
        {"AAAAAAAAAAAAAAAAAAAA", 1.0f, 2.2f},
    };
    // Worked: the width is the number of letters times 10 times the font scale. The factor is that
    // width times 1.1 over 100, never below 1: nine letters give 90 and 0.99, so 1; ten letters at
    // 0.95 give 95 and 1.045; twenty give 200 and 2.2.
    for (const SCase& c : cases) {
        CListboxObject* list = List(0, 106, 35);
        list->AddItem(c.text, 1);
        list->SetFontScale(c.fontScale);
        list->SetSelectAnimation(rig.Picture("select.png", 100, 20, 0xFF00FF00u));
        list->EnableAdaptiveSelectAnimationScale(100);
        list->SetSelectedPos(0);
        EXPECT_NEAR(list->MeasureItemWidth(c.text), 10.0f * static_cast<float>(strlen(c.text)) * c.fontScale,
                    1e-3f);
        EXPECT_NEAR(list->GetAdaptiveScaleX(), c.factor, 1e-4f) << c.text;
        list->Destroy();
    }
}

TEST_F(ListboxObjectTest, TheSelectAnimationPlaysOnceOnEveryMoveByTheUserAndBelongsToTheList)
{
    CListboxObject* list = List(3, 106, 35);
    rig.folder.Write("sel.png", ZAV::Test::SolidPicture(30, 10, 0xFF00FF00u));
    // The animation has three 10 x 10 frames, since frame 2 is the last one reached below. It is
    // set looping and on frame 2 before the list takes it.
    CAnimation* animation = CreateAnimation(*rig.resources, FS::ToPath("sel.png"), {0, 0, 10, 10}, 3, 10);
    animation->SetMode(nreAnimation::ModeLoop);
    animation->SetFrame(2);
    list->SetSelectAnimation(animation);
    // Taking the animation resets its mode and its frame to 0, and handing the same animation over
    // again is accepted.
    EXPECT_EQ(animation->GetMode(), 0);
    EXPECT_EQ(animation->GetFrame(), 0);
    list->SetSelectAnimation(animation);
    EXPECT_EQ(list->GetSelectAnimation(), animation);

    // It waits at its first frame until the user moves the selection, then plays once.
    rig.MoveMouse(500, 500);
    rig.Frame(0.1f);
    rig.Frame(0.1f);
    EXPECT_EQ(animation->GetFrame(), 0);
    struct SMove {
        const char* how;
        int selected;
        bool restarts;
    };
    // Key and press moves count as the user's and restart the animation, while SetSelectedPos from
    // a script changes the selection without a restart.
    const SMove moves[] = {{"key", 0, true}, {"script", 1, false}, {"key", 2, true}, {"press", 0, true}};
    for (const SMove& move : moves) {
        if (move.how == std::string("key")) {
            rig.nre.PressKey(kDownArrow);
            rig.Frame(0.0f);
            rig.nre.ReleaseKey(kDownArrow);
        } else if (move.how == std::string("press")) {
            // y 50 is in row 0 (47 to 82), so the press selects A at position 0.
            PressAt(100, 50);
        } else {
            list->SetSelectedPos(move.selected);
            rig.Frame(0.0f);
        }
        EXPECT_EQ(list->GetSelectedPos(), move.selected) << move.how;
        EXPECT_EQ(animation->GetFrame() == 0 && animation->IsPlaying(), move.restarts) << move.how;
        // Played to its end, it waits there.
        for (int frame = 0; frame < 5; ++frame)
            rig.Frame(0.1f);
        EXPECT_EQ(animation->GetFrame(), 2) << move.how;
        EXPECT_FALSE(animation->IsPlaying()) << move.how;
    }
    // Empties the recorded actions, which no later check reads.
    Calls();

    CListboxObject* other = List(1, 106, 35);
    // An animation that one list owns cannot be given to another.
    EXPECT_THROW(other->SetSelectAnimation(animation), std::invalid_argument);
    CLivePointer<CAnimation> alive(animation);
    list->Destroy();
    rig.Frame();
    // Destroying the list takes its animation with it once a frame runs, and the ownership record
    // goes too.
    EXPECT_EQ(alive.Get(), nullptr);
    EXPECT_FALSE(IsWidgetAnimationOwned(animation));
}

TEST_F(ListboxObjectTest, RefusedSettingsAreReportedAndLeaveTheListWorking)
{
    CListboxObject* list = List(3, 106, 35);
    // Both heights are refused, with an assertion message in the log, and the earlier 35 stays.
    list->SetLineHeight(0);
    list->SetLineHeight(-5);
    EXPECT_EQ(list->GetLineHeight(), 35.0f);
    EXPECT_TRUE(rig.log.Contains("Assertion failed: (lineHeight_ > 0) "));
    list->SetSelectAnimation(rig.Picture("select.png", 100, 20, 0xFF00FF00u));
    // A minimum width of 0 is refused, and the adaptive scale stays off.
    list->EnableAdaptiveSelectAnimationScale(0);
    EXPECT_FALSE(list->IsAdaptiveSelectAnimationScale());
    EXPECT_TRUE(rig.log.Contains("Assertion failed: (minWidth > 0) "));

    // A font that cannot be loaded is reported under the class name, and the list still renders.
    list->SetSelectFontName("missing.fnt");
    EXPECT_TRUE(rig.log.Contains("ListboxObject"));
    EXPECT_TRUE(rig.log.Contains("Assertion failed: (selectFont) "));
    list->SetSelectedPos(0);
    list->Render();
    list->SetFontName("missing.fnt");
    EXPECT_TRUE(rig.log.Contains("Assertion failed: (font) "));
    list->Render();
    // With no usable font an item measures 0 wide, yet the selection made earlier still names A
    // after a frame.
    EXPECT_EQ(list->MeasureItemWidth("A"), 0.0f);
    rig.Frame();
    EXPECT_EQ(list->GetSelectedName(), "A");
}

TEST_F(ListboxObjectTest, ItemsAndSelectionFromScripts)
{
    // In the script, the empty name "" is not added, so Bob ends up at position 1.
    // SetSelectedPos(7) is past the end and leaves Bob selected, and colour strings are read in
    // either letter case.
    ZAV::Test::RunScript(L(), R"(
        list = CreateListBoxObject()
        name = list:GetName()
        list:SetXY(100, 100)
        list:SetFontName("box.fnt")
        list:SetLineHeight(40)
        list:SetRectSize(200, 120)
        list:AddItem("Ann", 1)
        list:AddItem("", 5)
        list:AddItem("Bob", 2)
        none = list:GetSelectedName()
        list:SetSelectedPos(1)
        list:SetSelectedPos(7)
        selected = list:GetSelectedName()
        list:SetFontColor("FF102030")
        list:SetSelectFontColor("ff405060")
        list:SetShowSelectAnimationOverItem(false)
        over = tostring(list:IsShowSelectAnimationOverItem())
        height = list:GetLineHeight()
        list:AddAction("Act"))");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "name"), "ListBox");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "none"), "");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "selected"), "Bob");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "over"), "false");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "height"), "40");
    // The script's list is the last widget made.
    auto* list = dynamic_cast<CListboxObject*>(widgetList.back());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItems().size(), 2u);
    EXPECT_EQ(list->GetItems()[1].id, 2u);
    EXPECT_EQ(list->GetFontColor(), 0xFF102030u);
    EXPECT_EQ(list->GetSelectFontColor(), 0xFF405060u);
    // The rectangle follows the list.
    ZAV::Test::RunScript(L(), "list:SetXY(300, 100)");
    // Moved to (300, 100) and 120 high, the list's rows start at 40, so a press at y 50 lands on
    // Ann's row.
    PressAt(300, 50);
    EXPECT_EQ(Calls(), "action:Ann");
    ZAV::Test::RunScript(L(), R"(
        list:RemoveAllItems()
        emptied = list:GetSelectedName())");
    EXPECT_EQ(ZAV::Test::GlobalText(L(), "emptied"), "");
    // Removing all items clears the selection as well.
    EXPECT_EQ(list->GetSelectedPos(), CListboxObject::kNoSelection);
}

} // namespace
} // namespace ZAV
