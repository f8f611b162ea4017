/*
 * Checks the credits roll in a test engine. A string table supplies group captions, numbered names
 * and the footer, and recording fonts and a quad recorder capture what rendering produces, so each
 * test compares texts, y positions, colours and quad corners. Frame runs one manager update with a
 * time step. Draw clears the recorders before rendering, so every assertion sees one frame's
 * output. The end tests alternate Draw and Frame because a pass measured while drawing is acted on
 * by the following update. A second fixture drives the same object from Lua and sets fonts and
 * logos by resource name.
 */
#include "Engine/Credits/CreditsObject.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/Credits/CreditsServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "Strings/StringManager.h"
#include "support/FontFixtures.h"
#include "support/ImageFixtures.h"
#include "support/LogCapture.h"
#include "support/PixelTextureNRE.h"
#include "support/QuadRecordingNRE.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"
#include "support/TestResourceHooks.h"

#include "RecordingFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZAV {
namespace {

using ZAV::Test::CRecordingFont;
using ZAV::Test::CTempFolder;
using ZAV::Test::CTestEngine;
using Test::GlobalText;
using Test::RunScript;

// The recording font's unscaled line height, as a float so it compares directly with drawn
// positions.
constexpr float kLineHeight = static_cast<float>(CRecordingFont::kLineHeight);

// What the roll drew with one of its fonts, in drawing order.
struct SLine {
    std::string text;
    float y;
    // Defaulted equality compares text and y exactly, so an expected vector must match both the
    // drawing order and the count.
    bool operator==(const SLine&) const = default;
};

// Lets gtest print a mismatching line as its text and position instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SLine& line)
{
    return out << "\"" << line.text << "\" at " << line.y;
}

// Keeps only the text and y of each recorded draw, in the order the font received them. Where a
// test needs x, alignment, colour or scale, it reads the font's records directly.
std::vector<SLine> LinesOf(const CRecordingFont& font)
{
    std::vector<SLine> lines;
    for (const auto& drawn : font.drawn)
        lines.push_back({drawn.text, drawn.y});
    return lines;
}

// Tells whether an object has been deleted, as a script handle would.
class CLifeWatcher {
public:
    // Holds the object's life token from construction to destruction. IsAlive then reads the
    // token's flag rather than the object, so it can still be asked after the object is deleted.
    explicit CLifeWatcher(const nreLiveObject& object) : token_(object.LifeToken()) { token_->Hold(); }
    ~CLifeWatcher() { token_->Drop(); }
    CLifeWatcher(const CLifeWatcher&) = delete;
    CLifeWatcher& operator=(const CLifeWatcher&) = delete;
    // An atomic load, so the flag can be read whichever thread cleared it.
    bool IsAlive() const { return token_->alive.load(); }

private:
    nreLifeToken* token_;
};

// A roll in a test engine, with string tables, recording fonts and logos of known sizes that
// draw into a quad recorder.
class CreditsObjectTest : public testing::Test {
protected:
    // Every test starts with the footer "The End" in the table and the credit services pointing at
    // this fixture's strings and resources. The destructor empties the services so nothing set up
    // later reaches these members after they are gone.
    CreditsObjectTest()
    {
        strings_.SetString("CREDITS_FOOTER", "The End");
        SetCreditsServices({&strings_, &resources_});
        RegisterScriptClasses(scripts_.GetState());
    }
    ~CreditsObjectTest() override { SetCreditsServices({}); }

    // Creates the roll, gives it both recording fonts and runs one zero-length update so the
    // manager takes it in without moving it.
    CCreditsObject* MakeRoll()
    {
        CCreditsObject* roll = CreateCreditsObject();
        roll->SetGroupsFont(groupsFont_);
        roll->SetNamesFont(namesFont_);
        TakeIn();
        return roll;
    }

    // A still picture of the given size with its hot spot in the middle.
    CAnimation* MakeLogo(float width, float height)
    {
        auto texture = std::make_shared<CTextureResource>();
        // The platform texture gets the logo's size in whole pixels, so a fractional width or
        // height is truncated by the cast.
        texture->handle = nre_.AddTexture(static_cast<int>(width), static_cast<int>(height));
        auto* logo = new CAnimation(resources_, "logo.png", texture, 1, 0.0f, {0, 0, width, height});
        logo->SetHotSpot(width / 2, height / 2);
        return logo;
    }

