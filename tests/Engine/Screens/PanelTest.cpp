/*
 * Checks how a room's panel lays out and updates its list of hidden-object tasks. It covers text
 * entries in columns, a shared font scale that shrinks to fit, a centred row of task pictures, the
 * fallback when no font loads, and the colours and strike events that follow finds. Each test
 * first sets Lua globals through the rig, such as tasks and panel config, then calls Load, which
 * loads the room and returns its panel. Representations are looked up by task name in the panel's
 * map, and each holds an optional text and an optional image.
 */
#include "SceneTestRig.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/Panel.h"
#include "Engine/Screens/SceneScreen.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "support/LogLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ZAV::Test {
namespace {

using testing::ElementsAre;

// The room's panel with the box font (10 per character, 5 per space at scale 1).
class PanelTest : public testing::Test {
protected:
    // Every test starts from this room: one key object and display strings for three task names;
    // ten default tasks keep every task of these tests active rather than reserved.
    PanelTest()
    {
        rig_.strings.SetString("BOOK", "Book");
        rig_.strings.SetString("FEATHER", "Feather");
        rig_.strings.SetString("LANTERN", "Lantern");
        // The key's left half is opaque, so clicks at x 170, 30 left of its x of 200, hit it.
        rig_.WriteHalfPicture("key.png", 100, 100, 0xFFC08040u);
        rig_.Run(
            "DefaultHoTasksNumber = 10 RoomObjects = {{name = 'key', picture = 'key.png', x = 200, y = 200}}");
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
    // returning void.
    CPanel& Load()
    {
        scene_ = rig_.LoadRoom();
        EXPECT_NE(scene_, nullptr);
        EXPECT_NE(scene_->GetPanel(), nullptr);
        return *scene_->GetPanel();
    }

    // A comparable, printable point so that failed place checks show both coordinates.
    struct SPlace {
        float x;
        float y;
        friend bool operator==(const SPlace&, const SPlace&) = default;
        friend std::ostream& operator<<(std::ostream& out, const SPlace& place)
        {
            return out << "(" << place.x << ", " << place.y << ")";
        }
    };

    // A missing object maps to (-1, -1), a place no representation has, so a null shows up as a
    // mismatch rather than a call on null.
    static SPlace PlaceOf(const CObject* object)
    {
        return object ? SPlace{object->GetX(), object->GetY()} : SPlace{-1, -1};
    }

    CSceneRig rig_;
    // Set by Load; the picture and font tests destroy the room through it between cases.
    CSceneScreen* scene_ = nullptr;
};

TEST_F(PanelTest, TextTasksFillColumnsWidestFirst)
{
    rig_.Run(R"(RoomTasks = {
        {name = "KEYS", objects = {"key"}}, {name = "CANDLES", objects = {"c1", "c2", "c3"}},
        {name = "FEATHER", objects = {"f"}}, {name = "LANTERN", objects = {"l"}}, {name = "RING", objects = {"r"}}})");
    CPanel& panel = Load();
    ASSERT_EQ(panel.GetHoType(), CPanel::kHoTypeText);
    // "Candles 0/3" is the widest; the three of 70 keep their task order; the list is 600 wide in
    // three columns of 200, two rows 25 apart.
    const std::map<std::string, SPlace> expected = {{"CANDLES", {300, 700}},
                                                    {"FEATHER", {300, 725}},
                                                    {"LANTERN", {500, 700}},
                                                    {"KEYS", {500, 725}},
                                                    {"RING", {700, 700}}};
    // Every task gets an entry; in text mode only the text is set and the image stays empty.
    // Filling goes down a column before the next: CANDLES tops column one at x 300, the next task
    // sits 25 below, and the third tops column two at x 500.
    const auto& map = panel.GetHoTaskRepresentations();
    ASSERT_EQ(map.size(), expected.size());
    for (const auto& [task, place] : expected) {
        const CTextObject* text = map.at(task).text.Get();
        ASSERT_NE(text, nullptr) << task;
        EXPECT_EQ(PlaceOf(text), place) << task;
        EXPECT_EQ(text->GetName(), task);
        // Text sits at Z 1, while picture counters in the image test sit at Z 2.
        EXPECT_EQ(text->GetZ(), 1.0f);
        EXPECT_EQ(text->GetTextAlignment(), ALIGN_CENTER | ALIGN_MIDDLE);
        EXPECT_EQ(text->GetColor(), 0xFF00FF00u) << task;
        EXPECT_FALSE(text->IsHidden());
        EXPECT_EQ(map.at(task).image.Get(), nullptr);
    }
    EXPECT_EQ(map.at("CANDLES").text.Get()->GetText(), "Candles 0/3");
    EXPECT_FLOAT_EQ(panel.GetDefaultTextFontScale(), 1.0f);
    EXPECT_FALSE(rig_.log.Contains("HO task texts exceed maximum width"));

