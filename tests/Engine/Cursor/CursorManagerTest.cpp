/*
 * Tests the cursor manager against a Lua script that answers its questions about each cursor, and
 * against a recording platform that journals every hide, show, image and refresh call. Register
 * runs a script, lets the manager build its twenty cursors from the answers and clears the
 * journal, so each test sees only the platform calls it provokes. A cursor change is either
 * applied at once or held as a pending request until Update applies it. The mode decides what the
 * system pointer shows. Later tests cover who owns the animations a script hands out.
 */
#include "Engine/Animation/Animation.h"
#include "Engine/Cursor/CursorManager.h"
#include "Engine/Cursor/CursorManagerScript.h"
#include "RecordingCursorPlatform.h"
#include "Scripting/Binding/Binding.h"
#include "support/AnimationScriptState.h"
#include "support/ImageFixtures.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/PixelTextureNRE.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;
using testing::ElementsAre;

// Degrees to radians: the script answers in degrees and the placements hold radians, so
// CursorHand's 10 becomes about 0.1745.
constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

// The game's cursor definitions: every answer is made from the cursor name's length, so each
// cursor gets values of its own; the glass and the gears have start animations. Every question
// is written to the global "asked" as "method name".
constexpr const char* kCursorScript = R"(
    asked = {}
    local Cursors = {}
    local function ask(method, name) table.insert(asked, method .. " " .. name) end
    local function withStart(name) return name == "CursorGlass" or name == "CursorGears" end
    function Cursors:RegisterCursors() table.insert(asked, "RegisterCursors") end
    function Cursors:CreateCursorAnimation(name)
        ask("CreateCursorAnimation", name)
        return CreateAnimationStr("pics/cursor.png", 0, 0, 4, 4, 2, 10)
    end
    function Cursors:GetCursorAngle(name) ask("GetCursorAngle", name) return #name end
    function Cursors:GetCursorScaleY(name) ask("GetCursorScaleY", name) return #name / 20 end
    function Cursors:GetCursorScaleX(name) ask("GetCursorScaleX", name) return #name / 10 end
    function Cursors:GetCursorDeltaY(name) ask("GetCursorDeltaY", name) return -#name end
    function Cursors:GetCursorDeltaX(name) ask("GetCursorDeltaX", name) return #name end
    function Cursors:GetCursorColor(name) ask("GetCursorColor", name) return string.format("ff00%04x", #name) end
    function Cursors:CreateStartCursorAnimation(name)
        ask("CreateStartCursorAnimation", name)
        if not withStart(name) then return nil end
        local start = CreateAnimationStr("pics/cursor.png", 0, 0, 4, 4, 2, 10)
        start:SetMode(4)
        start:SetFrame(1)
        return start
    end
    function Cursors:GetStartCursorAngle(name) ask("GetStartCursorAngle", name) return 180 end
    function Cursors:GetStartCursorScaleY(name) ask("GetStartCursorScaleY", name) return 3 end
    function Cursors:GetStartCursorScaleX(name) ask("GetStartCursorScaleX", name) return 2 end
    function Cursors:GetStartCursorDeltaY(name) ask("GetStartCursorDeltaY", name) return 7 end
    function Cursors:GetStartCursorDeltaX(name) ask("GetStartCursorDeltaX", name) return 6 end
    function Cursors:GetStartCursorColor(name) ask("GetStartCursorColor", name) return "80FFFFFF" end
    function GetCursorManager() return Cursors end
)";

// Fixture shared by the cursor tests. The temp folder holds an 8×4 white picture for the script's
// animations, the Lua state gets the manager's bindings, and the manager owns the recording
// platform.
class CursorManager : public ::testing::Test {
protected:
    CursorManager()
    {
        folder_.Write("pics/cursor.png",
                      ImageFixtures::AsString(
                          ImageFixtures::EncodeArgbPNG(8, 4, std::vector<uint32_t>(8 * 4, 0xFFFFFFFF))));
        RegisterCursorManagerScript(L_);
    }
    // Releases the manager, and with it the recorder that pointer_ refers to, before any member is
    // destroyed.
    ~CursorManager() override { manager_.reset(); }