    // New objects join the manager's lists in its next update pass.
    void TakeIn() { engine_.manager->Update(0.0f); }

    // Advances everything the manager updates by dt seconds. At the default 50 pixels a second,
    // four calls of Frame(0.25f) move the roll by 50.
    void Frame(float dt) { engine_.manager->Update(dt); }

    // Empties both fonts' records and the recorded quads first, so each Draw leaves exactly one
    // frame's calls to inspect.
    void Draw()
    {
        groupsFont_->drawn.clear();
        namesFont_->drawn.clear();
        nre_.quads.clear();
        engine_.manager->Render();
    }

    CTempFolder folder_;
    // Members are built in declaration order: nre_ refers to the platform's instance and the
    // resource manager is built on nre_, so these three must stay in this order.
    ZAV::Test::CQuadRecordingPlatform platform_{folder_.Path()};
    ZAV::Test::CQuadRecordingNRE& nre_ = platform_.Instance();
    CResourceManager resources_{nre_, ZAV::Test::TestResourceHooks()};
    CStringManager strings_;
    // Shared with the roll, so the test reads what the roll drew through these same pointers.
    std::shared_ptr<CRecordingFont> groupsFont_ = std::make_shared<CRecordingFont>();
    std::shared_ptr<CRecordingFont> namesFont_ = std::make_shared<CRecordingFont>();
    // Objects go before the scripts whose values they hold.
    CScriptManager scripts_;
    CTestEngine engine_;
};

TEST_F(CreditsObjectTest, ScrollsUpFromTheRectangleBottomAtFiftyPixelsASecond)
{
    CCreditsObject* roll = MakeRoll();
    roll->SetRect(0, 0, 800, 600);
    // SetRect places the roll at the rectangle's bottom edge: 0 + 600.
    EXPECT_EQ(roll->GetPosition(), 600.0f);
    for (int quarter = 0; quarter < 4; ++quarter)
        Frame(0.25f);
    // One second at the default speed: 600 − 4 × 0.25 × 50 = 550.
    EXPECT_EQ(roll->GetPosition(), 550.0f);

    Draw();
    // With no groups in the table only the footer is drawn, 20 below the roll's position (550 +
    // 20), centred at x 400, half of 800.
    EXPECT_EQ(LinesOf(*groupsFont_), (std::vector<SLine>{{"The End", 570}}));
    ASSERT_EQ(groupsFont_->drawn.size(), 1u);
    EXPECT_EQ(groupsFont_->drawn[0].x, 400.0f);
    EXPECT_EQ(groupsFont_->drawn[0].align, ALIGN_CENTER);
    // Nothing of the roll is drawn outside its rectangle.
    ASSERT_FALSE(nre_.clippings.empty());
    EXPECT_EQ(nre_.clippings.front(), (ZAV::Test::CQuadRecordingNRE::SClipping{0, 0, 800, 600}));
}

TEST_F(CreditsObjectTest, StaticPageShowsLogosAndFooterOnly)
{
    strings_.SetString("CREDITS_PRODUCER", "Producer");
    strings_.SetString("CREDITS_PRODUCER_1", "Pat");
    CCreditsObject* roll = MakeRoll();
    roll->SetSpeed(0);
    roll->SetRect(0, 0, 800, 600);
    // With speed 0 the roll is a still page and sits at 460 in a 600 pixel rectangle instead of at
    // the bottom edge. The second of updates below leaves it there.
    EXPECT_EQ(roll->GetPosition(), 460.0f);
    roll->SetCompanyLogoAnimation(MakeLogo(200, 100), 1.0f);
    roll->SetGameLogoAnimation(MakeLogo(100, 40), 0.5f);
    roll->SetVEAnimation(MakeLogo(60, 20), 1.0f);

    Frame(1.0f);
    Draw();
    EXPECT_EQ(roll->GetPosition(), 460.0f);
    EXPECT_EQ(LinesOf(*groupsFont_), (std::vector<SLine>{{"The End", 480}}));
    // The producer group is in the table, yet neither its caption nor its name is drawn on a still
    // page.
    EXPECT_TRUE(namesFont_->drawn.empty());
    // Each logo is centred by its hot spot on the rectangle's middle, at its scale.
    ASSERT_EQ(nre_.quads.size(), 3u);
    const struct {
        float left, top, right, bottom;
    } expected[] = {{300, 30, 500, 130}, {375, 320, 425, 340}, {370, 420, 430, 440}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(nre_.quads[i].v[0].x, expected[i].left);
        EXPECT_FLOAT_EQ(nre_.quads[i].v[0].y, expected[i].top);
        EXPECT_FLOAT_EQ(nre_.quads[i].v[2].x, expected[i].right);
        EXPECT_FLOAT_EQ(nre_.quads[i].v[2].y, expected[i].bottom);
    }
}

TEST_F(CreditsObjectTest, GroupsNeedTheirFirstNameAndStopAtTheFirstMissingNumber)
{
    // Written out of order: the roll keeps its own order of groups.
    strings_.SetString("CREDITS_COMPOSER", "Music");
    strings_.SetString("CREDITS_COMPOSER_1", "Cory");
    strings_.SetString("CREDITS_SCENARIO", "Story");
    strings_.SetString("CREDITS_SCENARIO_2", "Never shown");
    strings_.SetString("CREDITS_PRODUCER", "Producers");
    strings_.SetString("CREDITS_PRODUCER_1", "Pat");
    strings_.SetString("CREDITS_PRODUCER_2", "Sam");
    strings_.SetString("CREDITS_PRODUCER_4", "After a gap");
    strings_.SetString("NOT_CREDITS_1", "Not a group");
    CCreditsObject* roll = MakeRoll();
    roll->SetRect(0, 100, 800, 500);
    Draw();

    // A y of 100 and a height of 500 put the roll at 600. The caption is at 600 and the names are
    // 35 below it and 30 apart (635, 665). The next caption comes 60 after the last name (725),
    // its name is at 760 and the footer at 840. Story has no _1 name, Producers stop at _2 because
    // _3 is missing, and NOT_CREDITS_1 is not a group.
    EXPECT_EQ(LinesOf(*groupsFont_), (std::vector<SLine>{{"Producers", 600}, {"Music", 725}, {"The End", 840}}));
    EXPECT_EQ(LinesOf(*namesFont_), (std::vector<SLine>{{"Pat", 635}, {"Sam", 665}, {"Cory", 760}}));
}

// A game with its languages side by side in one table under "EN_" and "RU_": the prefix picks
// the language of every caption, name and footer, and the groups and their names are counted in
// that language alone.
TEST_F(CreditsObjectTest, AKeyPrefixPicksTheLanguageOfEveryText)
{
    const struct {
        const char* key;
        const char* value;
    } texts[] = {
        {"CREDITS_PRODUCER", "Producer"},      {"CREDITS_PRODUCER_1", "Pat"},
        {"EN_CREDITS_PRODUCER", "Producer"},   {"EN_CREDITS_PRODUCER_1", "Pat"},
        {"EN_CREDITS_PRODUCER_2", "Sam"},      {"EN_CREDITS_FOOTER", "Thanks"},
        {"RU_CREDITS_PRODUCER", "Продюсер"},   {"RU_CREDITS_PRODUCER_1", "Пат"},
        {"RU_CREDITS_COMPOSER", "Композитор"}, {"RU_CREDITS_COMPOSER_1", "Кора"},
        {"RU_CREDITS_FOOTER", "Спасибо"},
    };
    for (const auto& text : texts)
        strings_.SetString(text.key, text.value);
    CCreditsObject* roll = MakeRoll();
    roll->SetRect(0, 0, 800, 600);
    // A fresh roll has no prefix and reads the bare keys.
    EXPECT_EQ(roll->GetKeyPrefix(), "");

    // Labels each text with the font that drew it. All group-font texts come before all name-font
    // texts, so each font's own order is kept but the two are not interleaved.
    const auto drawnTexts = [this] {
        Draw();
        std::vector<std::string> drawn;
        for (const auto& line : LinesOf(*groupsFont_))
            drawn.push_back("group " + line.text);
        for (const auto& line : LinesOf(*namesFont_))
            drawn.push_back("name " + line.text);
        return drawn;
    };
    // Bare keys give one producer name and the fixture's footer. The second name under EN_ is not
    // counted here.
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"group Producer", "group The End", "name Pat"}));

    roll->SetKeyPrefix("RU_");
    EXPECT_EQ(roll->GetKeyPrefix(), "RU_");
    // RU_ adds a composer group that the bare and EN_ keys lack, and has its own footer.
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"group Продюсер", "group Композитор", "group Спасибо",
                                                      "name Пат", "name Кора"}));
    roll->SetKeyPrefix("EN_");
    // EN_ adds Sam and its own footer. There is no composer, since only RU_ defines one.
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"group Producer", "group Thanks", "name Pat", "name Sam"}));
    roll->SetKeyPrefix("");
    // Clearing the prefix restores exactly the first reading.
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"group Producer", "group The End", "name Pat"}));
}

