/*
 * Builds the panel's two kinds of task list from the scene's active tasks. For a text list, a
 * CPanelTextListSource answers LayOutTaskTextList's questions by asking the panel's script and
 * measuring throwaway texts; each placed task then gets a managed text, which is recorded, styled,
 * positioned and struck out at once if nothing is left to find. For an image list, a first pass
 * makes a picture per task and, for tasks of several objects, a counter, and sums their widths.
 * LayOutTaskImageRow turns that sum into a scale, start and spacing. A second pass over the
 * recorded map then places everything left to right.
 */
#include "Engine/Animation/AnimationFactory.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/Panel.h"
#include "Engine/Screens/SceneScreen.h"
#include "Engine/Screens/SceneServices.h"
#include "Engine/Screens/ScreenScriptCalls.h"
#include "Engine/Screens/ScriptedScreenCalls.h"
#include "Engine/Screens/TaskListLayout.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Helpers/Log.h"
#include "Management/Screens/GameManager.h"
#include "Scripting/Binding/Binding.h"
#include "helpers/nreFont.h"

#include <vector>

namespace ZAV {

namespace {

constexpr std::string_view kPanelTaskListsModule = ZAV_LOG_MODULE("Engine/Screens/Panel");
constexpr float kTextZ = 1.0f;
constexpr float kImageZ = 1.0f;
constexpr float kCounterZ = 2.0f;
constexpr const char* kAutoscaleWarning =
    "HO task texts exceed maximum width. Using autoscale to fit ho text. Please try to change ho text start "
    "position and width to avoid autoscaling feature.";
constexpr const char* kNoFontError = "HO task list has no usable font: set one with SetHoTaskListFontName.";

// False when there is no game manager, so the text layout then keeps to its normal column rules.
bool IsHoAllTasksMode()
{
    const CGameManager* gameManager = GetSceneServices().gameManager;
    return gameManager && gameManager->IsHoAllTasksMode();
}

// No scene gives an empty list, and both fills then return before doing anything.
std::vector<CHoTask*> ActiveTasks(const CSceneScreen* scene)
{
    return scene ? scene->GetActiveHoTasks() : std::vector<CHoTask*>{};
}

} // namespace

// The panel's script answers the text list's questions; texts are measured on temporary text
// objects set up exactly as the real ones will be.
class CPanelTextListSource final : public ITaskTextListSource {
public:
    // Keeps a reference to the task vector, so the source must not outlive it; FillTextHoTaskList
    // keeps both on the same frame.
    CPanelTextListSource(CPanel& panel, const std::vector<CHoTask*>& tasks) : panel_(panel), tasks_(tasks) {}