    // Hiding and showing the list flips every text's hidden flag, checked here on the last entry.
    panel.SetHoTaskListVisible(false);
    EXPECT_TRUE(map.at("RING").text.Get()->IsHidden());
    panel.SetHoTaskListVisible(true);
    EXPECT_FALSE(map.at("RING").text.Get()->IsHidden());
    // The position asked for is the text's centre, the same as LANTERN's place in the table.
    const nreVector position = panel.GetHoTaskRepresentationPos("LANTERN");
    EXPECT_FLOAT_EQ(position.x, 500.0f);
    EXPECT_FLOAT_EQ(position.y, 700.0f);
}

TEST_F(PanelTest, ALongNameShrinksAllTextsWithOneWarning)
{
    // The scale steps down by 0.1 from 1 until the widest text fits widthMax: 235 × 0.9 = 211.5 is
    // over 200, while 235 × 0.8 = 188 fits. Every text then takes that one scale.
    rig_.Run(R"(PanelConfig = {cols = 1, width = 100, widthMax = 200, step = 0.1}
        RoomTasks = {{name = "LONG", objects = {"key"}}, {name = "BOOK", objects = {"b"}}})");
    CPanel& panel = Load();
    // "A very long name of a task" is 235 wide: 0.9 leaves it too wide, 0.8 fits.
    EXPECT_NEAR(panel.GetDefaultTextFontScale(), 0.8f, 1e-5f);
    const auto& map = panel.GetHoTaskRepresentations();
    const CTextObject* longText = map.at("LONG").text.Get();
    ASSERT_NE(longText, nullptr);
    EXPECT_NEAR(longText->GetScale(), 0.8f, 1e-5f);
    EXPECT_NEAR(map.at("BOOK").text.Get()->GetScale(), 0.8f, 1e-5f);
    EXPECT_EQ(PlaceOf(longText), (SPlace{200, 700}));
    EXPECT_EQ(PlaceOf(map.at("BOOK").text.Get()), (SPlace{200, 725}));
    const std::string log = rig_.log.Text();
    const std::string warning = "Warning: HO task texts exceed maximum width.";
    // Searching again from one past the first hit proves the warning is logged only once, though
    // both texts were shrunk.
    const std::size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos);
}