TEST_F(CreditsObjectTest, ColoursTakeTheOpacityAndTextsTheScreenScale)
{
    strings_.SetString("CREDITS_PRODUCER", "Producers");
    strings_.SetString("CREDITS_PRODUCER_1", "Pat");
    groupsFont_->SetColor(0x12345678);
    groupsFont_->SetScale(3.0f);
    namesFont_->SetColor(0x87654321);
    namesFont_->SetSpacing(1.5f);
    // A parent at opacity 0.5 and scale 2; the roll takes both from the object it is attached to.
    CObject* parent = CreateObject();
    parent->SetOpacity(0.5f);
    parent->SetScale(2.0f);
    CCreditsObject* roll = MakeRoll();
    roll->AttachTo(parent);
    roll->SetXY(300, 200);
    roll->SetGroupTextColor("80FF0000");
    roll->SetNameTextColor("FF00FF00");
    roll->SetRect(0, 0, 800, 600);
    roll->SetCompanyLogoAnimation(MakeLogo(10, 10), 1.0f);
    Draw();

    // Worked colours: the group alpha 0x80 at half opacity gives 0x40. The name alpha 0xFF gives
    // 127.5, stored as 0x7F. The footer is drawn in the names' colour.
    ASSERT_EQ(groupsFont_->drawn.size(), 2u);
    ASSERT_EQ(namesFont_->drawn.size(), 1u);
    EXPECT_EQ(groupsFont_->drawn[0].color, 0x40FF0000u); // caption
    EXPECT_EQ(namesFont_->drawn[0].color, 0x7F00FF00u);
    EXPECT_EQ(groupsFont_->drawn[1].color, 0x7F00FF00u); // footer, in the names' colour
    // The groups font's own scale of 3 is replaced by the parent's 2 for each text drawn.
    for (const auto& drawn : groupsFont_->drawn)
        EXPECT_EQ(drawn.scale, 2.0f);
    EXPECT_EQ(namesFont_->drawn[0].scale, 2.0f);
    // Spacings do not scale, and the object's own position does not move the roll.
    EXPECT_EQ(namesFont_->drawn[0].y, 635.0f);
    EXPECT_EQ(namesFont_->drawn[0].x, 400.0f);
    ASSERT_EQ(nre_.quads.size(), 1u);
    // The logo quad is white, with the same halved alpha of 0x7F on all four corners.
    for (const nreVertex& corner : nre_.quads[0].v)
        EXPECT_EQ(corner.col, 0x7FFFFFFFu);
    // The fonts are shared: they come back as they were.
    EXPECT_EQ(groupsFont_->GetColor(), 0x12345678u);
    EXPECT_EQ(groupsFont_->GetScale(), 3.0f);
    EXPECT_EQ(namesFont_->GetColor(), 0x87654321u);
    EXPECT_EQ(namesFont_->GetSpacing(), 1.5f);
}

