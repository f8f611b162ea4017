/*
 * Places task texts in columns and pictures in a row, using measurements that a source supplies.
 * LayOutTaskTextList measures with MeasureColumns and checks the fit with TotalWidth. When the
 * texts do not fit, it widens the area, halves the gap and lowers the source's text scale before
 * measuring again. ShareColumnSlots then turns the final column widths into the x steps between
 * columns. The only state changed is the source's text scale, through SetTextScale.
 */
#include "Engine/Screens/TaskListLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ZAV {

namespace {

constexpr float kGapHalving = 0.5f;

struct SColumns {
    std::vector<std::size_t> order; // widest first; equal widths keep the task order
    std::vector<float> widths;      // one per column, the width of its first (widest) text
};

// Measures every task once at the current scale; since the order is widest first, the first task
// of each column (index c*rows in the order) is its widest, and a column with no tasks stays 0
// wide.
SColumns MeasureColumns(ITaskTextListSource& source, std::size_t tasks, unsigned cols, unsigned rows)
{
    std::vector<float> widths(tasks);
    for (std::size_t task = 0; task < tasks; ++task)
        widths[task] = source.MeasureTask(task);
    SColumns columns;
    columns.order.resize(tasks);
    std::iota(columns.order.begin(), columns.order.end(), std::size_t{0});
    std::stable_sort(columns.order.begin(), columns.order.end(),
                     [&widths](std::size_t a, std::size_t b) { return widths[a] > widths[b]; });
    columns.widths.assign(cols, 0.0f);
    for (unsigned c = 0; c < cols; ++c) {
        const std::size_t first = static_cast<std::size_t>(c) * rows;
        if (first < tasks)
            columns.widths[c] = widths[columns.order[first]];
    }
    return columns;
}

float TotalWidth(const std::vector<float>& columnWidths, float gap)
{
    const float texts = std::accumulate(columnWidths.begin(), columnWidths.end(), 0.0f);
    // Gaps sit only between columns: widths {100, 60} with gap 10 give 170.
    return texts + static_cast<float>(columnWidths.size() - 1) * gap;
}

} // namespace

STaskTextListLayout LayOutTaskTextList(ITaskTextListSource& source, std::size_t tasks, bool allTasksMode)
{
    STaskTextListLayout layout;
    if (tasks == 0)
        return layout;
    const auto n = static_cast<unsigned>(tasks);

    float startX = source.GetStartX(n);
    float startY = source.GetStartY(n);
    unsigned cols = source.GetDefaultCols();
    if (allTasksMode) {
        startX = source.GetStartXMin(n);
        cols = kAllTasksModeCols;
    }
    // No columns would leave the row count undefined.
    cols = std::max(cols, 1u);
    // For example, 14 tasks in 4 columns give 4 rows; in the all-tasks mode that is one row over
    // the limit, so the list starts one dy higher.
    const auto rows = static_cast<unsigned>(std::ceil(static_cast<float>(n) / static_cast<float>(cols)));
    const float dy = source.GetCaptionsDY();
    if (allTasksMode && rows > kAllTasksModeRowsDown)
        startY -= static_cast<float>(rows - kAllTasksModeRowsDown) * dy;

    bool warned = false;
    float width = 0.0f;
    float gap = 0.0f;
    SColumns columns;
    // Each pass measures again, because SetTextScale at the end of the previous pass changed the
    // widths.
    for (;;) {
        width = source.GetWidth();
        gap = source.GetMinColumnsDX();
        columns = MeasureColumns(source, tasks, cols, rows);
        float total = TotalWidth(columns.widths, gap);
        if (total <= width)
            break;
        startX = source.GetStartXMin(n);
        width = source.GetWidthMax();
        // A gap of 12 becomes 6, then 3, and stops there since 3 is not above 5.
        while (gap > kMinColumnsGap && total > width) {
            gap *= kGapHalving;
            total = TotalWidth(columns.widths, gap);
        }
        if (total <= width || allTasksMode)
            break;
        // A step that is not positive, or too small to lower the scale at all, would never end
        // the loop; one that would bring the scale to 0 leaves the list too wide.
        const float step = source.GetFontScaleStep();
        const float scale = source.GetTextScale();
        const float next = scale - step;
        if (!(step > 0.0f) || !(next > 0.0f) || !(next < scale))
            break;
        source.SetTextScale(next);
        if (!warned) {
            source.WarnAutoscale();
            warned = true;
        }
    }

    const std::vector<float> slots = ShareColumnSlots(columns.widths, width, gap);
    layout.cols = cols;
    layout.rows = rows;
    layout.places.reserve(tasks);
    float x = startX;
    float y = startY;
    unsigned row = 0;
    unsigned column = 0;
    // Tasks fill a column top to bottom; after its last row, x moves by that column's slot, so the
    // last column's slot is never used.
    for (std::size_t task : columns.order) {
        layout.places.push_back({task, x, y});
        y += dy;
        if (++row == rows) {
            ++column;
            if (column < cols)
                x += slots[column - 1];
            y = startY;
            row = 0;
        }
    }
    return layout;
}

std::vector<float> ShareColumnSlots(const std::vector<float>& columnWidths, float width, float gap)
{
    std::vector<float> slots;
    slots.reserve(columnWidths.size());
    float remaining = width;
    const std::size_t cols = columnWidths.size();
    for (std::size_t c = 0; c < cols; ++c) {
        // Widths {200, 40}, width 300, gap 10: the first column would get 150 but needs 210,
        // leaving 90 for the second, which keeps it.
        float slot = remaining / static_cast<float>(cols - c);
        if (columnWidths[c] > slot - gap)
            slot = columnWidths[c] + gap;
        remaining -= slot;
        slots.push_back(slot);
    }
    return slots;
}

STaskImageRow LayOutTaskImageRow(float total, std::size_t count, float widthMax, float centreX)
{
    STaskImageRow row;
    if (total > widthMax && total > 0.0f) {
        row.scale = widthMax / total;
    } else if (count >= 2) {
        row.spacing = std::clamp((widthMax - total) / static_cast<float>(count - 1), 0.0f, kMaxImageSpacing);
    }
    const float gaps = count > 0 ? static_cast<float>(count - 1) : 0.0f;
    // Total 100, count 3, widthMax 200, centre 400: spacing 50 clamps to 20, and startX is 400 -
    // 50 - 20 = 330; a scaled-down row keeps spacing 0.
    row.startX = centreX - row.scale * total * 0.5f - gaps * row.spacing * 0.5f;
    return row;
}

} // namespace ZAV
