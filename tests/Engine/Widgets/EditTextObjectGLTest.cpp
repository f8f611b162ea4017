#include "TypingRig.h"

#include "Engine/Widgets/EditTextObject.h"
#include "support/SdlEvents.h"

#include <gtest/gtest.h>

#include <SDL_keyboard.h>

namespace ZAV {
namespace {

using ZAV::Test::PressedKey;
using ZAV::Test::TypedText;

// Typing into an edit field on the platform's window: SDL key and text events as the system
// delivers them, through the window module and the frame's event queue, into the field; then
// what the field draws with the box font (every glyph a solid box 8 x 16, 10 apart).
class EditTextObjectGL : public testing::Test {
protected:
    // A field over (40, 40) to (160, 80): centred at (100, 60).
    CEditTextObject* Field()
    {
        CEditTextObject* field = CreateEditTextObject((rig.widgets.folder.Path() / "box.fnt").string());
        field->SetRect(40, 40, 120, 40);
        field->SetAcceptUserInput(true);
        return field;
    }
    bool Lit(int x, int y) const { return (gl.Pixel(x, y) & 0xFFFFFFu) != 0; }

    ZAV::Test::CTypingRig rig{256, 128};
    ZAV::Test::CGLPlatformRig& gl = rig.widgets.gl;
};

TEST_F(EditTextObjectGL, TypedCharactersArriveAsUtf8AndOnlyAcceptedOnesStay)
{
    SKIP_WITHOUT_GL_PLATFORM(gl);
    CEditTextObject* field = Field();
    field->SetAcceptEuropeanCharacters(true);
    field->SetAcceptCyrillicCharacters(true);
    rig.Frame(TypedText({"A", "\xC3\x84", "\xD0\x96", "\xE2\x82\xAC", "/", "n", " ", "\xD1\x8F"}));
    EXPECT_EQ(field->GetText(), "A\xC3\x84\xD0\x96n \xD1\x8F");

    // An input method commits several characters after one key.
    field->SetText("");
    rig.Frame(
        {ZAV::Test::KeyDownEvent(SDL_SCANCODE_RETURN, SDLK_RETURN), ZAV::Test::TextEvent("\xD0\x96\xC3\xA4")});
    EXPECT_EQ(field->GetText(), "\xD0\x96\xC3\xA4");
}

TEST_F(EditTextObjectGL, TheLimitCountsCharactersAndBackspaceTakesATwoByteLetterWhole)
{
    SKIP_WITHOUT_GL_PLATFORM(gl);
    CEditTextObject* field = Field();
    field->SetAcceptCyrillicCharacters(true);
    field->SetMaxLength(3);
    rig.Frame(TypedText({"a", "\xD0\x96", "\xD0\x96", "b"}));
    EXPECT_EQ(field->GetText(), "a\xD0\x96\xD0\x96");
    rig.Frame(PressedKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE));
    EXPECT_EQ(field->GetText(), "a\xD0\x96");
    rig.Frame(TypedText({"c", "d"}));
    EXPECT_EQ(field->GetText(), "a\xD0\x96"
                                "c");
}

TEST_F(EditTextObjectGL, TypedTextIsOnOnlyWhileAnEditableFieldIsOnScreen)
{
    SKIP_WITHOUT_GL_PLATFORM(gl);
    rig.Frame();
    EXPECT_FALSE(SDL_IsTextInputActive());
    CEditTextObject* field = Field();
    rig.Frame();
    EXPECT_TRUE(SDL_IsTextInputActive());
    field->Hide();
    rig.Frame();
    EXPECT_FALSE(SDL_IsTextInputActive());
    field->Show();
    rig.Frame();
    EXPECT_TRUE(SDL_IsTextInputActive());
    field->SetEditable(false);
    rig.Frame();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(EditTextObjectGL, TheTextIsCentredAndTheCaretHangsOnAtItsRightWhileItBlinks)
{
    SKIP_WITHOUT_GL_PLATFORM(gl);
    CEditTextObject* field = Field();
    // "AB" is 20 wide: it starts at 100 - 10, its boxes cover 90-97 and 100-107, rows 52-67
    // (the line of 20 is centred on 60); the caret is the box after them, 110-117.
    rig.Frame(TypedText({"A", "B"}));
    ASSERT_EQ(field->GetText(), "AB");
    ASSERT_TRUE(field->IsCaretVisible());
    for (const int x : {91, 96, 101, 106, 111, 116})
        EXPECT_TRUE(Lit(x, 60)) << x;
    for (const int x : {88, 98, 108, 119})
        EXPECT_FALSE(Lit(x, 60)) << x;
    EXPECT_TRUE(Lit(111, 53));
    EXPECT_FALSE(Lit(111, 50));
    EXPECT_FALSE(Lit(111, 69));

    // In the second half of the period the caret is gone and the text stays where it was.
    rig.Frame({}, 0.7f);
    ASSERT_FALSE(field->IsCaretVisible());
    EXPECT_TRUE(Lit(101, 60));
    EXPECT_FALSE(Lit(111, 60));

    // Typing brings it back at once, one box further right.
    rig.Frame(TypedText({"C"}));
    ASSERT_EQ(field->GetText(), "ABC");
    // "ABC" is 30 wide: 85-92, 95-102, 105-112, the caret 115-122.
    EXPECT_TRUE(Lit(86, 60));
    EXPECT_TRUE(Lit(116, 60));
    EXPECT_FALSE(Lit(124, 60));
}

TEST_F(EditTextObjectGL, AFieldThatIsNotEditableIsCentredWithoutACaret)
{
    SKIP_WITHOUT_GL_PLATFORM(gl);
    CEditTextObject* field = Field();
    field->SetText("AB");
    field->SetEditable(false);
    rig.Frame(TypedText({"C"}));
    EXPECT_EQ(field->GetText(), "AB");
    EXPECT_TRUE(Lit(91, 60));
    EXPECT_TRUE(Lit(106, 60));
    EXPECT_FALSE(Lit(111, 60));
}

} // namespace
} // namespace ZAV