TEST_F(CreditsObjectTest, WithoutFontsOrLogosTheRollStillScrollsAndEnds)
{
    strings_.SetString("CREDITS_PRODUCER", "Producers");
    strings_.SetString("CREDITS_PRODUCER_1", "Pat");
    // Made without MakeRoll, so neither font is set; TakeIn still brings it into the manager.
    CCreditsObject* roll = CreateCreditsObject();
    TakeIn();
    roll->SetCyclic(false);
    roll->SetRect(0, 0, 800, 600);
    RunScript(scripts_.GetState(), "ends = 0 function OnEnd(roll) ends = ends + 1 end");
    roll->GetEndActions().Add("OnEnd");
    Draw();
    // There are no logos, so nothing reaches the quad recorder.
    EXPECT_TRUE(nre_.quads.empty());
    // Sixteen seconds at 50 a second move the roll 800, past the 640 the footer needs. The Draw
    // after that lets the next update see the pass and run OnEnd once.
    Frame(16.0f);
    Draw();
    Frame(0.0f);
    EXPECT_EQ(GlobalText(scripts_.GetState(), "ends"), "1");
}

// The footer alone: it leaves the top of a 600 pixel rectangle once the roll has moved 640.
class CreditsEndTest : public CreditsObjectTest {
protected:
    // roll_ is built by MakeRoll before this body runs, because member initialisers follow the
    // base constructor. The body only adds the rectangle and a Lua counter of end calls.
    CreditsEndTest()
    {
        RunScript(scripts_.GetState(), R"lua(
            ends = 0
            function OnEnd(roll) ends = ends + 1 end)lua");
        roll_->SetRect(0, 0, 800, 600);
        roll_->GetEndActions().Add("OnEnd");
    }
    int Ends() { return std::stoi(GlobalText(scripts_.GetState(), "ends")); }