    // Registration reads the script's answers. The journal is then cleared so the loads and
    // pointer calls made while registering stay out of a test's expectations.
    void Register(const char* script = kCursorScript)
    {
        RunScript(L_, script);
        manager_->RegisterCursors(L_);
        pointer_.journal.clear();
    }
    // Lua arrays start at 1. The loop stops at the first nil, so it reads the whole list the
    // script appended to.
    std::vector<std::string> Asked()
    {
        std::vector<std::string> asked;
        Lua::CRef list = Lua::Global(L_, "asked");
        for (int i = 1; list[i].Type() != LUA_TNIL; ++i)
            asked.push_back(list[i].As<std::string>());
        return asked;
    }
    std::string CurrentName() const
    {
        const CCursor* current = manager_->GetCurrentCursor();
        return current ? current->GetName() : "(none)";
    }
    size_t Errors() const { return ErrorLineCount(log_.Text()); }

    CTempFolder folder_;
    CPixelTexturePlatform platform_{folder_.Path()};
    CLogCapture log_;
    CAnimationScriptState scripts_{platform_.Instance()};
    lua_State* L_ = scripts_.State();
    // Allocated here and handed to the manager as a unique_ptr two members below. pointer_ stays a
    // plain reference to it and is valid only while manager_ holds it.
    CRecordingCursorPlatform* recorder_ = new CRecordingCursorPlatform;
    CRecordingCursorPlatform& pointer_ = *recorder_;
    std::unique_ptr<CCursorManager> manager_ =
        std::make_unique<CCursorManager>(std::unique_ptr<ICursorPlatform>(recorder_));
};

TEST_F(CursorManager, TheTwentyCursorsAreMadeFromTheScriptsAnswersInTheirOrder)
{
    Register();
    EXPECT_EQ(Errors(), 0u);
    // After registration the manager reports mode 1, read through the script global CursorManager.
    RunScript(L_, "assert(CursorManager:GetCursorModeRaw() == 1)");
    const std::vector<std::string> asked = Asked();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "RegisterCursors");

    // Each cursor in the fixed order; the start values only where there is a start animation.
    std::vector<std::string> expected{"RegisterCursors"};
    for (std::string_view view : CCursorManager::GetCursorNames()) {
        const std::string name(view);
        for (const char* method :
             {"CreateCursorAnimation", "GetCursorAngle", "GetCursorScaleY", "GetCursorScaleX", "GetCursorDeltaY",
              "GetCursorDeltaX", "GetCursorColor", "CreateStartCursorAnimation"})
            expected.push_back(std::string(method) + " " + name);
        // Only these two cursors get a start animation from the script, so only they are asked the
        // six start questions.
        if (name == "CursorGlass" || name == "CursorGears")
            for (const char* method : {"GetStartCursorAngle", "GetStartCursorScaleY", "GetStartCursorScaleX",
                                       "GetStartCursorDeltaY", "GetStartCursorDeltaX", "GetStartCursorColor"})
                expected.push_back(std::string(method) + " " + name);
    }
    EXPECT_EQ(asked, expected);

    ASSERT_EQ(CCursorManager::GetCursorNames().size(), 20u);
    for (std::string_view view : CCursorManager::GetCursorNames()) {
        const std::string name(view);
        SCOPED_TRACE(name);
        const CCursor* cursor = manager_->GetCursor(name);
        ASSERT_NE(cursor, nullptr);
        // Worked for CursorHand, 10 letters: an angle of 10° in radians, scaleX 1, scaleY 0.5,
        // deltas 10 and −10, and colour "ff00000a", that is 0xFF00000A.
        const float length = static_cast<float>(name.size());
        const CCursor::SPlacement& main = cursor->MainPlacement();
        EXPECT_FLOAT_EQ(main.angle, length * kRadiansPerDegree);
        EXPECT_FLOAT_EQ(main.scaleX, length / 10);
        EXPECT_FLOAT_EQ(main.scaleY, length / 20);
        EXPECT_EQ(main.deltaX, length);
        EXPECT_EQ(main.deltaY, -length);
        EXPECT_EQ(main.color, 0xFF000000u + name.size());
        EXPECT_NE(cursor->GetCustomCursorAnim(), nullptr);
        const bool withStart = name == "CursorGlass" || name == "CursorGears";
        ASSERT_EQ(cursor->GetStartCursorAnim() != nullptr, withStart);
        const CCursor::SPlacement& start = cursor->StartPlacement();
        if (withStart) {
            // Played once, forwards, from the first frame, whatever the script left it at.
            EXPECT_EQ(cursor->GetStartCursorAnim()->GetMode(), 0);
            EXPECT_EQ(cursor->GetStartCursorAnim()->GetFrame(), 0);
            EXPECT_FLOAT_EQ(start.angle, 3.1415927f);
            EXPECT_EQ(start.scaleX, 2.0f);
            EXPECT_EQ(start.scaleY, 3.0f);
            EXPECT_EQ(start.deltaX, 6.0f);
            EXPECT_EQ(start.deltaY, 7.0f);
            EXPECT_EQ(start.color, 0x80FFFFFFu);
        } else {
            // Without a start animation the start placement keeps its defaults: opaque white, unit
            // scale and no angle.
            EXPECT_EQ(start.color, 0xFFFFFFFFu);
            EXPECT_EQ(start.scaleX, 1.0f);
            EXPECT_EQ(start.angle, 0.0f);
        }
    }
    // Registration leaves CursorDefault current, with its animation playing.
    EXPECT_EQ(CurrentName(), "CursorDefault");
    EXPECT_TRUE(manager_->GetCursor("CursorDefault")->GetCustomCursorAnim()->IsPlaying());
}

