/*
 * Checks the lookup from resource names to numeric ids. Every listed cursor name and the
 * application icon map to their ids, with several names sharing one id. An unknown name returns 0
 * and logs a line that names it.
 */
#include "Engine/ResourceIds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV;

TEST(ResourceIds, CursorsAndTheIconHaveTheirIdsAndOtherNamesAreReported)
{
    ZAV::Test::CLogCapture log;
    struct SCase {
        const char* name;
        int id;
    };
    for (const SCase& c : {SCase{"CursorDefault", 32512},
                           SCase{"CursorDefaultInactive", 32512},
                           SCase{"CursorAssistant", 32512},
                           SCase{"CursorEmpty", 32512},
                           SCase{"CursorHand", 32649},
                           SCase{"CursorHold", 32649},
                           SCase{"CursorAssistantHand", 32649},
                           SCase{"CursorClosed", 32648},
                           SCase{"CursorGlass", 107},
                           SCase{"CursorAssistantGlass", 107},
                           SCase{"CursorGears", 113},
                           SCase{"CursorDialog", 112},
                           SCase{"CursorDirectionLeft", 104},
                           SCase{"CursorDirectionRight", 108},
                           SCase{"CursorDirectionUp", 111},
                           SCase{"CursorDirectionDown", 102},
                           SCase{"CursorDirectionLeftUp", 106},
                           SCase{"CursorDirectionLeftDown", 105},
                           SCase{"CursorDirectionRightUp", 110},
                           SCase{"CursorDirectionRightDown", 109},
                           SCase{"AppIcon", 101}}) {
        EXPECT_EQ(GetResourceIdByName(c.name), c.id) << c.name;
    }
    // No known name may log anything. This is checked before the unknown name is tried, so that
    // name's message cannot interfere.
    EXPECT_FALSE(log.Contains("no resource known"));
    // The lookup is case-sensitive: the lower-case spelling of CursorHand is not found, returns 0
    // and is reported by name.
    EXPECT_EQ(GetResourceIdByName("cursorhand"), 0);
    EXPECT_TRUE(log.Contains("cursorhand - no resource known with such name."));
}

} // namespace
