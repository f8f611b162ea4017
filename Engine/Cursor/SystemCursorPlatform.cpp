/*
 * Implements the system's ICursorPlatform. Cursor images come from SDL through
 * System::LoadCursorResource and are cached per resource id. Pointer state goes to the NRE
 * platform instance through WithPlatform, whose given fallback is the answer when there is no
 * instance. Client-area checks and pointer refresh go to System functions. The cursors it made are
 * freed on destruction while SDL's video system is still up, after the platform is set back to
 * SDL's default cursor.
 */
#include "Engine/Cursor/CursorPlatform.h"

#include "System/Linux/SystemUtilities.h"
#include "core/NRE.h"
#include "core/nreStates.h"
#include "helpers/nrePlatformAccess.h"

#include <SDL.h>

#include <unordered_map>

namespace ZAV {

namespace {

class CSystemCursorPlatform final : public ICursorPlatform {
public:
    CSystemCursorPlatform() = default;
    CSystemCursorPlatform(const CSystemCursorPlatform&) = delete;
    CSystemCursorPlatform& operator=(const CSystemCursorPlatform&) = delete;

    ~CSystemCursorPlatform() override
    {
        if (cursors_.empty() || SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return; // the video system freed its cursors when it went down
        // The platform instance must not keep showing an image that is about to go.
        WithPlatform([](NRE& nre) { nre.Input_SetSystemCursor(SDL_GetDefaultCursor()); });
        for (const auto& [id, cursor] : cursors_)
            if (cursor != nullptr)
                SDL_FreeCursor(cursor);
    }

    nreCursorHandle LoadCursor(int resourceId) override
    {
        const auto known = cursors_.find(resourceId);
        // A cached id returns the same handle, so repeated lookups never make a second SDL cursor
        // for one id.
        if (known != cursors_.end())
            return known->second;
        SDL_Cursor* cursor = System::LoadCursorResource(resourceId);
        // Only a cursor made is kept: before the video system starts every id gives null.
        if (cursor != nullptr)
            cursors_.emplace(resourceId, cursor);
        return cursor;
    }

    // The arrow goes through the same cache, so it is made at most once.
    nreCursorHandle GetArrowCursor() override { return LoadCursor(System::GetArrowCursorId()); }

    void SetSystemCursor(nreCursorHandle cursor) override
    {
        WithPlatform([cursor](NRE& nre) { nre.Input_SetSystemCursor(cursor); });
    }

    bool IsMouseHidden() override
    {
        // false is the answer when there is no platform instance.
        return WithPlatform(false, [](NRE& nre) { return nre.System_GetStateBool(nreBoolState::HideMouse); });
    }

    void SetMouseHidden(bool hidden) override
    {
        WithPlatform([hidden](NRE& nre) { nre.System_SetStateBool(nreBoolState::HideMouse, hidden); });
    }

    bool IsMouseOverWindow() override
    {
        return WithPlatform(false, [](NRE& nre) { return nre.Input_IsMouseOver(); });
    }

    bool IsWindowed() override
    {
        return WithPlatform(false, [](NRE& nre) { return nre.System_GetStateBool(nreBoolState::Windowed); });
    }

    bool IsPointerInClientArea() override
    {
        // Without a game window handle the answer is false, without asking about the client area.
        return System::GetGameWindowHandle() != nullptr && System::IsCursorInClientArea();
    }

    void RefreshPointer() override { System::RepositionCursor(); }

private:
    std::unordered_map<int, SDL_Cursor*> cursors_;
};

} // namespace

std::unique_ptr<ICursorPlatform> MakeSystemCursorPlatform()
{
    return std::make_unique<CSystemCursorPlatform>();
}

} // namespace ZAV
