/*
 * Exercises LayOutTaskTextList, ShareColumnSlots and LayOutTaskImageRow against a scripted panel
 * source that records each setting it is asked for. The layout orders task texts widest first and
 * fills the grid column by column from the panel's start point. It shares the panel width among
 * the columns. When the columns do not fit, it first moves the list left to the minimum start,
 * then halves the column gap down to five, then shrinks the text scale step by step with one
 * warning. The recorded call list pins which settings each path reads.
 */
#include "Engine/Screens/TaskListLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace ZAV;

// A panel script with fixed answers; task texts are as wide as their base width times the
// current text scale. Every question is recorded in order.
class CFakeTextListSource : public ITaskTextListSource {
public:
    // Each getter answers its field and appends its name to calls, so tests can check both the
    // order and the number of questions.
    float GetStartX(unsigned) override { return Ask("StartX", startX); }
    float GetStartY(unsigned) override { return Ask("StartY", startY); }
    float GetStartXMin(unsigned) override { return Ask("StartXMin", startXMin); }
    unsigned GetDefaultCols() override
    {
        calls.push_back("DefaultCols");
        return cols;
    }
    float GetCaptionsDY() override { return Ask("CaptionsDY", dy); }
    float GetWidth() override { return Ask("Width", width); }
    float GetMinColumnsDX() override { return Ask("MinColumnsDX", gap); }
    float GetWidthMax() override { return Ask("WidthMax", widthMax); }
    float GetFontScaleStep() override { return Ask("FontScaleStep", step); }
    // Scales the base width by the current scale, so a smaller scale set by the layout makes every
    // text narrower on the next pass; at throws for a task index past widths.
    float MeasureTask(std::size_t task) override
    {
        ++measures;
        return widths.at(task) * scale;
    }
    // Scale reads and writes are not recorded in calls, unlike the settings.
    float GetTextScale() override { return scale; }
    void SetTextScale(float value) override { scale = value; }
    void WarnAutoscale() override { ++warnings; }

    float Ask(const char* name, float value)
    {
        calls.push_back(name);
        return value;
    }
    int Count(const std::string& name) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    std::vector<float> widths;
    float startX = 300.0f;
    float startY = 600.0f;
    float startXMin = 200.0f;
    unsigned cols = 3;
    float dy = 30.0f;
    float width = 1000.0f;
    float gap = 20.0f;
    float widthMax = 1200.0f;
    // A step of zero leaves no usable step, so texts never shrink unless a test sets one.
    float step = 0.0f;
    float scale = 1.0f;
    int measures = 0;
    int warnings = 0;
    std::vector<std::string> calls;
};

std::vector<std::size_t> Order(const STaskTextListLayout& layout)
{
    std::vector<std::size_t> order;
    for (const STaskTextPlace& place : layout.places)
        order.push_back(place.task);
    return order;
}

TEST(TaskListLayoutTest, FiveTextsInThreeColumnsGoWidestFirstColumnByColumn)
{
    CFakeTextListSource source;
    // Sorted widest first: 120 (1), 120 (3), 80 (2), 50 (0), 30 (4). With 2 rows the first column
    // takes tasks 1 and 3, the second 2 and 0, and the third 4 alone, which gives column widths of
    // 120, 80 and 30.
    source.widths = {50.0f, 120.0f, 80.0f, 120.0f, 30.0f};
    const STaskTextListLayout layout = LayOutTaskTextList(source, 5, false);
    EXPECT_EQ(layout.cols, 3u);
    EXPECT_EQ(layout.rows, 2u);
    // Equal widths keep the task order.
    EXPECT_EQ(Order(layout), (std::vector<std::size_t>{1, 3, 2, 0, 4}));

    // Columns of 120, 80 and 30 in 1000 with a gap of 20: the first two get a third each, the
    // last what remains.
    const float slot = 1000.0f / 3.0f;
    // Rows step down from y 600 by the captions dy of 30; each column starts at x 300 plus the
    // slots before it.
    const std::vector<std::pair<float, float>> expected = {{300.0f, 600.0f},
                                                           {300.0f, 630.0f},
                                                           {300.0f + slot, 600.0f},
                                                           {300.0f + slot, 630.0f},
                                                           {300.0f + 2 * slot, 600.0f}};
    ASSERT_EQ(layout.places.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(layout.places[i].x, expected[i].first) << i;
        EXPECT_FLOAT_EQ(layout.places[i].y, expected[i].second) << i;
    }
    EXPECT_EQ(source.warnings, 0);
    // 120 + 80 + 30 plus two gaps of 20 is 270, well inside the width of 1000, so StartXMin,
    // WidthMax and FontScaleStep are never asked.
    EXPECT_EQ(source.Count("StartXMin"), 0);
    EXPECT_EQ(source.calls, (std::vector<std::string>{"StartX", "StartY", "DefaultCols", "CaptionsDY", "Width",
                                                      "MinColumnsDX"}));
}

