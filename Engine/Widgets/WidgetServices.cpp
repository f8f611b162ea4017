/*
 * Holds one replaceable query function for the debug display of active objects.
 * IsShowActiveObjects answers false until the query is set.
 */
#include "Engine/Widgets/WidgetServices.h"

namespace ZAV {

namespace {

FShowActiveObjectsQuery showActiveObjectsQuery = nullptr;

} // namespace

void SetShowActiveObjectsQuery(FShowActiveObjectsQuery query)
{
    showActiveObjectsQuery = query;
}

bool IsShowActiveObjects()
{
    // A null query counts as off.
    return showActiveObjectsQuery && showActiveObjectsQuery();
}

} // namespace ZAV
