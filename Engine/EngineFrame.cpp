// What the engine does every frame: advancing the game, drawing it, the mouse and the debug keys.
#include "Engine/Engine.h"

#include "Audio/AudioManager.h"
#include "Engine/BackgroundPattern.h"
#include "Engine/Console/Console.h"
#include "Engine/Cursor/CursorManager.h"
#include "Engine/Object/ObjectManager.h"
#include "Helpers/FileUtils.h"
#include "Helpers/RunRanges.h"
#include "Management/Screens/GameManager.h"
#include "Management/Timer/Timer.h"
#include "Strings/StringUtils.h"
#include "System/Linux/SystemUtilities.h"
#include "core/Linux/Gfx/GfxScreenshot.h"
#include "core/NRE.h"
#include "core/nreKeys.h"
#include "helpers/nreFont.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace ZAV {

namespace {

constexpr int kScreenshotKey = nreKey::Insert;

// The debug overlay: rows of a label ending left of a value, at the right edge of the screen.
constexpr float kOverlayRowHeight = 19.0f;
constexpr float kOverlayLabelRight = 110.0f;
constexpr float kOverlayValueLeft = 105.0f;
constexpr int kAlignLeft = 1;
constexpr int kAlignRight = 2;

} // namespace

bool CEngine::FrameFunc()
{
    if (IsFramesOff())
        return exitRequested_;
    ++frameCounter_;
    const float dt = nre_->Timer_GetDelta() * timeScale_;
    UpdateCursorClipping();
    // In custom cursor mode the system pointer is hidden again on any frame that finds it shown,
    // since RenderFunc draws the engine's own cursor.
    if (cursorManager_->GetCursorMode() == kCursorModeCustom &&
        !nre_->System_GetStateBool(nreBoolState::HideMouse))
        nre_->System_SetStateBool(nreBoolState::HideMouse, true);
    // The timer and the script's OnUpdate run even in the background, so the delayed step that
    // FocusLostFunc schedules on the timer still fires when the window is not in front.
    timer_->Update(dt);
    CallApplication("OnUpdate", dt);
    if (IsForeground() || IsDontSuspend()) {
        // Set by FocusGainFunc: the first foreground frame after focus returns skips objects and
        // audio once, while the cursor and debug keys still update.
        if (skipNextUpdate_) {
            skipNextUpdate_ = false;
        } else {
            if (objectManager_)
                objectManager_->Update(dt);
            if (audioManager_)
                audioManager_->Update(dt);
        }
        cursorManager_->Update(dt);
        HandleDebugKeys();
    }
    // The result is exitRequested_ on every path, including the early return when frames are off.
    mouseCaptured_ = nre_->Input_IsMouseCaptured();
    return exitRequested_;
}

bool CEngine::RenderFunc()
{
    if (IsFramesOff())
        return false;
    // A scene that fails to begin draws nothing and is not ended.
    if (!nre_->Gfx_BeginScene())
        return false;
    nre_->Gfx_Clear(backgroundColor_, GetBackgroundQuad());
    // Only the objects are drawn between Push and Pop; the overlay and cursor come after Pop and
    // are drawn over them, the cursor last of all.
    Push();
    if (objectManager_)
        objectManager_->Render();
    Pop();
    if (engineStarted_ && gameManager_ && gameManager_->IsShowDebugInfo())
        RenderDebugOverlay();
    cursorManager_->RenderCurrentCursor(mousePosition_.x, mousePosition_.y);
    ResetRenderClipping();
    nre_->Gfx_EndScene();
    return false;
}

void CEngine::HandleDebugKeys()
{
    CConsole::HandleConsoleKey();
    // The screenshot key counts only while Shift, Control and Menu are all held.
    if (nre_->Input_KeyDown(kScreenshotKey) && nre_->Input_GetKeyState(nreKey::Shift) &&
        nre_->Input_GetKeyState(nreKey::Control) && nre_->Input_GetKeyState(nreKey::Menu))
        TakeScreenshot();
}

void CEngine::TakeScreenshot()
{
    // A writable current folder lets the platform choose the name, given an empty path.
    if (IsFolderWritable(FS::GetCurrentPath())) {
        nre_->System_SaveScreenshot(L"");
        return;
    }
    // An installed game's folder is often read-only: the player's own folder takes the picture.
    const std::string path =
        GfxFirstFreeScreenshotPath([this](const std::string& name) { return FS::ToString(storagePath_ / name); },
                                   [](const std::string& candidate) { return FS::Exists(FS::ToPath(candidate)); });
    nre_->System_SaveScreenshot(ToWideString(path));
}

void CEngine::RenderDebugOverlay()
{
    if (!systemFont_)
        return;
    // Labels end 110 units from the right edge and values start 105 from it. With a virtual width
    // of 1024, a label ends at 914, its value starts at 919, and each row sits 19 units below the
    // last.
    const float labelX = static_cast<float>(virtualWidth_) - kOverlayLabelRight;
    const float valueX = static_cast<float>(virtualWidth_) - kOverlayValueLeft;
    float y = 0.0f;
    const auto row = [&](const std::string& label, const std::string& value) {
        systemFont_->Render(labelX, y, kAlignRight, label);
        systemFont_->Render(valueX, y, kAlignLeft, value);
        y += kOverlayRowHeight;
    };
    row("Mouse Position =",
        std::to_string(WholePartAsInt(mousePosition_.x)) + "," + std::to_string(WholePartAsInt(mousePosition_.y)));
    row("Object count =", std::to_string(objectManager_ ? objectManager_->GetObjectCount() : 0));
    row("Rendered quad count =", std::to_string(nre_->Gfx_GetRenderedQuadCount()));
    row("FPS =", std::to_string(nre_->Timer_GetFPS()));
    // gameManager_ is not checked here: RenderFunc calls this only when it is set.
    if (!gameManager_->GetCurrentSceneId().empty())
        row("Scene Id =", gameManager_->GetCurrentSceneId());
}

void CEngine::UpdateCursorClipping()
{
    const nreVector previous = mousePosition_;
    nre_->Input_GetMousePos(mousePosition_.x, mousePosition_.y);
    cursorInClientArea_ = System::IsCursorInClientArea();
    // The pointer is pinned only while moves are blocked and the window is in front.
    if (!mouseMoveBlocked_ || !IsForeground())
        return;
    // The pointer is held on the screen, wherever a script last put it.
    int x = std::clamp(WholePartAsInt(previous.x), 0, virtualWidth_ - 1);
    int y = std::clamp(WholePartAsInt(previous.y), 0, virtualHeight_ - 1);
    nre_->Screen_VirtualToClientCorrected(x, y);
    System::SIntPoint point{x, y};
    System::ClientToScreen(point);
    // A one-pixel clip rectangle holds the system pointer there.
    System::ClipCursorToRect({point.x, point.y, point.x + 1, point.y + 1});
    // The engine's position goes back to last frame's, so what was read above does not carry the
    // blocked move.
    SetMousePosition(previous.x, previous.y);
}

} // namespace ZAV
