#pragma once

#include "Engine/Screens/ScriptedScreen.h"
#include "Helpers/LivePointer.h"
#include "core/nreMath.h"
#include "src/FileSystem.h"

#include <map>
#include <memory>
#include <string>

namespace ZAV {

class CGameObject;
class CHoTask;
class CSceneScreen;
class CTextObject;
class nreFont;

// The task panel of a hidden-object scene: shows the scene's active tasks as a text list in
// columns (a line per task, with a found count for a task of several objects) or as a row of
// pictures (with a counter of the objects left beside a task of several objects). Its script
// class decides whether and how the list is made, answers the layout and colour questions and
// animates the strike-out of finished tasks. The representations belong to the object tree; the
// panel only keeps them by task name.
class CPanel : public CScriptedScreen {
public:
    enum EHoType { kHoTypeText = 0, kHoTypeImage = 1 };

    // Live pointers: a script may destroy a representation on its own.
    struct HoTaskRepresentation {
        CLivePointer<CTextObject> text;  // the task text, or an image task's counter
        CLivePointer<CGameObject> image; // image lists only
    };

    CPanel(const std::string& name, CSceneScreen* scene);
    ~CPanel() override;

    // Lays out the scene's active tasks when the script lets it.
    void FillHoTaskList();
    void ClearHoTaskList();
    // After a finished find animation or an action-state change.
    void UpdateHoTaskRepresentation(CHoTask* task);

    // Representation builders, shared with the layouts.
    void MakeTextRepresentation(const CHoTask& task, CTextObject& text);
    void MakeImageCountText(const CHoTask& task, CTextObject& counter);
    void ApplyImageStyle(const CHoTask& task, CGameObject& image);

    void SetHoTaskListFontName(const std::string& fontPath);
    void SetHoTaskListVisible(bool visible);
    bool IsHoTaskListVisible() const { return hoTaskListVisible_; }
    // (0, 0), after the report, for a task without a representation.
    nreVector GetHoTaskRepresentationPos(const std::string& taskName);

    EHoType GetHoType() const { return hoType_; }
    float GetDefaultTextFontScale() const { return defaultTextFontScale_; }
    const std::map<std::string, HoTaskRepresentation>& GetHoTaskRepresentations() const
    {
        return hoTaskRepresentationMap_;
    }
    CSceneScreen* GetSceneScreen() const { return sceneScreen_; }

private:
    friend class CPanelTextListSource;

    void FillTextHoTaskList();
    void FillImageHoTaskList();
    // A text of the panel's font, named after the task and centred on its place; not managed.
    std::unique_ptr<CTextObject> NewTaskText(const CHoTask& task) const;
    // The same, registered and handed to the object manager, hidden with the list.
    CTextObject* CreateTaskText(const CHoTask& task);
    // An entry of that name that is there already stays.
    void Record(const std::string& taskName, CTextObject* text, CGameObject* image);
    void HideWithList(CObject& object) const;
    bool IsInActionColors(const CHoTask& task) const;
    bool HasUsableFont() const;

    // A colour answer: eight hexadecimal digits, alpha first; empty gives 0.
    uint32_t AskColor(const char* method);

    std::map<std::string, HoTaskRepresentation> hoTaskRepresentationMap_;
    CSceneScreen* sceneScreen_; // not owned; the panel is the scene's child
    std::shared_ptr<nreFont> hoTaskListFont_;
    EHoType hoType_ = kHoTypeText;
    float defaultTextFontScale_ = 0.0f;
    bool hoTaskListVisible_ = false;
};

// Makes, loads with the class of that name from the file, and hands to the object manager.
CPanel* CreatePanel(const std::string& name, CSceneScreen* scene, const FS::Path& scriptFile);

} // namespace ZAV
