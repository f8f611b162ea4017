/*
 * Stores and returns the instance's state variables by id. Each setter switches on the id, writes
 * the matching field and, for sizes, recomputes the coordinate mapping; each getter reads the
 * field back. An id that no case handles reaches UnknownState, and the getter then returns false,
 * zero, null or an empty string. Size and colour-depth changes are accepted only before
 * Gfx_HasDevice reports a device.
 */
#include "core/NRE_ImplCommon.h"

#include "Helpers/Log.h"

#include <source_location>
#include <string_view>

namespace {

constexpr std::string_view kNRE_ImplCommonStatesModule = ZAV_LOG_MODULE("src/core/NRE_ImplCommon");
constexpr int kMillisecondsPerSecond = 1000;

// What a wide-string getter hands out for an id it does not know.
const std::wstring kNoWideString;

// Reports an id the operation does not know, located at the caller; the caller then returns its
// neutral result.
void UnknownState(std::source_location where = std::source_location::current())
{
    // The check is passed false, so it is always reported, at the location the default argument
    // captured from the caller.
    ZAV::ReportCheck(false, kNRE_ImplCommonStatesModule, "success", where);
}

// These are the six states that feed the coordinate mapping, and only these are checked for
// positive values.
bool IsSizeState(nreIntState state)
{
    switch (state) {
    case nreIntState::WindowWidth:
    case nreIntState::WindowHeight:
    case nreIntState::DisplayWidth:
    case nreIntState::DisplayHeight:
    case nreIntState::VirtualWidth:
    case nreIntState::VirtualHeight: return true;
    default: return false;
    }
}

} // namespace

void NRE_ImplCommon::System_SetStateBool(nreBoolState state, bool value)
{
    switch (state) {
    case nreBoolState::Windowed: windowed_ = value; return;
    case nreBoolState::TextureFilter: textureFilter_ = value; return;
    case nreBoolState::DontSuspend: dontSuspend_ = value; return;
    case nreBoolState::HideMouse: hideMouse_ = value; return;
    case nreBoolState::AspectRatioCorrection: aspectRatioCorrection_ = value; return;
    case nreBoolState::DebugQuadOutlines: debugQuadOutlines_ = value; return;
    case nreBoolState::AspectRatioDiffers: return; // derived from the sizes; setting it is no fault
    case nreBoolState::TopMost: topMost_ = value; return;
    }
    // Reached only by an id outside the listed cases, since every listed case returns before it.
    UnknownState();
}

bool NRE_ImplCommon::System_GetStateBool(nreBoolState state)
{
    switch (state) {
    case nreBoolState::Windowed: return windowed_;
    case nreBoolState::TextureFilter: return textureFilter_;
    case nreBoolState::DontSuspend: return dontSuspend_;
    case nreBoolState::HideMouse: return hideMouse_;
    case nreBoolState::AspectRatioCorrection: return aspectRatioCorrection_;
    case nreBoolState::DebugQuadOutlines: return debugQuadOutlines_;
    case nreBoolState::AspectRatioDiffers: return aspectRatioDiffers_;
    case nreBoolState::TopMost: return topMost_;
    }
    UnknownState();
    return false;
}

void NRE_ImplCommon::System_SetStateListener(nreListenerState state, InreListener* listener)
{
    if (state == nreListenerState::Listener) {
        listener_ = listener;
        return;
    }
    UnknownState();
}

InreListener* NRE_ImplCommon::System_GetStateListener(nreListenerState state)
{
    if (state == nreListenerState::Listener) {
        return listener_;
    }
    UnknownState();
    return nullptr;
}

void NRE_ImplCommon::System_SetStateHwnd(nreHwndState state, nreWindowHandle window)
{
    switch (state) {
    case nreHwndState::Window: break; // the window module owns the window: never set from outside
    case nreHwndState::ParentWindow:
        // A parent window is accepted only while no window exists yet; later calls are dropped
        // without a report.
        if (window_ == nullptr) {
            parentWindow_ = window;
        }
        return;
    }
    // Setting Window also reaches this line: it stores nothing and is reported like an unknown id.
    UnknownState();
}

nreWindowHandle NRE_ImplCommon::System_GetStateHwnd(nreHwndState state)
{
    switch (state) {
    case nreHwndState::Window: return window_;
    case nreHwndState::ParentWindow: return parentWindow_;
    }
    UnknownState();
    return nullptr;
}