    CCreditsObject* roll_ = MakeRoll();
};

TEST_F(CreditsEndTest, ANonCyclicRollRunsItsEndActionsEveryFrameOnceItHasPassed)
{
    roll_->SetCyclic(false);
    // Before any drawing the roll does not know where it ends.
    Frame(100.0f);
    EXPECT_EQ(Ends(), 0);
    // 64 pixels a second: the steps below are exact.
    constexpr float kOnePixel = 1.0f / 64.0f;
    // SetRect again puts the roll back at the bottom edge after the 100 seconds above. At 64
    // pixels a second, 1/64 s is exactly one pixel in float.
    roll_->SetSpeed(64);
    roll_->SetRect(0, 0, 800, 600);

    Draw();
    // Ten seconds at 64 pixels a second is 640, the footer's full distance.
    Frame(10.0f);
    EXPECT_EQ(Ends(), 0);
    Draw(); // the footer's bottom is at the top edge: not past it yet
    Frame(kOnePixel);
    // This update still acts on the Draw taken at 640, which saw no pass.
    EXPECT_EQ(Ends(), 0);
    Draw();
    Frame(kOnePixel);
    // The Draw at 641 saw the footer past the edge, so this update runs OnEnd.
    EXPECT_EQ(Ends(), 1);
    Frame(kOnePixel);
    Frame(kOnePixel);
    // Every further update runs it again with no Draw in between: 1 + 2 = 3.
    EXPECT_EQ(Ends(), 3);
    roll_->GetEndActions().Clear();
    Frame(kOnePixel);
    // With the actions cleared, the counter stays at 3.
    EXPECT_EQ(Ends(), 3);
}

TEST_F(CreditsEndTest, ACyclicRollStartsAgainBelowTheRectangleAndNeverEnds)
{
    roll_->SetCompanyLogoAnimation(MakeLogo(200, 100), 0.5f);
    roll_->SetGameLogoAnimation(MakeLogo(100, 40), 1.0f);
    Draw();
    // 641 pixels at the default 50 a second, one past the footer's distance.
    Frame(641.0f / 50.0f);
    Draw();
    Frame(0.0f);
    // A cyclic roll restarts below the rectangle by its logos' scaled heights: company 100 × 0.5 =
    // 50, game 40 × 1 = 40, giving 600 + 50 + 40.
    EXPECT_EQ(roll_->GetPosition(), 600.0f + 50.0f + 40.0f);
    EXPECT_EQ(Ends(), 0);
    // The VE logo, 30 tall at scale 2, adds 60 to the restart position once the roll wraps again.
    roll_->SetVEAnimation(MakeLogo(10, 30), 2.0f);
    Frame(15.0f);
    Draw();
    Frame(0.0f);
    EXPECT_EQ(roll_->GetPosition(), 600.0f + 50.0f + 40.0f + 60.0f);
    EXPECT_EQ(Ends(), 0);
}