TEST_F(CursorManager, SystemImagesComeFromTheStandardSetOrTheProgramsPictures)
{
    // Loading id 112 fails, so CursorDialog, the one cursor that wants it, ends with no system
    // image and reads as id 0.
    pointer_.failingIds = {112};
    RunScript(L_, kCursorScript);
    manager_->RegisterCursors(L_);
    const struct {
        const char* name;
        int id;
    } expected[] = {
        {"CursorDefault", 32512},
        {"CursorDefaultInactive", 32512},
        {"CursorEmpty", 32512},
        {"CursorHand", 32649},
        {"CursorHold", 32649},
        {"CursorClosed", 32648},
        {"CursorGlass", 107},
        {"CursorGears", 113},
        {"CursorAssistant", 32512},
        {"CursorAssistantGlass", 107},
        {"CursorDialog", 0},
        {"CursorDirectionLeft", 104},
        {"CursorDirectionRight", 108},
        {"CursorDirectionUp", 111},
        {"CursorDirectionDown", 102},
        {"CursorDirectionLeftUp", 106},
        {"CursorDirectionLeftDown", 105},
        {"CursorDirectionRightUp", 110},
        {"CursorDirectionRightDown", 109},
        {"CursorAssistantHand", 32649},
    };
    std::vector<std::string> loads;
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(pointer_.IdOf(manager_->GetCursor(entry.name)->GetSystemCursor()), entry.id);
        // Each cursor loads its own image in name order, repeats included. CursorDialog's failed
        // attempt is still journalled as a load of 112.
        loads.push_back("load " + std::to_string(entry.id == 0 ? 112 : entry.id));
    }
    std::vector<std::string> journalLoads;
    for (const std::string& line : pointer_.journal)
        if (line.rfind("load ", 0) == 0)
            journalLoads.push_back(line);
    EXPECT_EQ(journalLoads, loads);

    // In the system-pointer mode a cursor without an image of its own shows the arrow.
    manager_->SetCursorMode(kCursorModeSystem);
    manager_->SetCustomCursorImmediately("CursorGlass");
    EXPECT_EQ(pointer_.image, 107);
    manager_->SetCustomCursorImmediately("CursorDialog");
    EXPECT_EQ(pointer_.image, CRecordingCursorPlatform::kArrowId);
    // A failed system image load does not count as an error line.
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(CursorManager, WithoutAScriptObjectEveryCursorIsThereWithoutAnimations)
{
    Register("function GetCursorManager() return nil end");
    EXPECT_EQ(Errors(), 0u);
    for (std::string_view name : CCursorManager::GetCursorNames()) {
        const CCursor* cursor = manager_->GetCursor(std::string(name));
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->GetCustomCursorAnim(), nullptr);
        EXPECT_EQ(cursor->GetStartCursorAnim(), nullptr);
        // With no script object the main placements stay zeroed: scale 0 and colour 0.
        EXPECT_EQ(cursor->MainPlacement().scaleX, 0.0f);
        EXPECT_EQ(cursor->MainPlacement().color, 0u);
    }
    EXPECT_EQ(CurrentName(), "CursorDefault");
    // Drawing a cursor without an animation is a failed check, not a crash; drawn every frame,
    // it is one line in the log.
    for (int frame = 0; frame < 100; ++frame)
        manager_->RenderCurrentCursor(10, 10);
    EXPECT_TRUE(log_.Contains("Assertion failed: (customCursorAnim_)"));
    EXPECT_EQ(Errors(), 1u) << log_.Text();
}