TEST_F(PanelTest, PicturesFormARowCentredAndSpreadOrScaledDown)
{
    struct SCase {
        const char* config;
        const char* candles; // objects of the CANDLES task
        float candlesX, counterX, keysX, ringX, scale;
    };
    const SCase cases[] = {
        // 300 wide in 400: gaps of 20 (not 50), the row 340 wide around 683.
        {"{type = 1, imageWidthMax = 400}", "{'c1'}", 563, -1, 683, 803, 1.0f},
        // 300 wide in 150: half the size, no gaps.
        {"{type = 1, imageWidthMax = 150}", "{'c1'}", 633, -1, 683, 733, 1.0f * 0.5f},
        // The counter "x3" (20) and 10 to the next picture make the row 330 wide.
        {"{type = 1, imageWidthMax = 400}", "{'c1', 'c2', 'c3'}", 548, 608, 698, 818, 1.0f},
    };
    // Each case reloads the room with its own panel config. The pictures are 100 × 40, so at scale
    // 1 their centres step by 100 plus the gap: 563, 683 and 803 are 120 apart in the first case,
    // and at scale 0.5 they are 50 apart in the second.
    for (const SCase& c : cases) {
        rig_.WriteSolidPicture("candles.png", 100, 40, 0xFF808080u);
        rig_.WriteSolidPicture("keys.png", 100, 40, 0xFF808080u);
        rig_.WriteSolidPicture("ring.png", 100, 40, 0xFF808080u);
        rig_.Run(std::string("PanelConfig = ") + c.config +
                 " RoomTasks = {"
                 "{name = 'RING', image = 'ring.png', objects = {'r'}},"
                 "{name = 'KEYS', image = 'keys.png', objects = {'key'}},"
                 "{name = 'CANDLES', image = 'candles.png', objects = " +
                 c.candles + "}}");
        CPanel& panel = Load();
        ASSERT_EQ(panel.GetHoType(), CPanel::kHoTypeImage);
        const auto& map = panel.GetHoTaskRepresentations();
        ASSERT_EQ(map.size(), 3u) << c.config;
        EXPECT_FLOAT_EQ(map.at("CANDLES").image.Get()->GetX(), c.candlesX) << c.config;
        EXPECT_FLOAT_EQ(map.at("KEYS").image.Get()->GetX(), c.keysX) << c.config;
        EXPECT_FLOAT_EQ(map.at("RING").image.Get()->GetX(), c.ringX) << c.config;
        EXPECT_FLOAT_EQ(map.at("RING").image.Get()->GetY(), 720.0f);
        EXPECT_FLOAT_EQ(map.at("RING").image.Get()->GetScaleX(), c.scale) << c.config;
        const CTextObject* counter = map.at("CANDLES").text.Get();
        // A negative counterX marks the cases with a single candle object, where no counter text
        // is made.
        if (c.counterX < 0) {
            EXPECT_EQ(counter, nullptr);
        } else {
            ASSERT_NE(counter, nullptr);
            EXPECT_EQ(counter->GetText(), "x3");
            EXPECT_FLOAT_EQ(counter->GetX(), c.counterX);
            // The counter is drawn at Z 2, above the pictures.
            EXPECT_EQ(counter->GetZ(), 2.0f);
        }
        // The pictures show the task, they are not there to be clicked.
        const CGameObject* keys = map.at("KEYS").image.Get();
        EXPECT_TRUE(keys->IsHitTestIgnored());
        EXPECT_EQ(keys->GetAnimation()->GetColor(0), 0xFFFFFFFFu);
        // The picture object is registered in the panel under its task's name.
        EXPECT_EQ(panel.GetObject("KEYS"), keys);
        // Destroying the scene and running two frames lets it go before the next case loads a new
        // room into scene_.
        scene_->DestroySelf();
        rig_.Frame();
        rig_.Frame();
    }
}

TEST_F(PanelTest, WithoutAUsableFontNoTextListIsMadeAndUpdatesReportTheMissingTask)
{
    // Both a font file that does not exist and an empty font name must leave the panel without a
    // text list.
    for (const char* font : {"missing.fnt", ""}) {
        // The room leaves out what the player found before.
        rig_.Run("GM:GetCurrPlayerGameState():Clear('')");
        rig_.Run(std::string("PanelConfig = {font = '") + font +
                 "'} RoomTasks = {{name = 'KEYS', objects = {'key'}}}");
        CPanel& panel = Load();
        EXPECT_TRUE(panel.GetHoTaskRepresentations().empty()) << font;
        EXPECT_TRUE(rig_.log.Contains("HO task list has no usable font")) << font;
        // Clicking the key's opaque half still finds it and finishes the find; only the panel's
        // strike is missing, and it is logged as a task not in its container.
        rig_.Click(170, 200);
        rig_.Frames(1.0f);
        EXPECT_THAT(rig_.TakeEvents({"found:", "finished:", "strike:"}), ElementsAre("found:key", "finished:key"));
        EXPECT_TRUE(rig_.log.Contains("KEYS - ho task doesn't find in container.")) << font;
        scene_->DestroySelf();
        rig_.Frame();
        rig_.Frame();
    }
}

