#pragma once

#include <cstddef>
#include <vector>

namespace ZAV {

// The arithmetic of the task panel's two layouts, apart from the objects they place: which
// column each task text goes to and where, how far the texts shrink to fit, and how a row of
// pictures is scaled and spread. The panel supplies the script's answers and the measurements.

// What the text list asks while it lays out, in the order it asks. The panel answers from its
// script and measures task texts with text objects of its font.
class ITaskTextListSource {
public:
    virtual ~ITaskTextListSource() = default;

    virtual float GetStartX(unsigned tasks) = 0;
    virtual float GetStartY(unsigned tasks) = 0;
    virtual float GetStartXMin(unsigned tasks) = 0;
    virtual unsigned GetDefaultCols() = 0;
    virtual float GetCaptionsDY() = 0;
    virtual float GetWidth() = 0;
    virtual float GetMinColumnsDX() = 0;
    virtual float GetWidthMax() = 0;
    virtual float GetFontScaleStep() = 0;
    // The width of one task's text at the panel's current text scale.
    virtual float MeasureTask(std::size_t task) = 0;
    // The panel's text scale, which the fitting lowers step by step.
    virtual float GetTextScale() = 0;
    virtual void SetTextScale(float scale) = 0;
    // Written once per layout, the first time the texts are scaled down.
    virtual void WarnAutoscale() = 0;
};

struct STaskTextPlace {
    std::size_t task = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct STaskTextListLayout {
    // Column by column, the widest texts first; each text is centred on its place.
    std::vector<STaskTextPlace> places;
    unsigned cols = 0;
    unsigned rows = 0;
};

constexpr unsigned kAllTasksModeCols = 4;
// A list of more rows than this grows upwards in the all-tasks mode.
constexpr unsigned kAllTasksModeRowsDown = 3;
// The column gap is halved while it is above this and the list is too wide.
constexpr float kMinColumnsGap = 5.0f;

// Lays out `tasks` texts in columns; nothing for 0 tasks. The fitting loop ends when the texts
// fit, when they cannot shrink further (no usable scale step, or a step that would bring the
// scale to 0), or in the all-tasks mode; a column count of 0 counts as 1.
STaskTextListLayout LayOutTaskTextList(ITaskTextListSource& source, std::size_t tasks, bool allTasksMode);

// The free width shared out among the columns: evenly, but no column less than its own width
// plus the gap; later columns get what is left.
std::vector<float> ShareColumnSlots(const std::vector<float>& columnWidths, float width, float gap);

struct STaskImageRow {
    float scale = 1.0f;
    float spacing = 0.0f;
    // The left edge of the first picture.
    float startX = 0.0f;
};

// A row `total` wide of `count` pictures centred on centreX: scaled down as a whole to
// widthMax when wider, otherwise spread with equal gaps of at most kMaxImageSpacing.
STaskImageRow LayOutTaskImageRow(float total, std::size_t count, float widthMax, float centreX);
constexpr float kMaxImageSpacing = 20.0f;

} // namespace ZAV
