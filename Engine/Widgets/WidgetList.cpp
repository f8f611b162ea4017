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
    const auto found = std::find(widgetList.begin(), widgetList.end(), widget);
    if (found != widgetList.end())
        widgetList.erase(found);
}

void ForgetWidgetListener(const IWidgetListener* listener)
{
    if (listener == nullptr)
        return;
    for (CWidgetObject* widget : widgetList)
        widget->ForgetListener(listener);
}

} // namespace ZAV
