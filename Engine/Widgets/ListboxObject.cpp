/*
 * Implements a scrolling list box. Name and id pairs are shown one per fixed-height row inside the
 * widget rectangle, centred on the screen x. The selection moves by a click on a shown row or by
 * the Up and Down keys. Either way it plays the select animation, refits its width and scrolls the
 * selection into view. A key sends the action only when it moves the selection; a click sends it
 * on every press. Drawing scales and colours the fonts for the frame and restores them afterwards,
 * and the selected row uses its own font, colour and select animation.
 */
#include "Engine/Widgets/ListboxObject.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/WidgetInput.h"
#include "Engine/Widgets/WidgetList.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "helpers/nreFont.h"

#include <algorithm>
#include <cmath>

namespace ZAV {

namespace {

constexpr std::string_view kListboxObjectModule = ZAV_LOG_MODULE("Engine/Widgets/ListboxObject");
// A row that fits the rectangle within float rounding still counts as fitting.
constexpr float kRowFitTolerance = 1e-4f;
// The select animation keeps its own size up to this share of its covered width, and is a
// little wider than a longer text.
constexpr float kAdaptiveSlack = 0.9f;
constexpr float kAdaptiveMargin = 1.1f;

// The resource manager's font of the name; null, after the failed check `what`, when it cannot
// supply one. An empty name is no font.
std::shared_ptr<nreFont> ResolveFont(const std::string& name, std::string_view what)
{
    // An empty name gives no font and reports nothing.
    if (name.empty())
        return nullptr;
    CResourceManager* resources = GetAnimationServices().resources;
    if (resources == nullptr) {
        ReportError(kListboxObjectModule, name + " - fonts cannot be loaded before the resource manager exists.");
        return nullptr;
    }
    std::shared_ptr<nreFont> font = resources->GetFont(name);
    // Both a missing font and an invalid one are reported under the given label.
    if (!ReportCheck(font && font->IsValid(), kListboxObjectModule, what))
        return nullptr;
    return font;
}

} // namespace

CListboxObject::CListboxObject() : CWidgetObject(nullptr)
{
    SetName("ListBox");
}

CListboxObject::~CListboxObject() = default;

void CListboxObject::AddItem(const std::string& name, uint32_t id)
{
    // Empty names are dropped; duplicate names and ids are kept as separate rows.
    if (name.empty())
        return;
    items_.push_back({id, name});
}

void CListboxObject::RemoveAllItems()
{
    // Selection and scroll are reset together, so no index into the emptied list survives.
    selectedPos_ = kNoSelection;
    firstShownPos_ = 0;
    items_.clear();
}

void CListboxObject::SetSelectedPos(int position)
{
    // A position out of range leaves the selection as it is, but the adaptive width is still
    // recomputed.
    if (position >= 0 && position < static_cast<int>(items_.size())) {
        selectedPos_ = position;
        ScrollToSelection();
    }
    UpdateAdaptiveScale();
}

std::string CListboxObject::GetSelectedName() const
{
    if (selectedPos_ < 0 || selectedPos_ >= static_cast<int>(items_.size()))
        return {};
    return items_[static_cast<size_t>(selectedPos_)].name;
}

void CListboxObject::SetFontName(const std::string& name)
{
    // Setting the main font also resets the select font to it, so a separate select font must be
    // set afterwards; the same order applies to the colours below.
    fontName_ = name;
    selectFontName_ = name;
    font_ = ResolveFont(name, "font");
    selectFont_ = font_;
}

void CListboxObject::SetSelectFontName(const std::string& name)
{
    selectFontName_ = name;
    selectFont_ = ResolveFont(name, "selectFont");
}

void CListboxObject::SetFontColor(uint32_t color)
{
    fontColor_ = color;
    selectFontColor_ = color;
}

void CListboxObject::SetLineHeight(float height)
{
    // Zero and negative heights are rejected, since row counts and click rows divide by this
    // value.
    if (!ReportCheck(height > 0, kListboxObjectModule, "lineHeight_ > 0"))
        return;
    lineHeight_ = height;
}

void CListboxObject::SetRectSize(float width, float height)
{
    // The rectangle is centred on the screen position: a width of 200 and a height of 100 at (400,
    // 300) put its corner at (300, 250).
    SetRect(GetScreenX() - width / 2.0f, GetScreenY() - height / 2.0f, width, height);
}

float CListboxObject::RectHeight() const
{
    return IsRectSet() ? GetRect().Height() : 0.0f;
}

float CListboxObject::RowsTop() const
{
    const nreRect& rect = GetRect();
    // Rows start at the rectangle's smaller y, or at the screen y when no rectangle is set.
    return IsRectSet() ? std::min(rect.y1, rect.y2) : GetScreenY();
}

int CListboxObject::GetVisibleRowCount() const
{
    // For example, a height of 100 with rows of 30 gives floor(3.33) = 3 rows. A height of 90
    // gives 3 even if the division lands just under 3.0. Without a rectangle there are no rows.
    const float rows = std::floor(RectHeight() / lineHeight_ + kRowFitTolerance);
    return rows > 0.0f ? WholePartAsInt(rows) : 0;
}

int CListboxObject::GetFirstShownPos() const
{
    const int rows = GetVisibleRowCount();
    const int count = static_cast<int>(items_.size());
    // The stored scroll is clamped, then moved just enough to show the selection. With 10 items, 3
    // rows, a stored first of 0 and selection 5, first becomes 5 - 3 + 1 = 3, showing positions 3
    // to 5.
    int first = std::clamp(firstShownPos_, 0, std::max(0, count - rows));
    if (selectedPos_ >= 0 && rows > 0) {
        if (selectedPos_ < first)
            first = selectedPos_;
        else if (selectedPos_ >= first + rows)
            first = selectedPos_ - rows + 1;
    }
    return first;
}

void CListboxObject::ScrollToSelection()
{
    // The computed first row is stored, so the stored scroll stays where the selection was last
    // shown.
    firstShownPos_ = GetFirstShownPos();
}

void CListboxObject::SetSelectAnimation(CAnimation* animation)
{
    if (animation == selectAnimation_.get())
        return;
    ReplaceWidgetAnimation(selectAnimation_, animation);
    if (selectAnimation_) {
        // A new select animation starts at mode 0, frame 0; it only plays when the user moves the
        // selection.
        selectAnimation_->SetMode(0);
        selectAnimation_->SetFrame(0);
    }
    UpdateAdaptiveScale();
}

void CListboxObject::AdjustSelectAnimation(float scaleX, float scaleY, float offsetX, float offsetY)
{
    selectScaleX_ = scaleX;
    selectScaleY_ = scaleY;
    selectOffsetX_ = offsetX;
    selectOffsetY_ = offsetY;
}

void CListboxObject::EnableAdaptiveSelectAnimationScale(float minWidth)
{
    // The factor divides by the width.
    if (!ZAV_CHECK(kListboxObjectModule, minWidth > 0))
        return;
    adaptiveSelectAnimationScale_ = true;
    adaptiveMinWidth_ = minWidth;
    UpdateAdaptiveScale();
}

nreFont* CListboxObject::SelectFont() const
{
    // Without a select font, the main font is used for both measuring and drawing the selected
    // row.
    return selectFont_ ? selectFont_.get() : font_.get();
}

float CListboxObject::MeasureItemWidth(const std::string& text) const
{
    nreFont* font = SelectFont();
    if (font == nullptr)
        return 0.0f;
    // The font is scaled only for the measurement and then put back, so other users of the font
    // see no change.
    const float saved = font->GetScale();
    font->SetScale(GetScreenScale() * fontScale_ * saved);
    const float width = font->GetStringWidth(text, true);
    font->SetScale(saved);
    return width;
}

void CListboxObject::UpdateAdaptiveScale()
{
    if (!selectAnimation_ || selectedPos_ < 0)
        return;
    const float width = MeasureItemWidth(GetSelectedName());
    // With a minimum width of 100, a text 85 wide fits 90, giving factor 1. A text 120 wide gives
    // 120 / 100 * 1.1 = 1.32.
    adaptiveScaleX_ =
        adaptiveMinWidth_ * kAdaptiveSlack >= width ? 1.0f : width / adaptiveMinWidth_ * kAdaptiveMargin;
}

void CListboxObject::OnSelectionMovedByUser()
{
    if (selectAnimation_)
        selectAnimation_->Play();
    UpdateAdaptiveScale();
    ScrollToSelection();
}

void CListboxObject::OnLeftButton(bool down)
{
    // Only a press acts on the list; a release does nothing, not even the action.
    if (!down || !IsPointerUsable())
        return;
    const float mouseY = GetEngineServices().GetMouseY();
    // For example, with rows starting at 100, rows of 20 and the mouse at 145: 45 / 20 = 2.25, so
    // row 2.
    const int row = WholePartAsInt((mouseY - RowsTop()) / lineHeight_);
    // Only a row on show can be picked: the part of the rectangle below the last whole row
    // shows nothing.
    if (row >= 0 && row < GetVisibleRowCount()) {
        const int position = GetFirstShownPos() + row;
        // A click past the last item or on the row already selected changes nothing, yet the
        // action below is still sent.
        if (position < static_cast<int>(items_.size()) && position != selectedPos_) {
            selectedPos_ = position;
            OnSelectionMovedByUser();
        }
    }
    SendAction();
}

bool CListboxObject::MoveSelectionByKey()
{
    const int count = static_cast<int>(items_.size());
    // One step per call is taken. Down is tested first, and the ends stop the move without
    // wrapping around.
    if (IsKeyWentDown(nreKey::Down) && selectedPos_ + 1 < count) {
        ++selectedPos_;
        return true;
    }
    if (IsKeyWentDown(nreKey::Up) && selectedPos_ > 0) {
        --selectedPos_;
        return true;
    }
    return false;
}

void CListboxObject::Update(float dt, InputContext& input)
{
    // The base update and the select animation run even when another widget holds the input.
    CWidgetObject::Update(dt, input);
    if (selectAnimation_)
        selectAnimation_->Update(dt);
    // When another widget holds the input, the keys are left to it.
    if (input.widget != nullptr && input.widget != this)
        return;
    // A list that cannot be used or seen leaves the arrows to others.
    if (!IsWidgetEnabled() || !IsVisible())
        return;
    if (!MoveSelectionByKey())
        return;
    OnSelectionMovedByUser();
    SendAction();
}

float CListboxObject::GetRowY(const nreFont& font, const std::string& text, int row) const
{
    // The text is centred vertically in its row: with rows from 100, rows of 20, row 2 and a text
    // 12 high, y = 100 + 40 + 10 - 6 = 144.
    return RowsTop() + lineHeight_ * static_cast<float>(row) + lineHeight_ / 2.0f -
           font.GetStringHeight(text) / 2.0f;
}

void CListboxObject::Render()
{
    if (items_.empty() || !font_)
        return;
    nreFont& font = *font_;
    nreFont& selectFont = *SelectFont();
    const float opacity = GetScreenOpacity();
    const float scale = GetScreenScale() * fontScale_;
    const uint32_t savedColor = font.GetColor();
    const float savedScale = font.GetScale();
    const float savedSelectScale = selectFont.GetScale();
    font.SetColor(ScaleAlpha(fontColor_, opacity));
    font.SetScale(scale * savedScale);
    // A select font of its own is drawn at the size it is measured at.
    if (&selectFont != &font)
        selectFont.SetScale(scale * savedSelectScale);

    const float x = GetScreenX();
    const int count = static_cast<int>(items_.size());
    const int first = GetFirstShownPos();
    const int rows = GetVisibleRowCount();
    // The loop stops at the last whole row or the last item, whichever comes first.
    for (int row = 0; row < rows && first + row < count; ++row) {
        const int position = first + row;
        const std::string& text = items_[static_cast<size_t>(position)].name;
        if (position == selectedPos_)
            RenderSelectedItem(selectFont, text, x, GetRowY(selectFont, text, row), opacity);
        else
            font.Render(x, GetRowY(font, text, row), ALIGN_CENTER, text);
    }

    // Scales and colour go back in reverse order, so the fonts leave the frame as they came in.
    if (&selectFont != &font)
        selectFont.SetScale(savedSelectScale);
    font.SetScale(savedScale);
    font.SetColor(savedColor);
}

void CListboxObject::RenderSelectedItem(nreFont& font, const std::string& text, float x, float rowY, float opacity)
{
    // The flag decides whether the select animation is drawn before the text, under it, or after
    // the text, over it.
    if (!showSelectAnimationOverItem_)
        DrawSelectAnimation(x, text, font, rowY, opacity);
    const uint32_t savedColor = font.GetColor();
    font.SetColor(ScaleAlpha(selectFontColor_, opacity));
    font.Render(x, rowY, ALIGN_CENTER, text);
    // The font's own colour is put back, so later rows drawn with the same font get the list
    // colour again.
    font.SetColor(savedColor);
    if (showSelectAnimationOverItem_)
        DrawSelectAnimation(x, text, font, rowY, opacity);
}

void CListboxObject::DrawSelectAnimation(float x, const std::string& text, const nreFont& font, float rowY,
                                         float opacity)
{
    if (!selectAnimation_)
        return;
    const CWidgetAnimationFade fade(*selectAnimation_, opacity);
    const float scaleX = selectScaleX_ * (adaptiveSelectAnimationScale_ ? adaptiveScaleX_ : 1.0f);
    const float scaleY = selectScaleY_ * (adaptiveSelectAnimationScale_ ? adaptiveScaleY_ : 1.0f);
    // Adding half the text height takes the row's top y back to the row's centre, and the set
    // offsets are applied from there.
    selectAnimation_->RenderEx(x + selectOffsetX_, rowY + font.GetStringHeight(text) / 2.0f + selectOffsetY_, 0.0f,
                               scaleX, scaleY);
}

CListboxObject* CreateListBoxObject()
{
    auto listbox = std::make_unique<CListboxObject>();
    // The raw pointer is taken for the widget list before ownership moves to the object manager.
    AddToWidgetList(listbox.get());
    return ManageNewObject(std::move(listbox));
}

} // namespace ZAV