TEST_F(PanelTest, ActionStateColoursTheTaskWhileObjectsRemain)
{
    rig_.Run("RoomTasks = {{name = 'KEYS', objects = {'key'}}}");
    CPanel& panel = Load();
    CTextObject* text = panel.GetHoTaskRepresentations().at("KEYS").text.Get();
    ASSERT_NE(text, nullptr);
    // Putting the task's object in action state recolours its text red at once, in both the stored
    // and the current colour.
    scene_->SetHoTaskObjectActionState(scene_->GetObject("key"), true);
    EXPECT_EQ(text->GetColor(), 0xFFFF0000u);
    EXPECT_EQ(text->GetCurrentColor(), 0xFFFF0000u);
    rig_.Click(170, 200);
    rig_.Frames(1.0f);
    // Once the key is found the task has no objects left, so its text returns to green with a
    // strike that is not immediate (false).
    EXPECT_EQ(text->GetColor(), 0xFF00FF00u);
    EXPECT_THAT(rig_.TakeEvents({"strike:"}), ElementsAre("strike:KEYS:false"));
}

TEST_F(PanelTest, AnImageTaskWhoseTotalIsRaisedAfterTheFillHasNoCounterToRefresh)
{
    rig_.WriteSolidPicture("keys.png", 100, 40, 0xFF808080u);
    rig_.Run("PanelConfig = {type = 1} RoomTasks = {{name = 'KEYS', image = 'keys.png', objects = {'key'}}}");
    CPanel& panel = Load();
    ASSERT_EQ(panel.GetHoTaskRepresentations().at("KEYS").text.Get(), nullptr);
    // Raising the total after the panel was filled leaves KEYS with no counter text. The
    // action-state tint still reaches its picture, and the strike runs without logging an error.
    scene_->GetHoTaskByObjectName("key")->SetHoTaskMaxObjectsNumber(3);
    scene_->SetHoTaskObjectActionState(scene_->GetObject("key"), true);
    const CGameObject* image = panel.GetHoTaskRepresentations().at("KEYS").image.Get();
    EXPECT_EQ(image->GetAnimation()->GetColor(0), 0xFFFF8080u);
    rig_.Click(170, 200);
    rig_.Frames(1.0f);
    EXPECT_THAT(rig_.TakeEvents({"strikeImage:"}), ElementsAre("strikeImage:KEYS:false:false"));
    EXPECT_EQ(ErrorLineCount(rig_.log.Text()), 0u);
}

TEST_F(PanelTest, AFinishedTaskIsStruckOutAtOnceWhenTheListIsFilled)
{
    // KEYS starts with no objects, so filling the panel strikes it immediately (true), before the
    // room's loaded event.
    rig_.Run("RoomTasks = {{name = 'KEYS', objects = {}}, {name = 'BOOK', objects = {'b'}}}");
    Load();
    EXPECT_THAT(rig_.TakeEvents({"strike:", "loaded:"}), ElementsAre("strike:KEYS:true", "loaded:Room"));
}

TEST_F(PanelTest, AskingThePlaceOfAnUnknownTaskReportsAndAnswersTheOrigin)
{
    rig_.Run("RoomTasks = {{name = 'KEYS', objects = {'key'}}}");
    CPanel& panel = Load();
    // An unknown name logs the container assertion and yields the origin.
    const nreVector position = panel.GetHoTaskRepresentationPos("NOTHING");
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_TRUE(rig_.log.Contains("Assertion failed: (is_in_map_container(hoTaskRepresentationMap_, name))"));
}

} // namespace
} // namespace ZAV::Test
