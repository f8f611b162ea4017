/*
 * A one-line text entry widget. Update asks the platform for text input around the field, then
 * drains the key-down events while no other widget holds the pointer. Return sends the action,
 * Back deletes the last character, and other keys append their character if IsCharacterAccepted
 * and the length limit allow it. Render centres the text in the rectangle, or on the position when
 * no rectangle is set, with a blinking caret while the field is editable. It puts the shared
 * font's scale, tracking and colour back afterwards.
 */
#include "Engine/Widgets/EditTextObject.h"

#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/WidgetFont.h"
#include "Engine/Widgets/WidgetList.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/Log.h"
#include "core/NRE.h"
#include "core/nreInputEvent.h"
#include "Strings/nreUnicode.h"
#include "core/nreKeys.h"
#include "helpers/nreFont.h"
#include "helpers/nrePlatformAccess.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kEditTextObjectModule = ZAV_LOG_MODULE("Engine/Widgets/EditTextObject");
// Used whenever the constructor is given an empty name.
constexpr const char* kDefaultName = "TextObject";
// Typing restarts the blink with the caret on.
constexpr float kCaretRestartTime = 0.01f;
constexpr const char* kCaret = "|";

// Ä, Å, Ö, ä, å and ö.
constexpr char32_t kEuropeanLetters[] = {0xC4, 0xC5, 0xD6, 0xE4, 0xE5, 0xF6};
// The Russian alphabet without Ё: А to я.
constexpr char32_t kFirstCyrillicLetter = 0x410;
constexpr char32_t kLastCyrillicLetter = 0x44F;
constexpr std::u32string_view kSeparators = U"()-[]_ .";

bool IsAsciiLetterOrDigit(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

} // namespace

CEditTextObject::CEditTextObject(const std::string& name) : CWidgetObject(nullptr)
{
    SetName(name.empty() ? kDefaultName : name);
}

CEditTextObject::~CEditTextObject() = default;

void CEditTextObject::SetFont(const std::string& fontPath)
{
    // A font that cannot be found leaves the current one in place.
    if (FontPtr font = GetWidgetFont(kEditTextObjectModule, fontPath))
        font_ = std::move(font);
}

float CEditTextObject::GetLetterTracking() const
{
    if (!ZAV_CHECK(kEditTextObjectModule, font_))
        return 0.0f;
    // A tracking set on this field overrides the font's own.
    return letterTracking_ ? *letterTracking_ : font_->GetTracking();
}

void CEditTextObject::EnableAutoScaling(float width, float height)
{
    // Read in Render through ApplyAutoScaling, which fits the font scale to the text in this box.
    autoScaleWidth_ = width;
    autoScaleHeight_ = height;
}

bool CEditTextObject::IsCharacterAccepted(char32_t character) const
{
    // Names typed here become file names: never a folder separator, whatever the classes.
    if (character == U'/' || character == U'\\')
        return false;
    // ASCII letters and digits are always accepted; the other groups depend on their flags.
    if (IsAsciiLetterOrDigit(character))
        return true;
    if (acceptEuropean_ && std::ranges::find(kEuropeanLetters, character) != std::end(kEuropeanLetters))
        return true;
    if (acceptCyrillic_ && character >= kFirstCyrillicLetter && character <= kLastCyrillicLetter)
        return true;
    return acceptSeparators_ && kSeparators.find(character) != std::u32string_view::npos;
}

bool CEditTextObject::AddCharacter(char32_t character)
{
    // A negative maxLength_ means no limit. The count is in code points, not bytes, so two
    // non-ASCII letters count as 2, however many bytes they take.
    if (maxLength_ >= 0 && Utf8CodePointCount(text_) >= static_cast<std::size_t>(maxLength_))
        return false;
    if (!IsCharacterAccepted(character))
        return false;
    // Always appended at the end; the field has no cursor position.
    Utf8EncodeCodePoint(static_cast<int32_t>(character), text_);
    return true;
}

