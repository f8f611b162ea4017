/*
 * Shows a scene's hidden-object task list on a scripted panel screen. FillHoTaskList asks the
 * panel script whether to fill and which list type to use, clears the old rows and fills text or
 * image rows. UpdateHoTaskRepresentation later restyles one task's row and asks the script to
 * strike it out once nothing is left to find. Each row is kept in hoTaskRepresentationMap_ under
 * the task's name, holding handles to its text and image objects; SetHoTaskListVisible applies one
 * visibility to all of them. Colours, scales and blend modes are answers from the panel script,
 * with defaults when it gives none.
 */
#include "Engine/Screens/Panel.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/SceneScreen.h"
#include "Engine/Screens/SceneServices.h"
#include "Engine/Screens/ScreenScriptCalls.h"
#include "Engine/Screens/ScriptedScreenCalls.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetList.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Scripting/Binding/Binding.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"

#include <boost/format.hpp>

namespace ZAV {

namespace {

constexpr std::string_view kPanelModule = ZAV_LOG_MODULE("Engine/Screens/Panel");

} // namespace

CPanel::CPanel(const std::string& name, CSceneScreen* scene) : CScriptedScreen(name), sceneScreen_(scene)
{
    ZAV_CHECK(kPanelModule, sceneScreen_);
}

CPanel::~CPanel()
{
    EndScript();
    hoTaskListFont_.reset();
    hoTaskRepresentationMap_.clear();
}

uint32_t CPanel::AskColor(const char* method)
{
    // The script returns the colour as a hexadecimal string, which HexStringToInt converts to the
    // packed colour value.
    return static_cast<uint32_t>(HexStringToInt(AskScreenScript<std::string>(*this, method, std::string())));
}

bool CPanel::IsInActionColors(const CHoTask& task) const
{
    // Action colours apply only while an action task still has objects to find; once they are all
    // found, its row returns to ordinary colours.
    return task.GetActionState() && task.GetHoTaskObjectsNumber() != 0;
}

bool CPanel::HasUsableFont() const
{
    return hoTaskListFont_ && hoTaskListFont_->IsValid();
}

void CPanel::SetHoTaskListFontName(const std::string& fontPath)
{
    CResourceManager* resources = GetAnimationServices().resources;
    // Without a resource manager, the previous font is kept.
    if (resources == nullptr) {
        ReportError(kPanelModule, fontPath + " - fonts cannot be loaded before the resource manager exists.");
        return;
    }
    hoTaskListFont_ = resources->GetFont(fontPath);
}

void CPanel::FillHoTaskList()
{
    // When the script declines, the current rows stay exactly as they are.
    if (!AskScreenScript<bool>(*this, "CanFillHoTaskList", false))
        return;
    ClearHoTaskList();
    // If the script does not answer, the list is filled as a text list.
    hoType_ = static_cast<EHoType>(AskScreenScript<int>(*this, "GetHoType", kHoTypeText));
    switch (hoType_) {
    case kHoTypeText: FillTextHoTaskList(); break;
    case kHoTypeImage: FillImageHoTaskList(); break;
    // An unknown type leaves the list empty, since it was cleared above.
    default: ReportError(kPanelModule, "Trying to fill HO task list of unknown type."); break;
    }
}

void CPanel::ClearHoTaskList()
{
    std::map<std::string, HoTaskRepresentation> entries;
    // The member map is emptied before any object is destroyed, and the loop walks the local copy,
    // which destruction cannot change through the member.
    entries.swap(hoTaskRepresentationMap_);
    for (auto& [name, representation] : entries) {
        if (CTextObject* text = representation.text.Get())
            text->Destroy();
        // Pictures are registered with the panel: they leave the registry as they go.
        if (CGameObject* image = representation.image.Get()) {
            // The image is deleted by name only when the registry's object of that name is this
            // very image, so another object sharing the name is left alone; otherwise the image is
            // destroyed directly.
            if (HasObject(image->GetName()) && GetObject(image->GetName()) == image)
                DeleteObject(image->GetName());
            else
                image->Destroy();
        }
    }
}

std::unique_ptr<CTextObject> CPanel::NewTaskText(const CHoTask& task) const
{
    // The text starts as the task's name; MakeTextRepresentation later replaces it with the
    // caption.
    auto text = std::make_unique<CTextObject>(task.GetName());
    text->SetFontObject(hoTaskListFont_);
    text->SetTextAlignment(ALIGN_CENTER | ALIGN_MIDDLE);
    return text;
}

CTextObject* CPanel::CreateTaskText(const CHoTask& task)
{
    std::unique_ptr<CTextObject> made = NewTaskText(task);
    // The raw pointer is taken before ManageNewObject receives ownership; its result can be null,
    // which is checked.
    AddToWidgetList(made.get());
    CTextObject* text = ManageNewObject(std::move(made));
    if (text)
        HideWithList(*text);
    return text;
}

void CPanel::HideWithList(CObject& object) const
{
    // The qualified calls run CObject's own Show and Hide, bypassing any override in the text or
    // game object.
    if (hoTaskListVisible_)
        object.CObject::Show();
    else
        object.CObject::Hide();
}

void CPanel::Record(const std::string& taskName, CTextObject* text, CGameObject* image)
{
    // The first row recorded under a name wins; a later task with the same name does not replace
    // its handles.
    if (hoTaskRepresentationMap_.count(taskName))
        return;
    HoTaskRepresentation& entry = hoTaskRepresentationMap_[taskName];
    entry.text.Reset(text);
    entry.image.Reset(image);
}

void CPanel::MakeTextRepresentation(const CHoTask& task, CTextObject& text)
{
    const CStringManager* strings = GetSceneServices().strings;
    // Without string tables, the task's name itself becomes the caption.
    const std::string caption = strings ? strings->GetString(task.GetName()) : task.GetName();
    // A total below 2 shows only the caption; a total of 3 with one object found shows "caption
    // 1/3".
    if (task.GetHoTaskMaxObjectsNumber() < 2)
        text.SetText(caption);
    else
        text.SetText((boost::format("%1% %2%/%3%") % caption % task.GetFoundObjectsCount() %
                      task.GetHoTaskMaxObjectsNumber())
                         .str());
    // The scale is asked once and cached, though a script answer of 0 makes it ask again on every
    // call.
    if (defaultTextFontScale_ == 0.0f)
        defaultTextFontScale_ = AskScreenScript<float>(*this, "GetDefaultHoTaskListTextFontScale", 0.0f);
    text.SetScale(defaultTextFontScale_);
    text.SetColor(
        AskColor(IsInActionColors(task) ? "GetHoTaskListTextActionColor" : "GetHoTaskListTextOrdinaryColor"));
    if (text.GetText().empty())
        CLog::GetInstance().Warning("Task text is empty for " + task.GetName());
}

void CPanel::MakeImageCountText(const CHoTask& task, CTextObject& counter)
{
    // The counter is meant for totals above 1; ReportCheck reports any other total, but the text
    // is still set.
    ReportCheck(task.GetHoTaskMaxObjectsNumber() > 1, kPanelModule, "maxObjectsNumber > 1");
    // Counts objects still animating: with a total of 3 and one object found but still animating,
    // it reads "x3", and "x2" once the animation ends.
    counter.SetText((boost::format("x%1%") % task.GetRemainingObjectsCount()).str());
    // Unlike the text rows, this scale is asked from the script on every update.
    counter.SetScale(AskScreenScript<float>(*this, "GetDefaultHoTaskListTextFontScale", 0.0f));
    counter.SetColor(
        AskColor(IsInActionColors(task) ? "GetHoTaskListTextActionColor" : "GetHoTaskListTextOrdinaryColor"));
}

void CPanel::ApplyImageStyle(const CHoTask& task, CGameObject& image)
{
    const bool action = IsInActionColors(task);
    const uint32_t color = AskColor(action ? "GetHoTaskListImageActionColor" : "GetHoTaskListImageOrdinaryColor");
    const int blend =
        AskScreenScript<int>(*this,
                             action ? "GetHoTaskListImageActionBlendMode" : "GetHoTaskListImageOrdinaryBlendMode",
                             0);
    if (CAnimation* animation = image.GetAnimation()) {
        // Sets the colour through the nreSprite base version of SetColor.
        animation->nreSprite::SetColor(color);
        animation->SetBlendMode(blend);
    }
    image.SetIgnoreHitTest(true);
}

void CPanel::UpdateHoTaskRepresentation(CHoTask* task)
{
    if (task == nullptr)
        return;
    const auto found = hoTaskRepresentationMap_.find(task->GetName());
    if (found == hoTaskRepresentationMap_.end()) {
        ReportError(kPanelModule, task->GetName() + " - ho task doesn't find in container.");
        return;
    }
    CTextObject* text = found->second.text.Get();
    CGameObject* image = found->second.image.Get();
    // Nothing left to find, although some find animations may still be playing.
    const bool finished = task->GetHoTaskObjectsNumber() == 0;
    switch (hoType_) {
    case kHoTypeImage:
        if (image)
            ApplyImageStyle(*task, *image);
        // A task whose total was raised after the fill has no counter to refresh.
        if (task->GetHoTaskMaxObjectsNumber() > 1 && text)
            MakeImageCountText(*task, *text);
        // The script receives the image, the text and false; either object may be null if the row
        // lacks it.
        if (finished)
            CallScript("StrikeOutHoTaskImageRepresentation", image, text, false);
        break;
    case kHoTypeText:
        if (text)
            MakeTextRepresentation(*task, *text);
        if (finished)
            CallScript("StrikeOutHoTaskTextRepresentation", text, false);
        break;
    default: ReportError(kPanelModule, "Trying to clear HO task representation map of unknown type."); break;
    }
}

void CPanel::SetHoTaskListVisible(bool visible)
{
    hoTaskListVisible_ = visible;
    for (auto& [name, representation] : hoTaskRepresentationMap_) {
        if (CTextObject* text = representation.text.Get())
            HideWithList(*text);
        if (CGameObject* image = representation.image.Get())
            HideWithList(*image);
    }
}

nreVector CPanel::GetHoTaskRepresentationPos(const std::string& taskName)
{
    const auto found = hoTaskRepresentationMap_.find(taskName);
    if (!ReportCheck(found != hoTaskRepresentationMap_.end(), kPanelModule,
                     "is_in_map_container(hoTaskRepresentationMap_, name)"))
        return {};
    // Text lists use the text object; every other type uses the image.
    const CObject* object = hoType_ != kHoTypeText ? static_cast<const CObject*>(found->second.image.Get())
                                                   : static_cast<const CObject*>(found->second.text.Get());
    // A row without that object yields a default vector.
    if (object == nullptr)
        return {};
    return {object->GetScreenX(), object->GetScreenY()};
}

CPanel* CreatePanel(const std::string& name, CSceneScreen* scene, const FS::Path& scriptFile)
{
    auto panel = std::make_unique<CPanel>(name, scene);
    // The panel loads its script while still owned here, before ManageNewObject takes it over.
    panel->Load(name, scriptFile);
    return ManageNewObject(std::move(panel));
}

} // namespace ZAV
