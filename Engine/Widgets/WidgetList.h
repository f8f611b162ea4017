#pragma once

#include "Helpers/NeverDestroyed.h"

#include <functional>
#include <vector>

namespace ZAV {

class CObject;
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

// Whether something drawn in front of the object takes the pointer at the point (virtual-screen
// coordinates), as found now, whatever earlier frames settled: a widget hit there that keeps the
// pointer from what lies behind it (CWidgetObject::KeepsPointerFromBehind), is shown and takes
// input, or an object of a screen that takes the pointer there
// (CWidgetObject::GetObjectTakingPointer). `ignore`, when given, is asked about each entry of
// widgetList found in front, and an entry it answers true for does not count.
bool IsPointerTakenInFront(const CObject& object, float x, float y,
                           const std::function<bool(const CWidgetObject& entry)>& ignore = {});

// A screen that goes away tells every widget that reports to it, so none calls into it later.
void ForgetWidgetListener(const IWidgetListener* listener);

} // namespace ZAV
