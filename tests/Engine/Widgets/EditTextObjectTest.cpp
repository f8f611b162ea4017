/*
 * Checks an edit field's character filters, length limit, keys, text-input request, caret blink,
 * script bindings and font handling. Some tests call the field directly through AddCharacter or
 * IsCharacterAccepted. Others go through a frame, where Press holds a key down for exactly one
 * frame. Scripts build fields with the same calls as C++ and read results back as Lua globals.
 */
#include "WidgetTestRig.h"

#include "Engine/Widgets/EditTextObject.h"
#include "Engine/Widgets/WidgetList.h"
#include "helpers/nreFont.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

namespace ZAV {
namespace {

using ZAV::Test::CWidgetRig;

// These key codes are the ASCII backspace and carriage return, as the rig's keyboard takes them.
constexpr int kBackspace = 8;
constexpr int kEnter = 13;

class EditTextObjectTest : public testing::Test {
protected:
    EditTextObjectTest() { RegisterScriptClasses(L()); }

    // A field over the rectangle (40, 40) to (160, 80) that takes the keyboard.
    CEditTextObject* Field()
    {
        CEditTextObject* field = CreateEditTextObject("box.fnt");
        field->SetRect(40, 40, 120, 40);
        field->SetAcceptUserInput(true);
        return field;
    }
    // Types the text character by character as AddCharacter takes it; what it took.
    static std::string Type(CEditTextObject& field, const std::u32string& text)
    {
        // Each code point goes through AddCharacter, so the filter and the limit apply to every
        // one, and the result is the stored UTF-8.
        for (const char32_t c : text)
            field.AddCharacter(c);
        return field.GetText();
    }
    void Press(int key)
    {
        rig.nre.PressKey(key);
        // The key is down for this one frame and released after it, so a later Press counts as a
        // new keystroke.
        rig.Frame();
        rig.nre.ReleaseKey(key);
    }

    lua_State* L() const { return scripts_.GetState(); }
    std::string Global(const char* name) const { return ZAV::Test::GlobalText(L(), name); }