void CEditTextObject::Update(float dt, InputContext& input)
{
    CWidgetObject::Update(dt, input);
    // A field that is not on screen takes no typing.
    if (!editable_ || !IsVisible())
        return;
    // Asked for every frame while the field is shown and editable, even when another widget holds
    // the pointer.
    RequestTypedText();
    if (input.widget != nullptr && input.widget != this)
        return;

    // Whatever the field takes is gone for later readers of the queue in this frame.
    const std::string before = text_;
    WithPlatform([&](NRE& platform) {
        nreInputEvent event;
        // The loop empties the queue; events that are not key presses are taken out and dropped as
        // well.
        while (platform.Input_GetEvent(event)) {
            if (event.eventType != nreEventType::KeyDown)
                continue;
            // Return and Back add no character; other keys add one only when they carry a
            // character code above 0.
            if (!HandleKey(event, input) && event.charCode > 0)
                AddCharacter(static_cast<char32_t>(event.charCode));
        }
    });
    // Any change to the text restarts the blink near zero, so the caret shows at once.
    caretTime_ = text_ != before ? kCaretRestartTime : caretTime_ + dt;
    // On in the first half of every period, off in the second.
    caretVisible_ = static_cast<int64_t>(std::floor(caretTime_ / caretPeriod_ * 2.0f)) % 2 == 0;
}

bool CEditTextObject::HandleKey(const nreInputEvent& event, InputContext& input)
{
    switch (event.keyCode) {
    case nreKey::Return:
        SendAction();
        // Claiming the pointer keeps widgets later in the pass from acting on this frame's input.
        if (IsAcceptUserInput())
            input.widget = this;
        return true;
    // Removes one whole code point, whatever its UTF-8 byte length.
    case nreKey::Back: text_.erase(Utf8LastCodePointStart(text_)); return true;
    default: return false;
    }
}

void CEditTextObject::RequestTypedText() const
{
    WithPlatform([this](NRE& platform) {
        if (IsRectSet()) {
            platform.Input_RequestTextInput(GetRect());
            return;
        }
        const float x = GetScreenX();
        const float y = GetScreenY();
        // Without a rectangle, the input area is a zero-size rectangle at the field's screen
        // position.
        platform.Input_RequestTextInput(nreRect(x, y, x, y));
    });
}

void CEditTextObject::ApplyAutoScaling()
{
    font_->SetScale(FitFontScale(*font_, text_, autoScaleWidth_, autoScaleHeight_));
}

void CEditTextObject::Render()
{
    if (!font_)
        return;
    const float opacity = GetScreenOpacity();
    // Nothing is drawn, and the font is left as it was.
    if (opacity == 0.0f)
        return;
    nreFont& font = *font_;
    // The font is shared: what this drawing changes goes back afterwards.
    const float savedScale = font.GetScale();
    const float savedTracking = font.GetTracking();
    const uint32_t savedColor = font.GetColor();
    if (letterTracking_)
        font.SetTracking(*letterTracking_);
    // The field's screen scale multiplies the font's current scale; the saved value is put back at
    // the end.
    font.SetScale(savedScale * GetScreenScale());
    font.SetColor(ScaleAlpha(color_, opacity));
    ApplyAutoScaling();

    const nreRect& rect = GetRect();
    const float centreX = IsRectSet() ? (rect.x1 + rect.x2) * 0.5f : GetScreenX();
    const float centreY = IsRectSet() ? (rect.y1 + rect.y2) * 0.5f : GetScreenY();
    // Moves the text up by half its scaled height: a height of 20 at scale 1.5 puts the top 15
    // units above the centre.
    const float y = centreY - static_cast<float>(font.GetHeight()) * font.GetScale() * 0.5f;
    if (editable_) {
        // Centred without the caret, which hangs on at the right.
        const float x = centreX - std::trunc(font.GetStringWidth(text_, true) * 0.5f);
        font.Render(x, y, ALIGN_LEFT, caretVisible_ ? text_ + kCaret : text_);
    } else {
        font.Render(centreX, y, ALIGN_CENTER, text_);
    }

    font.SetScale(savedScale);
    font.SetTracking(savedTracking);
    font.SetColor(savedColor);
}

CEditTextObject* CreateEditTextObject(const std::string& fontPath)
{
    auto field = std::make_unique<CEditTextObject>();
    AddToWidgetList(field.get());
    // The field is already in the widget list; if the font is not found it has none, and Render
    // draws nothing.
    field->SetFont(fontPath);
    return ManageNewObject(std::move(field));
}

} // namespace ZAV