TEST_F(CursorManager, ADelayedChangeIsAppliedOnceItsTimeHasRunOut)
{
    Register();
    // With no change pending the name is empty: scripts rely on this reading.
    EXPECT_EQ(manager_->GetCurrentCursorName(), "");
    manager_->SetCustomCursor("CursorHand", 0.5f);
    std::vector<std::string> names;
    std::vector<std::string> current;
    for (int frame = 0; frame < 4; ++frame) {
        // Worked: a 0.5 s delay with 0.2 s steps leaves 0.3, then 0.1, and the third update, at
        // 0.6, applies CursorHand. While it waits, the name read is the cursor still shown,
        // CursorDefault. It reads empty once the change is applied.
        manager_->Update(0.2f);
        names.push_back(manager_->GetCurrentCursorName());
        current.push_back(CurrentName());
    }
    EXPECT_THAT(current, ElementsAre("CursorDefault", "CursorDefault", "CursorHand", "CursorHand"));
    EXPECT_THAT(names, ElementsAre("CursorDefault", "CursorDefault", "", ""));
}

TEST_F(CursorManager, AChangeWithoutDelayWaitsForTheNextUpdateWhateverItsStep)
{
    Register();
    manager_->SetCustomCursor("CursorGears");
    // Requested and not yet applied: the pending name.
    EXPECT_EQ(manager_->GetCurrentCursorName(), "CursorGears");
    EXPECT_EQ(CurrentName(), "CursorDefault");
    manager_->Update(0.0f);
    EXPECT_EQ(CurrentName(), "CursorGears");
    // Once the change is applied, the pending name reads empty again.
    EXPECT_EQ(manager_->GetCurrentCursorName(), "");

    // A later request replaces the pending one, delay and all.
    manager_->SetCustomCursor("CursorHand", 10.0f);
    manager_->SetCustomCursor("CursorDialog", 0.1f);
    // Dialog's 0.1 s replaces Hand's 10 s. The first 0.05 leaves it waiting and the second applies
    // it.
    manager_->Update(0.05f);
    EXPECT_EQ(CurrentName(), "CursorGears");
    manager_->Update(0.05f);
    EXPECT_EQ(CurrentName(), "CursorDialog");
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(CursorManager, TheCurrentCursorIsNotRestartedAndAnUnknownOneIsReported)
{
    Register();
    CAnimation* main = manager_->GetCursor("CursorDefault")->GetCustomCursorAnim();
    main->SetFrame(1);
    pointer_.journal.clear();
    manager_->SetCustomCursorImmediately("CursorDefault");
    // Setting the current cursor again keeps its frame and makes no platform calls.
    EXPECT_EQ(main->GetFrame(), 1);
    EXPECT_TRUE(pointer_.journal.empty());

    // An unknown name is a warning, once per name however often it is asked for, at once or
    // later; the cursor stays.
    for (int i = 0; i < 3; ++i) {
        manager_->SetCustomCursorImmediately("CursorNowhere");
        manager_->SetCustomCursor("CursorElsewhere");
        manager_->SetCustomCursor("CursorElsewhere", 0.5f);
        manager_->Update(0.1f);
    }
    const std::string text = log_.Text();
    size_t warnings = 0;
    for (size_t at = text.find("Warning: "); at != std::string::npos; at = text.find("Warning: ", at + 1))
        ++warnings;
    // Three rounds ask for CursorNowhere three times and CursorElsewhere six times, at once and
    // delayed, yet each name is warned about once.
    EXPECT_EQ(warnings, 2u) << text;
    EXPECT_TRUE(log_.Contains("CursorNowhere - this cursor hasn't been registered; the cursor stays as it is."));
    EXPECT_TRUE(log_.Contains("CursorElsewhere - this cursor hasn't been registered;"));
    EXPECT_EQ(CurrentName(), "CursorDefault");
    EXPECT_EQ(manager_->GetCurrentCursorName(), "");

    // A change restarts the new cursor's animation and shows its image at once.
    CAnimation* hand = manager_->GetCursor("CursorHand")->GetCustomCursorAnim();
    hand->SetFrame(1);
    pointer_.journal.clear();
    manager_->SetCustomCursorImmediately("CursorHand");
    EXPECT_EQ(hand->GetFrame(), 0);
    EXPECT_TRUE(hand->IsPlaying());
    // In the mode the manager starts in, the image written is 32512, not CursorHand's own 32649,
    // followed by a refresh.
    EXPECT_THAT(pointer_.journal, ElementsAre("image 32512", "refresh"));
}

TEST_F(CursorManager, TheFourModesSetTheSystemPointer)
{
    Register();
    manager_->SetCustomCursorImmediately("CursorGlass");
    struct SCase {
        int mode;
        bool hiddenBefore;
        bool hidden;
        int image;
        std::vector<std::string> journal;
    };
    // Rows run in order on one manager. Before each, the pointer is set hidden or shown with image
    // 4242, so a row's journal shows only what that mode changes. Hidden from shown hides and
    // clears the image; from hidden it only refreshes. Custom hides without touching the image.
    // System shows CursorGlass's 107 and system-arrow shows 32512. Show or hide is written only
    // when the state changes, and every row ends with a refresh.
    const SCase cases[] = {
        {kCursorModeHidden, false, true, 0, {"hide", "image none", "refresh"}},
        {kCursorModeHidden, true, true, 4242, {"refresh"}},
        {kCursorModeCustom, false, true, 4242, {"hide", "refresh"}},
        {kCursorModeCustom, true, true, 4242, {"refresh"}},
        {kCursorModeSystem, true, false, 107, {"show", "image 107", "refresh"}},
        {kCursorModeSystem, false, false, 107, {"image 107", "refresh"}},
        {kCursorModeSystemArrow, true, false, 32512, {"show", "image 32512", "refresh"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.hiddenBefore ? " from hidden" : " from shown"));
        pointer_.hidden = c.hiddenBefore;
        pointer_.image = 4242;
        pointer_.journal.clear();
        manager_->SetCursorMode(c.mode);
        EXPECT_EQ(manager_->GetCursorMode(), c.mode);
        EXPECT_EQ(manager_->GetCursorModeRaw(), c.mode);
        EXPECT_EQ(pointer_.hidden, c.hidden);
        EXPECT_EQ(pointer_.image, c.image);
        EXPECT_EQ(pointer_.journal, c.journal);
    }
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(CursorManager, AnUnsupportedModeIsReportedAndLeavesThePointerAlone)
{
    Register();
    manager_->SetCursorMode(7);
    EXPECT_TRUE(log_.Contains("7 - unsupported cursor mode."));
    // The raw mode keeps the unsupported 7 even though the pointer is left alone.
    EXPECT_EQ(manager_->GetCursorModeRaw(), 7);
    EXPECT_TRUE(pointer_.journal.empty());
    // Drawing in it is reported too, and draws nothing.
    manager_->RenderCurrentCursor(5, 5);
    // Two error lines: one for setting the mode and one for drawing in it.
    EXPECT_EQ(ErrorLineCount(log_.Text()), 2u);
}

TEST_F(CursorManager, LeavingTheWindowHidesThePointerUntilTheMouseReturns)
{
    Register();
    manager_->SetCursorMode(kCursorModeSystem);
    pointer_.mouseOver = false;
    pointer_.windowed = false;
    pointer_.journal.clear();
    manager_->Update(0.1f);
    // With the mouse away and the window not windowed, the effective mode drops to hidden while
    // the requested mode stays system.
    EXPECT_EQ(manager_->GetCursorModeRaw(), kCursorModeHidden);
    EXPECT_EQ(manager_->GetCursorMode(), kCursorModeSystem);
    EXPECT_THAT(pointer_.journal, ElementsAre("hide", "image none", "refresh"));

    // In a window, a pointer outside the client area is the system's arrow in every frame.
    pointer_.windowed = true;
    pointer_.journal.clear();
    manager_->Update(0.1f);
    // Windowed, with the pointer outside the client area, every update writes show and the arrow
    // 32512 while the raw mode stays hidden.
    EXPECT_THAT(pointer_.journal, ElementsAre("show", "image 32512", "refresh"));
    EXPECT_EQ(manager_->GetCursorModeRaw(), kCursorModeHidden);
    pointer_.pointerInClientArea = true;
    pointer_.journal.clear();
    manager_->Update(0.1f);
    // Inside the client area, with the mouse still reported away, an update makes no platform
    // calls.
    EXPECT_TRUE(pointer_.journal.empty());

    pointer_.mouseOver = true;
    manager_->Update(0.1f);
    // With the mouse back, the raw mode returns to the requested system mode.
    EXPECT_EQ(manager_->GetCursorModeRaw(), kCursorModeSystem);
    EXPECT_EQ(manager_->GetCursorMode(), kCursorModeSystem);
    EXPECT_FALSE(pointer_.hidden);

    // Without tracking, leaving changes nothing.
    manager_->SetTrackMouseNotOverWindow(false);
    pointer_.mouseOver = false;
    pointer_.journal.clear();
    manager_->Update(0.1f);
    EXPECT_EQ(manager_->GetCursorModeRaw(), kCursorModeSystem);
    EXPECT_TRUE(pointer_.journal.empty());
}

TEST_F(CursorManager, InStreamingModeTheConfigurationChoosesBetweenCustomAndSystem)
{
    Register();
    struct SCase {
        bool force;
        int requested;
        int result;
    };
    // Forced streaming turns a system request into custom, and unforced streaming turns custom
    // into system. Hidden and system-arrow pass through either way.
    for (const SCase& c :
         {SCase{true, kCursorModeSystem, kCursorModeCustom}, SCase{true, kCursorModeCustom, kCursorModeCustom},
          SCase{false, kCursorModeCustom, kCursorModeSystem}, SCase{false, kCursorModeSystem, kCursorModeSystem},
          SCase{true, kCursorModeHidden, kCursorModeHidden},
          SCase{false, kCursorModeSystemArrow, kCursorModeSystemArrow}}) {
        manager_->SetStreamingMode(true, c.force);
        manager_->SetCursorMode(c.requested);
        EXPECT_EQ(manager_->GetCursorMode(), c.result) << c.force << " " << c.requested;
    }
    // With streaming off, the force flag has no effect.
    manager_->SetStreamingMode(false, true);
    manager_->SetCursorMode(kCursorModeSystem);
    EXPECT_EQ(manager_->GetCursorMode(), kCursorModeSystem);
}

TEST_F(CursorManager, AStartAnimationPlaysOnceThenTheMainOneTakesOverInTheNextFrame)
{
    Register();
    manager_->SetCustomCursorImmediately("CursorGlass");
    CCursor* glass = manager_->GetCurrentCursor();
    CAnimation* start = glass->GetStartCursorAnim();
    CAnimation* main = glass->GetCustomCursorAnim();
    main->SetMode(nreAnimation::ModeLoop);
    EXPECT_TRUE(start->IsPlaying());
    // Glass starts with its start animation; the main one waits.
    EXPECT_FALSE(main->IsPlaying());
    // Two frames at ten a second: the first update after Play does not advance.
    manager_->Update(0.1f);
    manager_->Update(0.1f);
    EXPECT_EQ(start->GetFrame(), 1);
    EXPECT_TRUE(start->IsPlaying());
    // The third update ends the two-frame start animation and starts the main one from frame 0 in
    // the same call.
    manager_->Update(0.1f);
    EXPECT_FALSE(start->IsPlaying());
    EXPECT_TRUE(main->IsPlaying());
    EXPECT_EQ(main->GetFrame(), 0);
    // The main animation loops by its own mode; the start one stays over.
    for (int frame = 0; frame < 5; ++frame)
        manager_->Update(0.1f);
    EXPECT_TRUE(main->IsPlaying());
    EXPECT_FALSE(start->IsPlaying());
}

TEST_F(CursorManager, ScriptsDriveTheManagerThroughItsGlobal)
{
    Register();
    RunScript(L_, R"(
        CursorManager:SetCustomCursor("CursorHand", 0.25)
        assert(CursorManager:GetCurrentCursorName() == "CursorDefault")
        CursorManager:SetCursorMode(3)
        assert(CursorManager:GetCursorMode() == 3 and CursorManager:GetCursorModeRaw() == 3)
        CursorManager:SetTrackMouseNotOverWindow(false)
    )");
    // 0.3 s covers the 0.25 s delay set from the script.
    manager_->Update(0.3f);
    EXPECT_EQ(CurrentName(), "CursorHand");
    RunScript(L_, R"(
        CursorManager:SetCustomCursor("CursorGears")
        assert(CursorManager:GetCurrentCursorName() == "CursorGears")
        CursorManager:SetCustomCursorImmediately("CursorDialog")
    )");
    EXPECT_EQ(CurrentName(), "CursorDialog");
    // Tracking was turned off from the script, so leaving keeps raw mode 3. The CursorGears
    // request, made before the immediate change to CursorDialog, is still pending; this update
    // applies it and it wins.
    pointer_.mouseOver = false;
    manager_->Update(0.1f);
    EXPECT_EQ(manager_->GetCursorModeRaw(), kCursorModeSystemArrow);
    EXPECT_EQ(CurrentName(), "CursorGears");
}

TEST_F(CursorManager, OneAnimationHandedOutForSeveralCursorsBecomesACopyForEach)
{
    Register(R"(
        local shared = CreateAnimationStr("pics/cursor.png", 0, 0, 4, 4, 2, 10)
        local Cursors = {}
        function Cursors:RegisterCursors() end
        function Cursors:CreateCursorAnimation(name) return shared end
        function Cursors:GetCursorAngle(name) return 0 end
        function Cursors:GetCursorScaleY(name) return 1 end
        function Cursors:GetCursorScaleX(name) return 1 end
        function Cursors:GetCursorDeltaY(name) return 0 end
        function Cursors:GetCursorDeltaX(name) return 0 end
        function Cursors:GetCursorColor(name) return "FFFFFFFF" end
        function Cursors:CreateStartCursorAnimation(name) if name == "CursorHand" then return shared end end
        for _, name in ipairs({"Angle", "ScaleY", "ScaleX", "DeltaY", "DeltaX"}) do
            Cursors["GetStartCursor" .. name] = function() return 1 end
        end
        function Cursors:GetStartCursorColor(name) return "FFFFFFFF" end
        function GetCursorManager() return Cursors end
    )");
    std::set<const CAnimation*> owned;
    for (std::string_view name : CCursorManager::GetCursorNames()) {
        const CCursor* cursor = manager_->GetCursor(std::string(name));
        EXPECT_TRUE(owned.insert(cursor->GetCustomCursorAnim()).second) << name;
        if (cursor->GetStartCursorAnim() != nullptr) {
            EXPECT_TRUE(owned.insert(cursor->GetStartCursorAnim()).second) << name;
        }
    }
    // 21 = 20 main animations + CursorHand's start animation, all distinct although the script
    // returned the same object every time.
    EXPECT_EQ(owned.size(), 21u);
}

// The script's cursor definitions keep every picture they hand out in "handed", and another engine
// object ("Take") may own one picture already.
constexpr const char* kKeepingCursorScript = R"(
    handed = {}
    local Cursors = {}
    function Cursors:RegisterCursors() end
    function Cursors:CreateCursorAnimation(name)
        if name == "CursorHand" and takenElsewhere then return takenElsewhere end
        local picture = CreateAnimationStr("pics/cursor.png", 0, 0, 4, 4, 2, 10)
        handed[name] = picture
        return picture
    end
    for _, name in ipairs({"Angle", "ScaleY", "ScaleX", "DeltaY", "DeltaX"}) do
        Cursors["GetCursor" .. name] = function() return 1 end
    end
    function Cursors:GetCursorColor(name) return "FFFFFFFF" end
    function Cursors:CreateStartCursorAnimation(name) return nil end
    function GetCursorManager() return Cursors end
)";

class CursorPictureOwnership : public CursorManager {
protected:
    CursorPictureOwnership()
    {
        // Registers a Lua function Take that adopts its first argument, so a picture given to it
        // is owned by taken_.
        Lua::Function(
            L_, "Take", [this](CAnimation* picture) { taken_.emplace_back(picture); }, Lua::Adopt<1>());
    }
    // The manager goes first because taken_ belongs to this derived class and would otherwise be
    // destroyed before the base class's manager_.
    ~CursorPictureOwnership() override
    {
        manager_.reset();
        taken_.clear();
    }

    std::vector<std::unique_ptr<CAnimation>> taken_;
};

// The cursor manager owns the pictures the script hands it, under the rule of every taker: the
// script can neither delete one nor hand it to another owner, and the cursors go on using them.
TEST_F(CursorPictureOwnership, ACursorsPictureIsRefusedToDeletionAndToEveryOtherTaker)
{
    Register(kKeepingCursorScript);
    struct SCase {
        const char* code;
    };
    const SCase cases[] = {{"DeleteAnimation(handed.CursorDefault)"},
                           {"Take(handed.CursorDefault)"},
                           {"DeleteAnimation(handed.CursorGlass)"},
                           {"Take(handed.CursorGlass)"}};
    // Each attempt runs under pcall, so the refusal comes back as false and a message instead of
    // stopping the script.
    for (const SCase& c : cases) {
        RunScript(L_, std::string("ok, message = pcall(function() ") + c.code + " end)");
        EXPECT_EQ(GlobalText(L_, "ok"), "false") << c.code;
        EXPECT_THAT(GlobalText(L_, "message"), testing::HasSubstr("belongs to CCursorManager")) << c.code;
    }
    EXPECT_TRUE(taken_.empty());
    manager_->SetCustomCursorImmediately("CursorGlass");
    for (int frame = 0; frame < 3; ++frame)
        manager_->Update(0.1f);
    // CursorGlass still draws with the very object the script handed out, not a copy.
    EXPECT_EQ(manager_->GetCursor("CursorGlass")->GetCustomCursorAnim(),
              Lua::Global(L_, "handed")["CursorGlass"].As<CAnimation*>());
}

// A picture that another engine object owns is not taken: an error line names the owner, the
// cursor goes without it, and the picture is freed once, by its owner.
TEST_F(CursorPictureOwnership, APictureAnotherOwnerHasIsRefusedAndTheCursorGoesWithoutIt)
{
    // Take owns this picture before registration, so for CursorHand the script hands the manager a
    // picture that already has an owner.
    RunScript(L_, R"(
        takenElsewhere = CreateAnimationStr("pics/cursor.png", 0, 0, 4, 4, 2, 10)
        Take(takenElsewhere))");
    Register(kKeepingCursorScript);
    EXPECT_EQ(manager_->GetCursor("CursorHand")->GetCustomCursorAnim(), nullptr);
    EXPECT_NE(manager_->GetCursor("CursorDefault")->GetCustomCursorAnim(), nullptr);
    EXPECT_THAT(log_.Text(), testing::HasSubstr("CursorHand - CreateCursorAnimation: this CAnimation belongs to "
                                                "Take already"));
    // Only the first owner holds the picture, and taken_ frees it when the fixture goes.
    ASSERT_EQ(taken_.size(), 1u);
}

TEST_F(CursorManager, RegisteringAgainReplacesEveryCursor)
{
    Register();
    manager_->SetCustomCursorImmediately("CursorHand");
    Register();
    EXPECT_EQ(CurrentName(), "CursorDefault");
    // Registering again destroys the old twenty cursors, so only the new set is live, and the
    // current cursor goes back to CursorDefault.
    EXPECT_EQ(CCursor::GetLiveCount(), 20u);
}

} // namespace
