/*
 * Builds the cursors from the game's script and switches among them. RegisterCursors asks the
 * script object about each of the twenty names in turn. MakeCursor gets the main and the optional
 * start animation through AskAnimation and their placements through AskPlacement, and the platform
 * gives each cursor its system image by resource id. SetCustomCursor only records a pending name
 * and a delay. Update counts the delay down and then makes that cursor current, which restarts its
 * animations and sets the system image. SetCursorMode applies a mode to the platform's hide state
 * and image, and window tracking hides the pointer outside the window and restores the saved mode
 * on return.
 */
#include "Engine/Cursor/CursorManager.h"

#include "Engine/Animation/Animation.h"
#include "Engine/ResourceIds.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "Scripting/Binding/Binding.h"
#include "Strings/StringUtils.h"

#include <string>
#include <unordered_set>

namespace ZAV {

namespace {

constexpr const char* kCursorManagerModule = ZAV_LOG_MODULE("Engine/Cursor/CursorManager");
constexpr const char* kDefaultCursorName = "CursorDefault";
// How refusals and DeleteAnimation name the owner of a cursor's picture.
constexpr const char* kCursorPictureOwner = "CCursorManager";

// The answers about one animation of a cursor, asked in the order the game's scripts expect.
struct SPlacementQuestions {
    const char* angle;
    const char* scaleY;
    const char* scaleX;
    const char* deltaY;
    const char* deltaX;
    const char* color;
};

constexpr SPlacementQuestions kMainQuestions{"GetCursorAngle",  "GetCursorScaleY", "GetCursorScaleX",
                                             "GetCursorDeltaY", "GetCursorDeltaX", "GetCursorColor"};
constexpr SPlacementQuestions kStartQuestions{"GetStartCursorAngle",  "GetStartCursorScaleY",
                                              "GetStartCursorScaleX", "GetStartCursorDeltaY",
                                              "GetStartCursorDeltaX", "GetStartCursorColor"};

CCursor::SPlacement AskPlacement(const Lua::CRef& script, const SPlacementQuestions& questions,
                                 const std::string& name)
{
    CCursor::SPlacement placement;
    // The script answers in degrees; an answer of 90, for example, becomes about 1.5708 radians.
    placement.angle = Lua::CallMethod<float>(script, questions.angle, name) * kDegreesToRadians;
    placement.scaleY = Lua::CallMethod<float>(script, questions.scaleY, name);
    placement.scaleX = Lua::CallMethod<float>(script, questions.scaleX, name);
    placement.deltaY = Lua::CallMethod<float>(script, questions.deltaY, name);
    placement.deltaX = Lua::CallMethod<float>(script, questions.deltaX, name);
    // The script answers the colour as a string, and HexStringToInt turns it into the ARGB value
    // stored in the placement.
    placement.color =
        static_cast<uint32_t>(HexStringToInt(Lua::CallMethod<std::string>(script, questions.color, name)));
    return placement;
}

// Every cursor deletes the animations it owns: one that the script hands out a second time is
// taken as a copy.
CAnimation* TakeAnimation(CAnimation* animation, std::unordered_set<const CAnimation*>& taken)
{
    // insert reports true only the first time a pointer is seen, and null passes through without
    // being recorded. For example, if CursorHand and CursorHold both answer the same animation,
    // CursorHand keeps the original and CursorHold gets a copy, so no two unique_ptrs delete one
    // object.
    if (animation == nullptr || taken.insert(animation).second)
        return animation;
    auto* copy = new CAnimation(*animation);
    // The copy is recorded too, so a later cursor that is handed the same copy also gets a copy of
    // its own.
    taken.insert(copy);
    return copy;
}

} // namespace

const std::array<std::string_view, CCursorManager::kCursorCount>& CCursorManager::GetCursorNames()
{
    // Registration walks this order, so it decides which cursor keeps a shared animation and which
    // gets a copy. Each name is also looked up as a resource id for its system image.
    static const std::array<std::string_view, kCursorCount> names = {
        "CursorDefault",
        "CursorDefaultInactive",
        "CursorEmpty",
        "CursorHand",
        "CursorHold",
        "CursorClosed",
        "CursorGlass",
        "CursorGears",
        "CursorAssistant",
        "CursorAssistantGlass",
        "CursorDialog",
        "CursorDirectionLeft",
        "CursorDirectionRight",
        "CursorDirectionUp",
        "CursorDirectionDown",
        "CursorDirectionLeftUp",
        "CursorDirectionLeftDown",
        "CursorDirectionRightUp",
        "CursorDirectionRightDown",
        "CursorAssistantHand",
    };
    return names;
}

CCursorManager::CCursorManager(std::unique_ptr<ICursorPlatform> platform) : platform_(std::move(platform))
{
}

CCursorManager::~CCursorManager()
{
    // The current pointer is cleared before the cursors it points into are destroyed, and the
    // script reference is released last.
    currentCursor_ = nullptr;
    cursors_.clear();
    scriptCursorManager_.Reset();
}

void CCursorManager::SetStreamingMode(bool streaming, bool forceCustomCursor)
{
    streaming_ = streaming;
    forceCustomCursor_ = forceCustomCursor;
}

void CCursorManager::RegisterCursors(lua_State* state)
{
    // The global is set before the script is asked, so the script object can reach the manager
    // while it prepares.
    Lua::SetGlobal(state, "CursorManager", this);
    scriptCursorManager_ = Lua::Call<Lua::CRef>(state, "GetCursorManager");
    // A nil or false answer means no script object; the cursors are still made, but without
    // animations.
    if (scriptCursorManager_.IsTrue())
        Lua::CallMethod(scriptCursorManager_, "RegisterCursors");
    // A second registration starts from nothing: no cursor of the first may stay current.
    currentCursor_ = nullptr;
    cursors_.clear();
    // One set is shared by all twenty cursors, so a duplicate is detected across cursors; it
    // starts empty at each registration.
    std::unordered_set<const CAnimation*> taken;
    for (std::string_view name : GetCursorNames()) {
        std::unique_ptr<CCursor> cursor = MakeCursor(name, taken);
        // LoadCursor may give null; SystemImageOf then falls back to the arrow.
        cursor->SetSystemCursor(platform_->LoadCursor(GetResourceIdByName(name)));
        cursors_[std::string(name)] = std::move(cursor);
    }
    // The default is set at once rather than pending, so a cursor is current before the first
    // Update.
    SetCustomCursorImmediately(kDefaultCursorName);
}

CAnimation* CCursorManager::AskAnimation(const char* question, const std::string& name,
                                         std::unordered_set<const CAnimation*>& taken) const
{
    const Lua::CRef answer = Lua::CallMethod<Lua::CRef>(scriptCursorManager_, question, name);
    try {
        // A refusal is caught here, so one bad answer costs only that animation and not the whole
        // registration.
        return TakeAnimation(Lua::AdoptValue<CAnimation>(answer, question, kCursorPictureOwner, *this), taken);
    } catch (const Lua::COwnershipError& refusal) {
        ReportError(kCursorManagerModule,
                    name + " - " + question + ": " + refusal.what() + "; the cursor goes without it.");
        return nullptr;
    }
}

std::unique_ptr<CCursor> CCursorManager::MakeCursor(std::string_view cursorName,
                                                    std::unordered_set<const CAnimation*>& taken) const
{
    const std::string name(cursorName);
    auto cursor = std::make_unique<CCursor>(name);
    if (!scriptCursorManager_.IsTrue()) {
        // Without the script's answers every value is none or 0.
        cursor->MainPlacement() = {0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        return cursor;
    }
    cursor->SetCustomCursorAnim(AskAnimation("CreateCursorAnimation", name, taken));
    cursor->MainPlacement() = AskPlacement(scriptCursorManager_, kMainQuestions, name);
    // The start placement questions are asked only when a start animation exists.
    if (CAnimation* start = AskAnimation("CreateStartCursorAnimation", name, taken)) {
        // Played once, forwards, from its first frame.
        start->SetMode(0);
        start->SetFrame(0);
        cursor->SetStartCursorAnim(start);
        cursor->StartPlacement() = AskPlacement(scriptCursorManager_, kStartQuestions, name);
    }
    return cursor;
}

CCursor* CCursorManager::GetCursor(const std::string& name) const
{
    const auto found = cursors_.find(name);
    return found != cursors_.end() ? found->second.get() : nullptr;
}

void CCursorManager::SetCustomCursor(const std::string& name)
{
    SetCustomCursor(name, 0.0f);
}

void CCursorManager::SetCustomCursor(const std::string& name, float delay)
{
    // A delay outside kRunDurationRange drops the request, and any earlier pending change stays as
    // it was.
    if (!IsInRunRange(delay, kRunDurationRange, kCursorManagerModule, name, "cursor delay"))
        return;
    // Told at the request, where the script that made it is known; before the cursors are
    // registered every name waits for them.
    if (!cursors_.empty() && FindOrWarn(name) == nullptr)
        return;
    // A newer request replaces an older pending one together with what was left of its delay.
    pendingCursorName_ = name;
    cursorChangeDelay_ = delay;
}

CCursor* CCursorManager::FindOrWarn(const std::string& name)
{
    CCursor* cursor = GetCursor(name);
    // A name asked for every frame would fill the log: each is told once.
    if (cursor == nullptr && unknownNamesTold_.insert(name).second)
        CLog::GetInstance().Warning(name + " - this cursor hasn't been registered; the cursor stays as it is.");
    return cursor;
}

void CCursorManager::SetCustomCursorImmediately(const std::string& name)
{
    CCursor* cursor = FindOrWarn(name);
    if (cursor == nullptr)
        return;
    // Asking for the cursor already in use does not restart it, so its animation runs on.
    if (cursor != currentCursor_)
        SetCurrentCursor(*cursor);
}

std::string CCursorManager::GetCurrentCursorName() const
{
    // With SetCustomCursor("CursorHand", 0.5), for example, this returns the old cursor's name
    // until Update applies the change, then the empty string.
    if (cursorChangeDelay_ == 0.0f)
        return pendingCursorName_;
    return currentCursor_ != nullptr ? currentCursor_->GetName() : std::string();
}

nreCursorHandle CCursorManager::SystemImageOf(const CCursor* cursor)
{
    if (cursor != nullptr && cursor->GetSystemCursor() != nullptr)
        return cursor->GetSystemCursor();
    return platform_->GetArrowCursor();
}

void CCursorManager::SetCurrentCursor(CCursor& cursor)
{
    currentCursor_ = &cursor;
    // Only the system mode shows the cursor's own image; every other mode is given the arrow.
    platform_->SetSystemCursor(cursorMode_ == kCursorModeSystem ? SystemImageOf(&cursor)
                                                                : platform_->GetArrowCursor());
    // Restart plays the new cursor's start animation from its beginning. RefreshPointer shows the
    // new image without waiting for a mouse move.
    cursor.Restart();
    platform_->RefreshPointer();
}

void CCursorManager::SetCursorMode(int mode)
{
    // In streaming mode with no forcing, for example, a request for custom (1) becomes system (2).
    // Hidden and arrow requests pass through unchanged.
    if (streaming_ && (mode == kCursorModeCustom || mode == kCursorModeSystem))
        mode = forceCustomCursor_ ? kCursorModeCustom : kCursorModeSystem;
    cursorMode_ = mode;
    const bool hidden = platform_->IsMouseHidden();
    switch (mode) {
    case kCursorModeHidden:
        // The system image is cleared only on the change to hidden, not while the pointer is
        // already hidden.
        if (!hidden) {
            platform_->SetMouseHidden(true);
            platform_->SetSystemCursor(nullptr);
        }
        break;
    case kCursorModeCustom:
        // In custom mode the engine draws the cursor, so the system pointer is only hidden.
        if (!hidden)
            platform_->SetMouseHidden(true);
        break;
    case kCursorModeSystem:
        if (hidden)
            platform_->SetMouseHidden(false);
        platform_->SetSystemCursor(SystemImageOf(currentCursor_));
        break;
    case kCursorModeSystemArrow:
        if (hidden)
            platform_->SetMouseHidden(false);
        platform_->SetSystemCursor(platform_->GetArrowCursor());
        break;
    default: ReportError(kCursorManagerModule, std::to_string(mode) + " - unsupported cursor mode."); return;
    }
    platform_->RefreshPointer();
}

void CCursorManager::Update(float dt)
{
    if (!pendingCursorName_.empty()) {
        // Written so that a delay that is not a number applies the change at once.
        if (!(cursorChangeDelay_ - dt > 0.0f)) {
            cursorChangeDelay_ = 0.0f;
            const std::string name = std::move(pendingCursorName_);
            // The moved-from string is cleared explicitly, so the next Update cannot apply the
            // same change again.
            pendingCursorName_.clear();
            SetCustomCursorImmediately(name);
        } else {
            cursorChangeDelay_ -= dt;
        }
    }
    // The cursor is updated after any change in the same frame, so a newly current cursor's start
    // animation advances at once.
    if (currentCursor_ != nullptr)
        currentCursor_->Update(dt);
    if (trackMouseNotOverWindow_)
        TrackMouseOverWindow();
}

void CCursorManager::TrackMouseOverWindow()
{
    if (platform_->IsMouseOverWindow()) {
        if (mouseOutsideWindow_) {
            SetCursorMode(savedCursorMode_);
            mouseOutsideWindow_ = false;
        }
        return;
    }
    // The mode is saved and the pointer hidden only in the first frame outside the window. Later
    // frames leave them alone, so the saved mode is not overwritten with hidden.
    if (!mouseOutsideWindow_) {
        mouseOutsideWindow_ = true;
        savedCursorMode_ = cursorMode_;
        SetCursorMode(kCursorModeHidden);
    }
    // The system arrow is shown outside the window only in windowed mode.
    if (platform_->IsWindowed())
        ShowSystemArrowCursor();
}

void CCursorManager::ShowSystemArrowCursor()
{
    // Nothing changes while the system still places the pointer in the client area.
    if (platform_->IsPointerInClientArea())
        return;
    // Outside the window the system pointer is the system's arrow whatever the mode.
    const int previous = cursorMode_;
    cursorMode_ = kCursorModeSystemArrow;
    platform_->SetMouseHidden(false);
    platform_->SetSystemCursor(platform_->GetArrowCursor());
    platform_->RefreshPointer();
    // The mode is restored after the platform calls, so it still reads hidden and the return to
    // the window restores savedCursorMode_.
    cursorMode_ = previous;
}

void CCursorManager::RenderCurrentCursor(float mouseX, float mouseY)
{
    // renderEnabled_ is off while the window lacks the focus, so nothing is drawn then.
    if (currentCursor_ != nullptr && renderEnabled_)
        currentCursor_->Render(cursorMode_, mouseX, mouseY);
}

} // namespace ZAV
