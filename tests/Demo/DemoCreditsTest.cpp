// The demo's credits screen run headless with the demo's own scripts and string tables: the roll
// shows its captions, names and footer in the language the player has chosen, and follows a
// switch of the language while it runs.
#include "Engine/Credits/CreditsObject.h"
#include "Scripting/Binding/Binding.h"
#include "../Engine/Credits/RecordingFont.h"
#include "../Engine/Screens/SceneTestRig.h"
#include "DemoScripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ZAV::CCreditsObject;
using ZAV::Test::CRecordingFont;

class DemoCredits : public ZAV::Test::CDemoScreensTest {
protected:
    CCreditsObject* Roll() const
    {
        for (const auto* objects : {&rig.engine.manager->GetObjects(), &rig.engine.manager->GetPendingObjects()})
            for (ZAV::CObject* object : *objects)
                if (auto* roll = dynamic_cast<CCreditsObject*>(object); roll != nullptr && !object->IsDestroyed())
                    return roll;
        return nullptr;
    }

    // Every text the roll draws once, captions and footer first, then names.
    std::vector<std::string> DrawnTexts(CCreditsObject& roll)
    {
        auto groups = std::make_shared<CRecordingFont>();
        auto names = std::make_shared<CRecordingFont>();
        roll.SetGroupsFont(groups);
        roll.SetNamesFont(names);
        roll.Render();
        std::vector<std::string> texts;
        for (const auto* font : {groups.get(), names.get()})
            for (const auto& drawn : font->drawn)
                texts.push_back(drawn.text);
        return texts;
    }

    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(DemoCredits, TheRollShowsTheChosenLanguageAndFollowsASwitch)
{
    rig.Run("Texts.SetLanguage('RU') Screens.Open('Credits')");
    rig.Frames(0.5f);
    CCreditsObject* roll = Roll();
    ASSERT_NE(roll, nullptr);

    const std::vector<std::string> russian = DrawnTexts(*roll);
    for (const char* key : {"CREDITS_PRODUCER", "CREDITS_PRODUCER_1", "CREDITS_PROGRAMMING_3", "CREDITS_FOOTER"})
        EXPECT_TRUE(Has(russian, rig.strings.GetString(std::string("RU_") + key))) << key;
    EXPECT_FALSE(Has(russian, rig.strings.GetString("EN_CREDITS_PRODUCER")));
    EXPECT_FALSE(Has(russian, rig.strings.GetString("EN_CREDITS_FOOTER")));
    // The groups the roll leaves out in English it leaves out in Russian too.
    EXPECT_FALSE(Has(russian, rig.strings.GetString("RU_CREDITS_QUALITY_ASSURANCE")));
    EXPECT_FALSE(Has(russian, rig.strings.GetString("RU_CREDITS_ARTISTS_4")));

    rig.Run("Texts.SetLanguage('EN')");
    const std::vector<std::string> english = DrawnTexts(*roll);
    for (const char* key : {"CREDITS_PRODUCER", "CREDITS_PRODUCER_1", "CREDITS_PROGRAMMING_3", "CREDITS_FOOTER"})
        EXPECT_TRUE(Has(english, rig.strings.GetString(std::string("EN_") + key))) << key;
    EXPECT_FALSE(Has(english, rig.strings.GetString("RU_CREDITS_PRODUCER")));
    EXPECT_EQ(english.size(), russian.size());
}

} // namespace