TEST(TaskListLayoutTest, NoTasksAskNothing)
{
    CFakeTextListSource source;
    // An empty list returns before reading any setting.
    EXPECT_TRUE(LayOutTaskTextList(source, 0, false).places.empty());
    EXPECT_TRUE(source.calls.empty());
}

TEST(TaskListLayoutTest, TextsTooWideForTheWidthButNotTheMaximumMoveLeftWithoutShrinking)
{
    CFakeTextListSource source;
    // Three 400 texts plus two gaps of 20 need 1240. That is more than the width of 1000 but
    // within the maximum of 1300, so the list starts at StartXMin 200 and the scale step is never
    // asked, though one is set.
    source.widths = {400.0f, 400.0f, 400.0f};
    source.cols = 3;
    source.width = 1000.0f;
    source.widthMax = 1300.0f;
    source.step = 0.1f;
    const STaskTextListLayout layout = LayOutTaskTextList(source, 3, false);
    EXPECT_FLOAT_EQ(layout.places.front().x, 200.0f);
    EXPECT_FLOAT_EQ(source.scale, 1.0f);
    EXPECT_EQ(source.warnings, 0);
    EXPECT_EQ(source.Count("FontScaleStep"), 0);
}

TEST(TaskListLayoutTest, TheGapHalvesDownToFiveAndNoFurther)
{
    struct SCase {
        float widthMax;
        float gapUsed; // seen through the last column's place
    };
    // Columns of 100, 100 and 100 (300) with a gap of 40: 380, 340, 320, 310 wide.
    for (const SCase& c : {SCase{345.0f, 20.0f}, SCase{325.0f, 10.0f}, SCase{311.0f, 5.0f}, SCase{305.0f, 5.0f}}) {
        CFakeTextListSource source;
        source.widths = {100.0f, 100.0f, 100.0f};
        source.width = 100.0f;
        source.gap = 40.0f;
        source.widthMax = c.widthMax;
        const STaskTextListLayout layout = LayOutTaskTextList(source, 3, false);
        // Each column needs its own width plus the gap.
        EXPECT_FLOAT_EQ(layout.places[1].x - layout.places[0].x, 100.0f + c.gapUsed) << c.widthMax;
        EXPECT_FLOAT_EQ(layout.places[0].x, 200.0f);
    }
}

TEST(TaskListLayoutTest, TextsShrinkByTheScaleStepUntilTheyFitWithOneWarning)
{
    // At scale s the columns are 3 x 400 s wide with gaps of 5 (after halving): fits at 0.75,
    // so the first step that fits is 0.7.
    CFakeTextListSource source;
    source.widths = {400.0f, 400.0f, 400.0f};
    source.width = 100.0f;
    source.gap = 5.0f;
    // 910 is 3 x 300 plus two gaps of 5, so the texts fit once each is at most 300 wide, that is
    // at scale 0.75.
    source.widthMax = 3 * 300.0f + 10.0f;
    source.step = 0.1f;
    LayOutTaskTextList(source, 3, false);
    // Steps of 0.1 from 1.0 give 0.9, then 0.8 (960 + 10, too wide), then 0.7 (840 + 10, fits).
    EXPECT_NEAR(source.scale, 0.7f, 1e-5f);
    EXPECT_EQ(source.warnings, 1);
    // One pass per scale: 1.0, 0.9, 0.8, 0.7, each measuring every text and asking again.
    EXPECT_EQ(source.measures, 4 * 3);
    EXPECT_EQ(source.Count("Width"), 4);
    EXPECT_EQ(source.Count("MinColumnsDX"), 4);
}