void NRE_ImplCommon::System_SetStateInt(nreIntState state, int value)
{
    // Sizes and colour depth are fixed once the device exists. A size of zero or less would
    // divide the coordinate mapping by zero: it is refused and the old size stays.
    const bool sizesOpen = !Gfx_HasDevice();
    // This check comes before the device test, so a non-positive size is logged even after the
    // device exists. For example, VirtualWidth 0 leaves virtualWidth_ as it was.
    if (IsSizeState(state) && value <= 0) {
        ZAV::CLog::GetInstance().Error("System_SetStateInt: a size must be positive");
        return;
    }
    switch (state) {
    case nreIntState::WindowWidth:
    case nreIntState::WindowHeight:
        // Once the device exists, window sizes are ignored without any log.
        if (sizesOpen) {
            (state == nreIntState::WindowWidth ? windowWidth_ : windowHeight_) = value;
            // Window sizes change only the scales, because the aspect quotient depends on the
            // display and virtual sizes alone.
            Screen_UpdateScales();
        }
        return;
    case nreIntState::ScreenBpp:
        if (sizesOpen) {
            screenBpp_ = value;
        }
        return;
    case nreIntState::DisplayWidth:
    case nreIntState::DisplayHeight:
    case nreIntState::VirtualWidth:
    case nreIntState::VirtualHeight:
        if (sizesOpen) {
            switch (state) {
            case nreIntState::DisplayWidth: displayWidth_ = value; break;
            case nreIntState::DisplayHeight: displayHeight_ = value; break;
            case nreIntState::VirtualWidth: virtualWidth_ = value; break;
            default: virtualHeight_ = value; break;
            }
            // The aspect is updated first because the letterbox branch in Screen_UpdateScales
            // reads aspectQuotient_.
            Screen_UpdateAspect();
            Screen_UpdateScales();
        }
        return;
    case nreIntState::Fps:
        fps_ = value;
        // Integer division: 60 gives 16 ms and 1000 gives 1. Anything above 1000 gives 0, the same
        // as 0 or a negative value, meaning no delay.
        frameDelay_ = value >= 1 ? kMillisecondsPerSecond / value : 0;
        return;
    case nreIntState::TextureAddressMode: textureAddressMode_ = value; return;
    }
    UnknownState();
}

int NRE_ImplCommon::System_GetStateInt(nreIntState state)
{
    switch (state) {
    case nreIntState::WindowWidth: return windowWidth_;
    case nreIntState::WindowHeight: return windowHeight_;
    case nreIntState::ScreenBpp: return screenBpp_;
    case nreIntState::DisplayWidth: return displayWidth_;
    case nreIntState::DisplayHeight: return displayHeight_;
    case nreIntState::Fps: return fps_;
    case nreIntState::TextureAddressMode: return textureAddressMode_;
    case nreIntState::VirtualWidth: return virtualWidth_;
    case nreIntState::VirtualHeight: return virtualHeight_;
    }
    UnknownState();
    return 0;
}

void NRE_ImplCommon::System_SetStateString(nreStringState state, const char* value)
{
    switch (state) {
    // Only the pointer is kept, so the caller's string must outlive its use.
    case nreStringState::Icon: icon_ = value; return;
    // The title is copied, and null is taken as an empty title.
    case nreStringState::Title: title_ = value != nullptr ? value : ""; return;
    }
    UnknownState();
}

const char* NRE_ImplCommon::System_GetStateString(nreStringState state)
{
    switch (state) {
    case nreStringState::Icon: return icon_;
    // Points into title_ and stays valid until the title is set again.
    case nreStringState::Title: return title_.c_str();
    }
    UnknownState();
    return nullptr;
}

void NRE_ImplCommon::System_SetStateWString(nreWStringState state, const std::wstring& value)
{
    if (state == nreWStringState::IniFile) {
        // A relative name is joined to the program folder and an absolute one is kept, so settings
        // access does not depend on the current folder. An empty name turns settings off: gets
        // return their defaults and sets write nothing.
        iniFile_ = value.empty() ? std::wstring() : Resource_MakePath(value);
        return;
    }
    UnknownState();
}

const std::wstring& NRE_ImplCommon::System_GetStateWString(nreWStringState state)
{
    if (state == nreWStringState::IniFile) {
        return iniFile_;
    }
    UnknownState();
    // Returns a reference to a namespace-level constant, so it stays valid after return.
    return kNoWideString;
}
