/*
 * Builds the common part of the platform instance. The program folder comes from the running
 * executable, and the coordinate mapping is derived from the default sizes at construction.
 * Fullscreen toggling and the final shutdown both go through the listener.
 */
#include "core/NRE_ImplCommon.h"

#include "Strings/StringUtils.h"
#include "core/InreListener.h"
#include "src/FileSystem.h"

#include <unistd.h>

#include <climits>

NRE_ImplCommon::NRE_ImplCommon() : NRE_ImplCommon(ProgramFolder())
{
}

NRE_ImplCommon::NRE_ImplCommon(std::wstring programFolder) : programFolder_(std::move(programFolder))
{
    Screen_UpdateAspect();
    Screen_UpdateScales();
}

NRE_ImplCommon::~NRE_ImplCommon() = default;

std::wstring NRE_ImplCommon::ProgramFolder()
{
    char program[PATH_MAX];
    // readlink writes no terminating zero, so only the returned length is used. On failure (-1) or
    // an empty result, the current folder is used instead.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    FS::Path folder = length > 0 ? FS::Path(std::string(program, static_cast<size_t>(length))).parent_path()
                                 : FS::GetCurrentPath();
    std::string text = FS::NormalizePath(folder).string();
    if (text.empty() || text.back() != '/') {
        text.push_back('/');
    }
    return ZAV::ToWideString(text);
}

void NRE_ImplCommon::System_ShutdownForGood()
{
    System_Shutdown();
    // Whatever listened has ended before the platform.
    listener_ = nullptr;
}

bool NRE_ImplCommon::System_ToggleFullscreen()
{
    // A listener that refuses the request leaves Windowed unchanged and gets no change notice.
    if (listener_ != nullptr && !listener_->ToggleFullscreenRequestFunc()) {
        return false;
    }
    // The virtual setter is used so that an override can apply the change to the window itself.
    System_SetStateBool(nreBoolState::Windowed, !System_GetStateBool(nreBoolState::Windowed));
    if (listener_ != nullptr) {
        listener_->FullscreenChangedFunc();
    }
    return true;
}