TEST_F(CreditsEndTest, AScreenGoingAwayLeavesTheEndActionsInPlace)
{
    roll_->SetCyclic(false);
    // Even after ResetPendingState, moving 700 / 50 = 14 seconds passes the 640 mark and OnEnd
    // runs once.
    roll_->ResetPendingState();
    Draw();
    Frame(700.0f / 50.0f);
    Draw();
    Frame(0.0f);
    EXPECT_EQ(Ends(), 1);
}

TEST_F(CreditsObjectTest, LogosRestartAndAReplacedOneIsDeleted)
{
    CCreditsObject* roll = MakeRoll();
    CAnimation* strip = MakeLogo(10, 10);
    // A four-frame strip set to frame 2, looping in reverse and stopped.
    strip->SetFrames(4);
    strip->SetFrame(2);
    strip->SetMode(nreAnimation::ModeLoop | nreAnimation::ModeReverse);
    strip->SetFrame(2);
    strip->Stop();
    roll->SetGameLogoAnimation(strip, 1.0f);
    // Handing it to the roll restarts it: it is playing again, from frame 3, the last of frames
    // 0..3, where a reverse run begins.
    EXPECT_EQ(strip->GetFrame(), 3);
    EXPECT_TRUE(strip->IsPlaying());

    // The same animation again, or moved to another place, stays alive (sanitizers watch this).
    roll->SetGameLogoAnimation(strip, 2.0f);
    roll->SetCompanyLogoAnimation(strip, 1.0f);
    EXPECT_EQ(strip->GetFrame(), 3);

    CAnimation* replacement = MakeLogo(10, 10);
    // The watcher is taken before the replacement so it can report the strip's deletion.
    const CLifeWatcher watcher(*strip);
    roll->SetCompanyLogoAnimation(replacement, 1.0f);
    EXPECT_FALSE(watcher.IsAlive());
    roll->SetGameLogoAnimation(nullptr, 1.0f);
    Draw();
    // The game slot was cleared, so only the replacement company logo remains to draw.
    EXPECT_EQ(nre_.quads.size(), 1u);
}

// Scripts make and set up the roll through the registered interface, fonts and logos by name.
class CreditsScriptTest : public testing::Test {
protected:
    // Writes a bitmap font with its page and a 40×20 logo into the temp folder so scripts can load
    // them by relative path. Animation services are set so Lua can create animations from files.
    CreditsScriptTest()
    {
        folder_.Write("fonts/names.fnt", ZAV::Test::BMFontFixture("names_0.png"));
        folder_.Write("fonts/names_0.png", Png(64, 64));
        folder_.Write("logos/company.png", Png(40, 20));
        SetCreditsServices({&strings_, &resources_});
        SetAnimationServices({&resources_, nullptr, {}});
        RegisterScriptClasses(L());
    }
    ~CreditsScriptTest() override
    {
        SetAnimationServices({});
        SetCreditsServices({});
    }
    lua_State* L() const { return scripts_.GetState(); }
    // An all-white, opaque PNG of the given size, encoded as a string ready to write to a file.
    static std::string Png(int width, int height)
    {
        return ::ImageFixtures::AsString(::ImageFixtures::EncodeArgbPNG(
            width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), 0xFFFFFFFF)));
    }
    // The roll a script made is still among the pending objects, because no update has run.
    // Returns null if there is no pending object or the newest one is not a credits roll.
    CCreditsObject* Roll() const
    {
        const auto& objects = engine_.manager->GetPendingObjects();
        return objects.empty() ? nullptr : dynamic_cast<CCreditsObject*>(objects.back());
    }

    CTempFolder folder_;
    ZAV::Test::CPixelTexturePlatform platform_{folder_.Path()};
    CResourceManager resources_{platform_.Instance(), ZAV::Test::TestResourceHooks()};
    CStringManager strings_;
    ZAV::Test::CLogCapture log_;
    CScriptManager scripts_;
    CTestEngine engine_;
};

