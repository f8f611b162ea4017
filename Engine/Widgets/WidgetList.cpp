/*
 * Keeps the shared registry of live widgets up to date and searches it. Widgets add and remove
 * themselves here. IsPointerTakenInFront asks each entry whether the entry itself, or an object of
 * its screen, lies over the point and is drawn after the given object. ForgetWidgetListener clears
 * a dying listener from every entry.
 */
#include "Engine/Widgets/WidgetList.h"

#include "Engine/Widgets/WidgetObject.h"

#include <algorithm>

namespace ZAV {

void AddToWidgetList(CWidgetObject* widget)
{
    widgetList.push_back(widget);
}

void RemoveFromWidgetList(CWidgetObject* widget)
{
    // Only the first match is erased, so a widget registered twice keeps one entry.
    const auto found = std::find(widgetList.begin(), widgetList.end(), widget);
    if (found != widgetList.end())
        widgetList.erase(found);
}

bool IsPointerTakenInFront(const CObject& object, float x, float y,
                           const std::function<bool(const CWidgetObject& entry)>& ignore)
{
    // Walked by index: a hit test may ask a script, which may make or destroy widgets.
    for (std::size_t i = 0; i < widgetList.size(); ++i) {
        CWidgetObject* entry = widgetList[i];
        if (entry == &object)
            continue;
        const bool widgetInFront = entry->KeepsPointerFromBehind() && entry->IsVisible() &&
                                   entry->IsAcceptUserInput() && object.IsRenderedBefore(*entry) &&
                                   entry->HitTest(x, y);
        // An entry that is not itself in front still counts if its screen has an object that takes
        // the pointer there. That object must also be drawn after the object asking.
        const CObject* taker = widgetInFront ? entry : entry->GetObjectTakingPointer(x, y);
        if (taker == nullptr || taker == &object || !object.IsRenderedBefore(*taker))
            continue;
        if (!ignore || !ignore(*entry))
            return true;
    }
    return false;
}

void ForgetWidgetListener(const IWidgetListener* listener)
{
    // A null listener skips the walk; widgets without a listener already hold null.
    if (listener == nullptr)
        return;
    for (CWidgetObject* widget : widgetList)
        widget->ForgetListener(listener);
}

} // namespace ZAV