TEST(TaskListLayoutTest, UnusableScaleStepsEndTheFittingLoop)
{
    struct SCase {
        const char* what;
        float step;
        float startScale;
    };
    // Texts of 4000 never fit, so each case reaches the scale step once. A step that is not
    // positive, is not a number, is too small to change a float scale of 1, or would take 0.5 down
    // to 0, and a scale that is not a number, all end the loop without a warning and still place
    // both texts.
    const SCase cases[] = {
        {"zero", 0.0f, 1.0f},
        {"negative", -0.1f, 1.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {"too small to change the scale", 1e-12f, 1.0f},
        {"down to zero", 0.5f, 0.5f},
        {"scale not a number", 0.1f, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const SCase& c : cases) {
        CFakeTextListSource source;
        source.widths = {4000.0f, 4000.0f};
        source.step = c.step;
        source.scale = c.startScale;
        const STaskTextListLayout layout = LayOutTaskTextList(source, 2, false);
        EXPECT_EQ(layout.places.size(), 2u) << c.what;
        EXPECT_EQ(source.warnings, 0) << c.what;
        EXPECT_EQ(source.Count("FontScaleStep"), 1) << c.what;
    }
}

TEST(TaskListLayoutTest, NoColumnsCountAsOne)
{
    CFakeTextListSource source;
    source.widths = {10.0f, 20.0f, 30.0f};
    // Zero default columns count as one, so every text sits at x 300 and the third row is at 600 +
    // 2 x 30.
    source.cols = 0;
    const STaskTextListLayout layout = LayOutTaskTextList(source, 3, false);
    EXPECT_EQ(layout.cols, 1u);
    EXPECT_EQ(layout.rows, 3u);
    for (const STaskTextPlace& place : layout.places)
        EXPECT_FLOAT_EQ(place.x, 300.0f);
    EXPECT_FLOAT_EQ(layout.places[2].y, 660.0f);
}

TEST(TaskListLayoutTest, AllTasksModeUsesFourColumnsGrowsUpwardsAndNeverShrinks)
{
    CFakeTextListSource source;
    // Fourteen texts in four columns need ceil(14 / 4) = 4 rows. The 2000-wide first text moves
    // the start left to 200 but, in this mode, never lowers the scale, even with a step set.
    source.widths.assign(14, 50.0f);
    source.widths[0] = 2000.0f;
    source.step = 0.1f;
    const STaskTextListLayout layout = LayOutTaskTextList(source, 14, true);
    EXPECT_EQ(layout.cols, 4u);
    EXPECT_EQ(layout.rows, 4u);
    EXPECT_FLOAT_EQ(layout.places.front().x, 200.0f);
    // The list grows upwards, so its first row starts one captions dy of 30 above StartY.
    EXPECT_FLOAT_EQ(layout.places.front().y, 600.0f - 30.0f);
    EXPECT_FLOAT_EQ(source.scale, 1.0f);
    EXPECT_EQ(source.Count("FontScaleStep"), 0);
    EXPECT_EQ(source.Count("DefaultCols"), 1);
}

TEST(TaskListLayoutTest, ColumnSlotsShareTheWidthButFitTheirTexts)
{
    // An even share of 600 is 200 per column. The first needs 300 + 20 = 320, so it gets that, and
    // the other two split the remaining 280 into 140 each.
    const std::vector<float> slots = ShareColumnSlots({300.0f, 50.0f, 50.0f}, 600.0f, 20.0f);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_FLOAT_EQ(slots[0], 320.0f);
    EXPECT_FLOAT_EQ(slots[1], 140.0f);
    EXPECT_FLOAT_EQ(slots[2], 140.0f);
}

TEST(TaskListLayoutTest, PictureRowsScaleDownOrSpreadWithGapsOfAtMostTwenty)
{
    struct SCase {
        float total;
        std::size_t count;
        float widthMax;
        float scale;
        float spacing;
        float startX; // centred on 683
    };
    // 300 in 400: the spacing of (400 - 300) / 2 = 50 is capped at 20, so the row is 340 wide and
    // starts 170 left of 683. 300 in 150: scale 0.5 and no spacing. 300 in 330: spacing (330 -
    // 300) / 2 = 15. A single picture gets no spacing, and an empty row starts at the centre.
    const SCase cases[] = {
        {300.0f, 3, 400.0f, 1.0f, 20.0f, 683.0f - 170.0f},
        {300.0f, 3, 150.0f, 0.5f, 0.0f, 683.0f - 75.0f},
        {300.0f, 3, 330.0f, 1.0f, 15.0f, 683.0f - 165.0f},
        {100.0f, 1, 400.0f, 1.0f, 0.0f, 683.0f - 50.0f},
        {0.0f, 0, 0.0f, 1.0f, 0.0f, 683.0f},
    };
    for (const SCase& c : cases) {
        const STaskImageRow row = LayOutTaskImageRow(c.total, c.count, c.widthMax, 683.0f);
        EXPECT_FLOAT_EQ(row.scale, c.scale) << c.total << " in " << c.widthMax;
        EXPECT_FLOAT_EQ(row.spacing, c.spacing) << c.total << " in " << c.widthMax;
        EXPECT_FLOAT_EQ(row.startX, c.startX) << c.total << " in " << c.widthMax;
    }
}

} // namespace