    CWidgetRig rig;
    CScriptManager scripts_;
};

TEST_F(EditTextObjectTest, CharacterClassesAreCodePointsAndFolderSeparatorsNeverPass)
{
    struct Case {
        const char* what;
        bool separators;
        bool european;
        bool cyrillic;
        std::u32string accepted;
        std::u32string refused;
    };
    const Case cases[] = {
        {"defaults", true, false, false, U"aZ7 .()-[]_", U"#!\u00C4\u00E4\u0416\u20AC/\\\t,"},
        {"no separators", false, false, false, U"aZ7", U" .()-[]_"},
        {"European letters", true, true, false, U"\u00C4\u00C5\u00D6\u00E4\u00E5\u00F6", U"\u00C6\u00DC\u0416"},
        {"Cyrillic letters", true, false, true, U"\u0410\u0416\u042F\u0430\u044F", U"\u0401\u0451\u00E4\u20AC"},
        {"every class", true, true, true, U"\u00E4\u0416 a", U"/\\\u20AC"},
    };
    for (const Case& c : cases) {
        CEditTextObject field;
        field.SetAcceptSeparatorCharacters(c.separators);
        field.SetAcceptEuropeanCharacters(c.european);
        field.SetAcceptCyrillicCharacters(c.cyrillic);
        for (const char32_t ch : c.accepted)
            EXPECT_TRUE(field.IsCharacterAccepted(ch)) << c.what << ": U+" << std::hex << uint32_t(ch);
        for (const char32_t ch : c.refused)
            EXPECT_FALSE(field.IsCharacterAccepted(ch)) << c.what << ": U+" << std::hex << uint32_t(ch);
    }
}

TEST_F(EditTextObjectTest, TheLengthLimitCountsCharactersNotBytes)
{
    struct Case {
        int limit;
        std::u32string typed;
        std::string kept;
    };
    // Limit 3 keeps three characters stored in five bytes (two, two and one) and drops b. Limit 0
    // takes nothing, and -1 means no limit.
    const Case cases[] = {
        {3, U"\u00C4\u0416ab",
         "\xC3\x84\xD0\x96"
         "a"},
        {0, U"ab", ""},
        {-1, U"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123456789"},
    };
    for (const Case& c : cases) {
        CEditTextObject field;
        field.SetAcceptEuropeanCharacters(true);
        field.SetAcceptCyrillicCharacters(true);
        field.SetMaxLength(c.limit);
        EXPECT_EQ(Type(field, c.typed), c.kept) << c.limit;
    }
    // A text set longer than the limit stays, and typing adds nothing to it.
    CEditTextObject field;
    field.SetMaxLength(2);
    // SetText takes the text as given, even with a slash and beyond the limit, and only typed
    // characters are checked.
    field.SetText("abc/");
    EXPECT_FALSE(field.AddCharacter(U'd'));
    EXPECT_EQ(field.GetText(), "abc/");
}

TEST_F(EditTextObjectTest, EnterSendsTheActionAndBackspaceRemovesOneCharacter)
{
    // Lua's decimal escapes \208\150 are the same two bytes as \xD0\x96 in C++.
    ZAV::Test::RunScript(L(), R"(
        field = CreateEditTextObject("box.fnt")
        field:SetRect(40, 40, 120, 40)
        field:SetText("a\208\150")
        actions = 0
        function OnName(f) actions = actions + 1; seen = f:GetText() end
        field:AddAction("OnName"))");
    Press(kEnter);
    EXPECT_EQ(Global("actions"), "1");
    EXPECT_EQ(Global("seen"), "a\xD0\x96");
    Press(kBackspace);
    ZAV::Test::RunScript(L(), "afterOne = field:GetText()");
    EXPECT_EQ(Global("afterOne"), "a");
    // The second Backspace removes a and the third finds nothing. None of them sends the action,
    // which stays at 1.
    Press(kBackspace);
    Press(kBackspace);
    ZAV::Test::RunScript(L(), "afterAll = field:GetText()");
    EXPECT_EQ(Global("afterAll"), "");
    EXPECT_EQ(Global("actions"), "1");
}

// Text a script sets need not be UTF-8: each Backspace takes one character or one whole
// malformed sequence (a character cut short), never part of one.
TEST_F(EditTextObjectTest, BackspaceTakesAWholeMalformedSequenceOfScriptText)
{
    ZAV::Test::RunScript(L(), R"(
        field = CreateEditTextObject("box.fnt")
        field:SetRect(40, 40, 120, 40)
        field:SetText("ab\128\208\150\226\130\240\159\152"))");
    // The text ends with a lone continuation byte, a complete two-byte sequence, a three-byte
    // sequence cut to two bytes and a four-byte one cut to three. Backspace removes these from the
    // end as units of 3, 2, 2 and 1 bytes, then b, then a.
    const char* const expected[] = {"ab\x80\xD0\x96\xE2\x82", "ab\x80\xD0\x96", "ab\x80", "ab", "a", ""};
    for (const char* text : expected) {
        Press(kBackspace);
        ZAV::Test::RunScript(L(), "left = field:GetText()");
        EXPECT_EQ(Global("left"), text);
    }
}

TEST_F(EditTextObjectTest, AFieldTakesNoKeysWhileAnotherWidgetTookTheMouseFirst)
{
    // A widget under the mouse, reached first in the pass, takes it.
    CWidgetObject* other = CreateWidget(nullptr);
    other->SetRect(0, 0, 20, 20);
    other->SetAcceptUserInput(true);
    CEditTextObject* field = Field();
    field->SetZ(1.0f);
    field->SetText("ab");
    rig.MoveMouse(10, 10);
    Press(kBackspace);
    EXPECT_EQ(field->GetText(), "ab");
    // Away from both widgets, the field takes the key, even though the mouse is outside its own
    // rectangle too.
    rig.MoveMouse(300, 300);
    Press(kBackspace);
    EXPECT_EQ(field->GetText(), "a");
}

TEST_F(EditTextObjectTest, OnlyAVisibleEditableFieldAsksForTypedTextAtItsRectangle)
{
    CEditTextObject* field = Field();
    // The lambda runs one update, reads whether text input was requested, then ends the input
    // frame before the next update.
    const auto asked = [&]() {
        rig.engine.manager->Update(CWidgetRig::kFrameStep);
        const bool requested = rig.nre.IsTextInputRequested();
        rig.nre.EndInputFrame();
        return requested;
    };
    ASSERT_TRUE(asked());
    rig.engine.manager->Update(CWidgetRig::kFrameStep);
    // The area is the field's rectangle, with x1 its left edge of 40 and y2 its bottom of 40 + 40.
    EXPECT_EQ(rig.nre.TextInputArea().x1, 40.0f);
    EXPECT_EQ(rig.nre.TextInputArea().y2, 80.0f);
    rig.nre.EndInputFrame();

    field->Hide();
    EXPECT_FALSE(asked());
    field->Show();
    field->SetEditable(false);
    EXPECT_FALSE(asked());
    field->SetEditable(true);
    EXPECT_TRUE(asked());
    // A hidden field also leaves the keys to others.
    field->SetText("ab");
    field->Hide();
    Press(kBackspace);
    EXPECT_EQ(field->GetText(), "ab");
}

TEST_F(EditTextObjectTest, TheCaretShowsInTheFirstHalfOfEachPeriodAndTypingRestartsIt)
{
    CEditTextObject* field = Field();
    struct Step {
        float dt;
        bool visible;
    };
    // 0, 0.5, 0.61, 1.1, 1.21: on, on, off, off, on.
    const Step steps[] = {{0.0f, true}, {0.5f, true}, {0.11f, false}, {0.49f, false}, {0.11f, true}};
    // The steps bracket the end of the visible half between 0.5 and 0.61, and the end of the
    // period between 1.1 and 1.21.
    for (const Step& step : steps) {
        rig.Frame(step.dt);
        EXPECT_EQ(field->IsCaretVisible(), step.visible) << step.dt;
    }
    rig.Frame(0.7f);
    ASSERT_FALSE(field->IsCaretVisible());
    field->SetText("ab");
    // A Backspace on non-empty text edits it, which restarts the period with the caret showing.
    Press(kBackspace);
    EXPECT_TRUE(field->IsCaretVisible());
}

TEST_F(EditTextObjectTest, ScriptsReadAndWriteEverySetting)
{
    ZAV::Test::RunScript(L(), R"(
        field = CreateEditTextObject("box.fnt")
        name = field:GetName()
        defaults = table.concat({tostring(field:IsEditable()), field:GetMaxLength(),
            tostring(field:IsSeparatorCharactersAccepted()), tostring(field:IsEuropeanCharactersAccepted()),
            tostring(field:IsCyrillicCharactersAccepted()), field:GetLetterTracking()}, ",")
        field:SetEditable(false)
        field:SetMaxLength(12)
        field:SetAcceptSeparatorCharacters(false)
        field:SetAcceptEuropeanCharacters(true)
        field:SetAcceptCyrillicCharacters(true)
        field:SetLetterTracking(3)
        field:SetColor("80102030")
        field:EnableAutoScaling(100, 30)
        field:SetText("Anna")
        set = table.concat({tostring(field:IsEditable()), field:GetMaxLength(),
            tostring(field:IsSeparatorCharactersAccepted()), tostring(field:IsEuropeanCharactersAccepted()),
            tostring(field:IsCyrillicCharactersAccepted()), field:GetLetterTracking(), field:GetText()}, ",")
        isWidget = tostring(field:IsEnabled()))");
    // An edit field reports the name TextObject.
    EXPECT_EQ(Global("name"), "TextObject");
    // The defaults are editable, no limit (-1), separators on, European and Cyrillic off, and
    // tracking 0.
    EXPECT_EQ(Global("defaults"), "true,-1,true,false,false,0");
    EXPECT_EQ(Global("set"), "false,12,false,true,true,3,Anna");
    EXPECT_EQ(Global("isWidget"), "true");
    // Only the script's field is in the list, so front() is that field.
    ASSERT_EQ(widgetList.size(), 1u);
    const auto* field = dynamic_cast<CEditTextObject*>(widgetList.front());
    ASSERT_NE(field, nullptr);
    // The string "80102030" is read as the hex value 0x80102030.
    EXPECT_EQ(field->GetColor(), 0x80102030u);
}

TEST_F(EditTextObjectTest, LetterTrackingWithoutAFontIsAFailedCheck)
{
    CEditTextObject field;
    // A field made without a font reports 0 and logs a failed check naming the source file and the
    // condition.
    EXPECT_EQ(field.GetLetterTracking(), 0.0f);
    EXPECT_TRUE(rig.log.Contains("Engine\\Widgets\\EditTextObject("));
    EXPECT_TRUE(rig.log.Contains("Assertion failed: (font_)"));
}

TEST_F(EditTextObjectTest, DrawingPutsTheSharedFontBack)
{
    CEditTextObject* field = Field();
    field->SetText("AAAAAAAA");
    field->SetLetterTracking(2.0f);
    field->SetColor(0x80FF0000u);
    field->EnableAutoScaling(40.0f, 0.0f);
    field->SetScreenScale(2.0f);
    // This is the field's font object, and drawing must leave it with scale 1, tracking 0 and its
    // own colour, whatever the field has set.
    nreFont& font = *field->GetFont();
    const uint32_t color = font.GetColor();
    // Frame draws once and Render draws again directly, so both draws must restore the font.
    rig.Frame();
    field->Render();
    EXPECT_FLOAT_EQ(font.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(font.GetTracking(), 0.0f);
    EXPECT_EQ(font.GetColor(), color);
}

} // namespace
} // namespace ZAV