    // Each layout question goes to the panel script method of the matching name, passing on the
    // layout's argument where there is one.
    float GetStartX(unsigned n) override
    {
        return AskScreenScript<float>(panel_, "GetHoTaskListTextStartX", 0.0f, n);
    }
    float GetStartY(unsigned n) override
    {
        return AskScreenScript<float>(panel_, "GetHoTaskListTextStartY", 0.0f, n);
    }
    float GetStartXMin(unsigned n) override
    {
        return AskScreenScript<float>(panel_, "GetHoTaskListTextStartXMin", 0.0f, n);
    }
    unsigned GetDefaultCols() override
    {
        return AskScreenScript<unsigned>(panel_, "GetHoTaskListTextDefaultCols", 0u);
    }
    float GetCaptionsDY() override { return AskScreenScript<float>(panel_, "GetHoTaskListTextCaptionsDY", 0.0f); }
    float GetWidth() override { return AskScreenScript<float>(panel_, "GetHoTaskListTextWidth", 0.0f); }
    float GetMinColumnsDX() override
    {
        return AskScreenScript<float>(panel_, "GetHoTaskListTextMinColumnsDX", 0.0f);
    }
    float GetWidthMax() override { return AskScreenScript<float>(panel_, "GetHoTaskListTextWidthMax", 0.0f); }
    float GetFontScaleStep() override
    {
        return AskScreenScript<float>(panel_, "GetHoTaskListTextFontScaleStep", 0.0f);
    }
    // Builds an unmanaged text set up like the real one and returns its width; the text is
    // destroyed on return. The index must be below the task count the layout was given.
    float MeasureTask(std::size_t task) override
    {
        const std::unique_ptr<CTextObject> text = panel_.NewTaskText(*tasks_[task]);
        panel_.MakeTextRepresentation(*tasks_[task], *text);
        return text->GetWidth();
    }
    // The layout reads and sets the panel's default scale directly through the friend access, so a
    // scale chosen while autoscaling stays in effect for the texts made afterwards.
    float GetTextScale() override { return panel_.defaultTextFontScale_; }
    void SetTextScale(float scale) override { panel_.defaultTextFontScale_ = scale; }
    void WarnAutoscale() override { CLog::GetInstance().Warning(kAutoscaleWarning); }

private:
    CPanel& panel_;
    const std::vector<CHoTask*>& tasks_;
};

void CPanel::FillTextHoTaskList()
{
    // A copy of the list, which the source below refers to for the whole layout.
    const std::vector<CHoTask*> tasks = ActiveTasks(sceneScreen_);
    if (tasks.empty())
        return;
    // Every text takes the font's colour and is measured with it.
    if (!HasUsableFont()) {
        // Reported once, and the list is left empty.
        ReportError(kPanelTaskListsModule, kNoFontError);
        return;
    }
    CPanelTextListSource source(*this, tasks);
    const STaskTextListLayout layout = LayOutTaskTextList(source, tasks.size(), IsHoAllTasksMode());

    // When the script names a background, every text is attached to its container so that it moves
    // with it.
    CGameObject* background = AskScreenScript<CGameObject*>(*this, "GetHoTaskListBgObject", nullptr);
    for (const STaskTextPlace& place : layout.places) {
        CHoTask& task = *tasks[place.task];
        // A text that could not be made is skipped, and no entry is recorded for its task.
        CTextObject* text = CreateTaskText(task);
        if (text == nullptr)
            continue;
        if (background)
            text->AttachToDirectly(background->GetContainerObject());
        text->SetZ(kTextZ);
        // An entry already recorded under this name keeps its objects. This text is still styled
        // and placed.
        Record(task.GetName(), text, nullptr);
        MakeTextRepresentation(task, *text);
        text->SetXY(place.x, place.y);
        // A task with no objects left to find is struck out as soon as it is laid out.
        if (task.GetHoTaskObjectsNumber() == 0)
            CallScript("StrikeOutHoTaskTextRepresentation", text, true);
    }
}

void CPanel::FillImageHoTaskList()
{
    const std::vector<CHoTask*> tasks = ActiveTasks(sceneScreen_);
    if (tasks.empty())
        return;
    // Pictures are animations built by the resource manager, so without one nothing is made.
    CResourceManager* resources = GetAnimationServices().resources;
    if (resources == nullptr) {
        ReportError(kPanelTaskListsModule, "Task pictures cannot be made before the resource manager exists.");
        return;
    }
    const float centreX = AskScreenScript<float>(*this, "GetHoTaskListImageCenterX", 0.0f);
    const float centreY = AskScreenScript<float>(*this, "GetHoTaskListImageCenterY", 0.0f);
    // The gap added after each counter before the next picture, at scale 1.
    const float toNext = AskScreenScript<float>(*this, "GetHoTaskListMultipleImagesTextToNextDX", 0.0f);

    // Unscaled width of the whole row. For example, a 100-wide picture plus a 20-wide counter and
    // a gap of 10 adds 130.
    float total = 0.0f;
    // Keeps the missing-font error to one report per fill.
    bool fontReported = false;
    for (CHoTask* task : tasks) {
        CGameObject* image = CreateObject(task->GetName(), CreateAnimationByPath(*resources, task->GetImagePath()),
                                          centreX, centreY, kImageZ, 0.0f, 1.0f, 1.0f);
        if (image == nullptr)
            continue;
        ApplyImageStyle(*task, *image);
        HideWithList(*image);
        // A registered name gives the object made before, with its own animation.
        if (CAnimation* animation = image->GetAnimation()) {
            // The picture's width is read only after its texture is loaded.
            animation->EnsureTextureLoaded();
            total += animation->GetWidth();
        }
        CTextObject* counter = nullptr;
        // Only tasks of more than one object get a counter. Without a usable font the picture is
        // kept and the counter is left out.
        if (task->GetHoTaskMaxObjectsNumber() > 1) {
            if (HasUsableFont()) {
                counter = CreateTaskText(*task);
            } else if (!fontReported) {
                ReportError(kPanelTaskListsModule, kNoFontError);
                fontReported = true;
            }
        }
        if (counter) {
            counter->SetXY(centreX, centreY);
            counter->SetZ(kCounterZ);
            MakeImageCountText(*task, *counter);
            total += counter->GetWidth() + toNext;
        }
        // The counter may be null; the picture still gets recorded.
        Record(task->GetName(), counter, image);
    }

    const float widthMax = AskScreenScript<float>(*this, "GetHoTaskListImageWidthMax", 0.0f);
    // The row supplies the start x, a common scale and the spacing between tasks.
    const STaskImageRow row = LayOutTaskImageRow(total, tasks.size(), widthMax, centreX);
    CGameObject* background = AskScreenScript<CGameObject*>(*this, "GetHoTaskListBgObject", nullptr);
    float x = row.startX;
    // Walks every entry in the map, in task-name order and not in the scene's task order. Example:
    // startX 100, scale 0.5 and a 200-wide picture give a centre of 150, and x moves on to 200.
    for (auto& [name, representation] : hoTaskRepresentationMap_) {
        CGameObject* image = representation.image.Get();
        CTextObject* counter = representation.text.Get();
        if (image) {
            image->SetScaleXY(row.scale, row.scale);
            if (background)
                image->AttachToDirectly(background->GetContainerObject());
            // A picture without an animation takes no room in the row.
            const float width = image->GetAnimation() ? image->GetAnimation()->GetWidth() * row.scale : 0.0f;
            image->SetX(x + width * 0.5f);
            x += width;
        }
        if (counter) {
            // Scaled before its width is read, so the width below is already the scaled one.
            counter->SetScale(counter->GetScale() * row.scale);
            if (background)
                counter->AttachToDirectly(background->GetContainerObject());
            const float width = counter->GetWidth();
            counter->SetX(x + width * 0.5f);
            x += width + row.scale * toNext;
        }
        x += row.spacing;
        // The map holds only names, so the task is looked up again to decide whether to strike it
        // out.
        const CHoTask* task = sceneScreen_ ? sceneScreen_->FindActiveHoTask(name) : nullptr;
        if (task && task->GetHoTaskObjectsNumber() == 0)
            CallScript("StrikeOutHoTaskImageRepresentation", image, counter, true);
    }
}

} // namespace ZAV
