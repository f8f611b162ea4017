#pragma once

#include "Helpers/NeverDestroyed.h"

#include <vector>

namespace ZAV {

class CWidgetObject;
class IWidgetListener;

// Every live widget (screens and text objects included) in order of registration; each widget
// compares itself with all the others to settle which one the mouse is over. Owns nothing.
// Main thread only.
inline CNeverDestroyed<std::vector<CWidgetObject*>> widgetListStorage;
inline std::vector<CWidgetObject*>& widgetList = *widgetListStorage;

void AddToWidgetList(CWidgetObject* widget);
// Takes out the first entry of the widget; nothing when it is not there.
void RemoveFromWidgetList(CWidgetObject* widget);

// A screen that goes away tells every widget that reports to it, so none calls into it later.
void ForgetWidgetListener(const IWidgetListener* listener);

} // namespace ZAV
