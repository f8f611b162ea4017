/*
 * Maps the cursor and icon names that scripts use to system resource ids through one fixed table.
 * Several names share an id; for example, four names give the arrow cursor's id.
 */
#include "Engine/ResourceIds.h"

#include "Helpers/Log.h"
#include "System/Linux/ProgramImages.h"
#include "System/Linux/SystemUtilities.h"

#include <string>

namespace ZAV {

namespace {

constexpr const char* kResourceIdsModule = ZAV_LOG_MODULE("Engine/ResourceIds");

struct SNamedId {
    std::string_view name;
    int id;
};

// The table is a constexpr array, so each System id getter used here has to be usable at compile
// time.
constexpr SNamedId kResourceIds[] = {
    {"CursorDefault", System::GetArrowCursorId()},
    {"CursorDefaultInactive", System::GetArrowCursorId()},
    {"CursorAssistant", System::GetArrowCursorId()},
    {"CursorEmpty", System::GetArrowCursorId()},
    {"CursorHand", System::GetHandCursorId()},
    {"CursorHold", System::GetHandCursorId()},
    {"CursorAssistantHand", System::GetHandCursorId()},
    {"CursorClosed", System::GetNoCursorId()},
    {"CursorGlass", 107},
    {"CursorAssistantGlass", 107},
    {"CursorGears", 113},
    {"CursorDialog", 112},
    {"CursorDirectionLeft", 104},
    {"CursorDirectionRight", 108},
    {"CursorDirectionUp", 111},
    {"CursorDirectionDown", 102},
    {"CursorDirectionLeftUp", 106},
    {"CursorDirectionLeftDown", 105},
    {"CursorDirectionRightUp", 110},
    {"CursorDirectionRightDown", 109},
    {"AppIcon", System::GetAppIconId()},
};

} // namespace

int GetResourceIdByName(std::string_view name)
{
    // A linear search in table order where the first match wins, so a repeated name would never be
    // reached.
    for (const SNamedId& entry : kResourceIds)
        if (entry.name == name)
            return entry.id;
    // Unknown names, the empty one included, are reported here before 0 is returned.
    ReportError(kResourceIdsModule, std::string(name) + " - no resource known with such name.");
    return 0;
}

} // namespace ZAV