TEST_F(CreditsScriptTest, ScriptsSetUpTheRoll)
{
    RunScript(L(), R"lua(
        roll = CreateCreditsObject()
        roll:SetName("credits")
        roll:SetRect(10, 20, 400, 300)
        roll:SetSpeed(25)
        roll:SetCyclic(false)
        roll:SetGroupTextColor("FF102030")
        roll:SetNameTextColor("80405060")
        roll:SetNamesFontName("fonts/names.fnt")
        logo = CreateAnimationByPathStr("logos/company.png")
        roll:SetCompanyLogoAnimation(logo, 0.5)
        function OnEnd(roll) end
        roll:AddEndAction("OnEnd")
        roll:AddEndAction(CreateScriptInvokeProvider("OnEnd"), true, true))lua");
    CCreditsObject* roll = Roll();
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->GetName(), "credits");
    // SetRect takes x, y, width and height: the bottom is 20 + 300 = 320, which is also where the
    // roll starts.
    EXPECT_EQ(roll->GetRect().y2, 320.0f);
    EXPECT_EQ(roll->GetPosition(), 320.0f);
    EXPECT_EQ(roll->GetSpeed(), 25.0f);
    EXPECT_FALSE(roll->IsCyclic());
    EXPECT_EQ(roll->GetGroupTextColor(), 0xFF102030u);
    EXPECT_EQ(roll->GetNameTextColor(), 0x80405060u);
    EXPECT_EQ(roll->GetNamesFont(), resources_.GetFont("fonts/names.fnt"));
    EXPECT_TRUE(roll->GetNamesFont()->IsValid());
    // Only the names font was set by name, so the groups font stays unset.
    EXPECT_EQ(roll->GetGroupsFont(), nullptr);
    // One action added by function name and one through a script invoke provider.
    EXPECT_EQ(roll->GetEndActions().GetCount(), 2u);
    RunScript(L(), "roll:ClearEndActions()");
    EXPECT_EQ(roll->GetEndActions().GetCount(), 0u);

    // The roll owns the logo now: collecting the script's handle leaves it alone, and the roll
    // deletes it with itself.
    RunScript(L(), "logo = nil collectgarbage() collectgarbage()");
    RunScript(L(), R"lua(
        roll:Destroy()
        roll = nil
        collectgarbage())lua");
    engine_.manager->Update(0.0f);
    engine_.manager->Update(0.0f);
    EXPECT_EQ(engine_.manager->GetObjectCount(), 0u);
}

TEST_F(CreditsScriptTest, TheFooterComesFromTheStringTablesWhenTheRollIsMade)
{
    strings_.SetString("CREDITS_FOOTER", "Thanks for playing");
    RunScript(L(), "roll = CreateCreditsObject()");
    // This change comes after the roll was made, so it must not reach the footer.
    strings_.SetString("CREDITS_FOOTER", "Changed later");
    auto font = std::make_shared<CRecordingFont>();
    Roll()->SetGroupsFont(font);
    // Rendered directly, outside the manager, with only a groups font, which is the font that
    // draws the footer.
    Roll()->Render();
    ASSERT_EQ(font->drawn.size(), 1u);
    EXPECT_EQ(font->drawn[0].text, "Thanks for playing");

    // A script's language prefix reads the footer again, from the table as it is now.
    strings_.SetString("RU_CREDITS_FOOTER", "Спасибо за игру");
    RunScript(L(), "roll:SetKeyPrefix('RU_') prefix = roll:GetKeyPrefix()");
    EXPECT_EQ(GlobalText(L(), "prefix"), "RU_");
    font->drawn.clear();
    Roll()->Render();
    ASSERT_EQ(font->drawn.size(), 1u);
    EXPECT_EQ(font->drawn[0].text, "Спасибо за игру");
}

} // namespace
} // namespace ZAV
