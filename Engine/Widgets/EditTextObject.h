#pragma once

#include "Engine/Widgets/WidgetObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct nreInputEvent;

namespace ZAV {

class nreFont;

// The one-line text input. While editable and on screen it asks the platform for typed text at
// its rectangle, takes the frame's key events, appends the typed characters that its character
// classes allow up to a maximum length, removes the last character on Backspace and sends its
// action on Enter. It draws the text centred in its rectangle, with a blinking caret while
// editable, shrunk to fit a width and a height when asked.
//
// The text is UTF-8 and the limits count characters (code points): names typed here become
// file names of player profiles, so two different names must never map to one text.
class CEditTextObject : public CWidgetObject {
public:
    static constexpr uint32_t kDefaultColor = 0xFFFFFFFFu;
    static constexpr float kDefaultCaretPeriod = 1.2f;
    static constexpr int kNoLimit = -1;

    using FontPtr = std::shared_ptr<nreFont>;

    // Named "TextObject" when the name is empty. Neither registered in widgetList nor handed to
    // the object manager: the factory does both.
    explicit CEditTextObject(const std::string& name = {});
    ~CEditTextObject() override;

    void Update(float dt, InputContext& input) override;
    void Render() override;

    // As it stands: neither filtered nor sending the action.
    void SetText(const std::string& text) { text_ = text; }
    const std::string& GetText() const { return text_; }

    // The resource manager's shared font of the descriptor.
    void SetFont(const std::string& fontPath);
    void SetFontObject(FontPtr font) { font_ = std::move(font); }
    const FontPtr& GetFont() const { return font_; }

    // 32-bit ARGB; from scripts as eight hexadecimal digits, alpha first.
    void SetColor(uint32_t color) { color_ = color; }
    uint32_t GetColor() const { return color_; }

    void SetEditable(bool editable) { editable_ = editable; }
    bool IsEditable() const { return editable_; }
    // In characters; negative: no limit.
    void SetMaxLength(int length) { maxLength_ = length; }
    int GetMaxLength() const { return maxLength_; }
    // The field's own tracking when set, else the font's; a failed check and 0 without a font.
    float GetLetterTracking() const;
    void SetLetterTracking(float tracking) { letterTracking_ = tracking; }
    // The largest size the text is drawn at; 0 switches an axis off.
    void EnableAutoScaling(float width, float height);

    // Character classes beside the ASCII letters and digits, which are always accepted.
    void SetAcceptSeparatorCharacters(bool accept) { acceptSeparators_ = accept; }
    bool IsSeparatorCharactersAccepted() const { return acceptSeparators_; }
    void SetAcceptEuropeanCharacters(bool accept) { acceptEuropean_ = accept; }
    bool IsEuropeanCharactersAccepted() const { return acceptEuropean_; }
    void SetAcceptCyrillicCharacters(bool accept) { acceptCyrillic_ = accept; }
    bool IsCyrillicCharactersAccepted() const { return acceptCyrillic_; }

    // Whether a typed character belongs to an accepted class.
    bool IsCharacterAccepted(char32_t character) const;
    // Appends an accepted character while the text is shorter than the limit; false when not.
    bool AddCharacter(char32_t character);
    bool IsCaretVisible() const { return caretVisible_; }

private:
    // Enter and Backspace; false for every other key.
    bool HandleKey(const nreInputEvent& event, InputContext& input);
    // The platform gives typed text only while someone on screen asks for it, every frame.
    void RequestTypedText() const;
    // The font's scale lowered so the text fits the auto-scaling size.
    void ApplyAutoScaling();

    std::string text_;
    std::optional<float> letterTracking_;
    FontPtr font_;
    uint32_t color_ = kDefaultColor;
    int maxLength_ = kNoLimit;
    float caretPeriod_ = kDefaultCaretPeriod;
    // Time since typing last changed the text.
    float caretTime_ = 0.0f;
    float autoScaleWidth_ = 0.0f;
    float autoScaleHeight_ = 0.0f;
    bool editable_ = true;
    bool caretVisible_ = false;
    bool acceptSeparators_ = true;
    bool acceptEuropean_ = false;
    bool acceptCyrillic_ = false;
};

// Makes an edit field named "TextObject" with the font, registers it in widgetList and hands it
// to the object manager; no parent. Null without an object manager.
CEditTextObject* CreateEditTextObject(const std::string& fontPath);

} // namespace ZAV
