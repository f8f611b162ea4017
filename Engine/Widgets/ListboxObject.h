#pragma once

#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZAV {

class CAnimation;
class nreFont;

// A column of text items, one of which can be selected with the mouse or the up and down arrow
// keys. The selected item is drawn in its own font and colour with a selection animation behind
// or over it, which can widen itself to the item's text. Rows are lineHeight high from the top
// of the rectangle; when there are more items than rows, the column scrolls so the selection
// stays in sight. The action is sent on every press on the list and on every selection move by
// key.
class CListboxObject : public CWidgetObject {
public:
    struct ListItem {
        uint32_t id = 0; // given by the script
        std::string name;
    };

    static constexpr uint32_t kDefaultFontColor = 0xFFFFFFFFu;
    static constexpr float kDefaultLineHeight = 35.0f;
    static constexpr int kNoSelection = -1;

    CListboxObject();
    ~CListboxObject() override;

    void Update(float dt, InputContext& input) override;
    void Render() override;
    // A press selects the row under the mouse and sends the action, also over the selected row
    // or below the last item.
    void OnLeftButton(bool down) override;

    // An empty name adds nothing.
    void AddItem(const std::string& name, uint32_t id);
    void RemoveAllItems();
    const std::vector<ListItem>& GetItems() const { return items_; }
    // Selects without an action or a restart of the animation; positions outside the list are
    // ignored.
    void SetSelectedPos(int position);
    int GetSelectedPos() const { return selectedPos_; }
    // Empty when nothing is selected.
    std::string GetSelectedName() const;

    // Both fonts, or only the selected item's. The fonts come from the resource manager; a name
    // it cannot supply is reported and draws nothing (the selected item then falls back to the
    // item font).
    void SetFontName(const std::string& name);
    void SetSelectFontName(const std::string& name);
    const std::string& GetFontName() const { return fontName_; }
    const std::string& GetSelectFontName() const { return selectFontName_; }
    // Both colours, or only the selected item's; 32-bit ARGB.
    void SetFontColor(uint32_t color);
    void SetSelectFontColor(uint32_t color) { selectFontColor_ = color; }
    uint32_t GetFontColor() const { return fontColor_; }
    uint32_t GetSelectFontColor() const { return selectFontColor_; }
    void SetFontScale(float scale) { fontScale_ = scale; }
    float GetFontScale() const { return fontScale_; }
    // A height not above 0 is reported and refused: rows are found by dividing by it.
    void SetLineHeight(float height);
    float GetLineHeight() const { return lineHeight_; }
    // A rectangle of the size centred on the list's screen position; it follows the list.
    void SetRectSize(float width, float height);

    // The rows that fit the rectangle whole, and the item shown in the top one.
    int GetVisibleRowCount() const;
    int GetFirstShownPos() const;

    // Takes the animation over (the one before is freed; the same one again changes nothing) and
    // plays it once forwards from its first frame on every selection move by the user. Null
    // drops it.
    void SetSelectAnimation(CAnimation* animation);
    CAnimation* GetSelectAnimation() const { return selectAnimation_.get(); }
    void SetShowSelectAnimationOverItem(bool over) { showSelectAnimationOverItem_ = over; }
    bool IsShowSelectAnimationOverItem() const { return showSelectAnimationOverItem_; }
    void AdjustSelectAnimation(float scaleX, float scaleY, float offsetX, float offsetY);
    // The animation covers minWidth of text at its own size and widens to longer selected texts.
    // A width not above 0 is reported and refused.
    void EnableAdaptiveSelectAnimationScale(float minWidth);
    void DisableAdaptiveSelectAnimationScale() { adaptiveSelectAnimationScale_ = false; }
    bool IsAdaptiveSelectAnimationScale() const { return adaptiveSelectAnimationScale_; }
    float GetAdaptiveScaleX() const { return adaptiveScaleX_; }

    // The width of the text in the select font at the list's scale.
    float MeasureItemWidth(const std::string& text) const;

private:
    using FontPtr = std::shared_ptr<nreFont>;

    // The selection moved by the user: the animation restarts, the animation widens to the text
    // and the selection is kept in sight.
    void OnSelectionMovedByUser();
    void UpdateAdaptiveScale();
    void ScrollToSelection();
    bool MoveSelectionByKey();
    nreFont* SelectFont() const;
    float RectHeight() const;
    float RowsTop() const;
    float GetRowY(const nreFont& font, const std::string& text, int row) const;
    void RenderSelectedItem(nreFont& font, const std::string& text, float x, float rowY, float opacity);
    void DrawSelectAnimation(float x, const std::string& text, const nreFont& font, float rowY, float opacity);

    std::string fontName_;
    std::string selectFontName_;
    // Held while named, so the resource manager's shared font stays loaded.
    FontPtr font_;
    FontPtr selectFont_;
    std::vector<ListItem> items_;
    WidgetAnimationPtr selectAnimation_;
    int selectedPos_ = kNoSelection;
    int firstShownPos_ = 0;
    uint32_t fontColor_ = kDefaultFontColor;
    uint32_t selectFontColor_ = kDefaultFontColor;
    float fontScale_ = 1.0f;
    float lineHeight_ = kDefaultLineHeight;
    float adaptiveScaleX_ = 1.0f;
    float adaptiveScaleY_ = 1.0f;
    float adaptiveMinWidth_ = 1.0f;
    float selectScaleX_ = 1.0f;
    float selectScaleY_ = 1.0f;
    float selectOffsetX_ = 0.0f;
    float selectOffsetY_ = 0.0f;
    bool adaptiveSelectAnimationScale_ = false;
    bool showSelectAnimationOverItem_ = true;
};

// Makes a list box, registers it in widgetList and hands it to the object manager; no parent.
// Null without an object manager.
CListboxObject* CreateListBoxObject();

} // namespace ZAV
