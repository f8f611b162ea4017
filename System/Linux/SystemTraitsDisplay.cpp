// Report topics about the graphics driver and the displays.
#include "Helpers/NeverDestroyed.h"
#include "System/Linux/SystemTraits.h"

#include "System/Linux/ScopedSdlVideo.h"

#include <SDL.h>
#include <boost/format.hpp>

#include <mutex>
#include <set>
#include <utility>

namespace ZAV::System {

namespace {

// Display index 0 is taken as the primary display.
constexpr int kPrimaryDisplay = 0;
// The DPI shown when SDL cannot report it.
constexpr float kDefaultDpi = 96.0f;

// The provider, its thread flag and its give-up callback are replaced together under the mutex.
// Readers therefore never see a provider paired with another provider's flag.
struct SGraphicsSource {
    std::mutex mutex;
    GraphicsAdapterInfoProvider provider;
    bool anyThread = false;
    std::function<void()> giveUp;
};

SGraphicsSource& GraphicsSource()
{
    static CNeverDestroyed<SGraphicsSource> source;
    return *source;
}

} // namespace

void SetGraphicsAdapterInfoProvider(GraphicsAdapterInfoProvider provider, bool anyThread,
                                    std::function<void()> giveUp)
{
    std::lock_guard<std::mutex> lock(GraphicsSource().mutex);
    GraphicsSource().provider = std::move(provider);
    GraphicsSource().anyThread = anyThread;
    // A new provider replaces the old one. An empty giveUp makes GiveUpGraphicsAdapterInfo do
    // nothing.
    GraphicsSource().giveUp = std::move(giveUp);
}

void GiveUpGraphicsAdapterInfo()
{
    // The callback is copied under the lock and called after it is released. That way the callback
    // can itself call functions that take this non-recursive mutex without deadlocking.
    std::function<void()> giveUp;
    {
        std::lock_guard<std::mutex> lock(GraphicsSource().mutex);
        giveUp = GraphicsSource().giveUp;
    }
    if (giveUp)
        giveUp();
}

bool IsGraphicsAdapterInfoProviderThreadFree()
{
    std::lock_guard<std::mutex> lock(GraphicsSource().mutex);
    // With no provider, GetVideoText answers "unknown" without touching SDL, so the report's
    // worker may gather it.
    return !GraphicsSource().provider || GraphicsSource().anyThread;
}

// OpenGL 3.3 core guarantees textures of any size and shape, so the last two answers are fixed.
std::string GetVideoText()
{
    GraphicsAdapterInfoProvider provider;
    {
        std::lock_guard<std::mutex> lock(GraphicsSource().mutex);
        // The provider is copied and called outside the lock because it may wait for a GL context.
        // Holding the lock would block GiveUpGraphicsAdapterInfo from fetching the callback that
        // ends that wait.
        provider = GraphicsSource().provider;
    }
    const std::optional<SGraphicsAdapterInfo> info = provider ? provider() : std::nullopt;
    if (!info)
        return kUnknownText;
    // The renderer comes first, and then the vendor. One size is given for both width and height.
    return (boost::format("%1%, GL Vendor: %2%, Version: %3%, MaxTextureSize (%4%,%5%), "
                          "NonSquareTexturesAllowed: true, NonPower2TextureSizeAllowed: true") %
            info->renderer % info->vendor % info->version % info->maxTextureSize % info->maxTextureSize)
        .str();
}

std::string GetMonitorText()
{
    const CScopedSdlVideo video;
    SDL_DisplayMode mode{};
    if (!video.IsReady() || SDL_GetDesktopDisplayMode(kPrimaryDisplay, &mode) != 0)
        return kUnknownText;
    return (boost::format("Number of visible display monitors: %1%. Primary display monitor resolution: %2%x%3%") %
            SDL_GetNumVideoDisplays() % mode.w % mode.h)
        .str();
}

std::string GetWorkAreaText()
{
    const CScopedSdlVideo video;
    SDL_Rect area{};
    if (!video.IsReady() || SDL_GetDisplayUsableBounds(kPrimaryDisplay, &area) != 0)
        return kUnknownText;
    // The right and bottom edges are x+w and y+h. For example, a 1920x1040 area at (0,0) reads
    // "(0,0) - (1920,1040): 1920x1040".
    return (boost::format("(%1%,%2%) - (%3%,%4%): %5%x%6%") % area.x % area.y % (area.x + area.w) %
            (area.y + area.h) % area.w % area.h)
        .str();
}

std::string GetResolutionsText()
{
    const CScopedSdlVideo video;
    // -1 covers an unready video subsystem as well as SDL's negative error result.
    const int count = video.IsReady() ? SDL_GetNumDisplayModes(kPrimaryDisplay) : -1;
    if (count < 0)
        return kUnknownText;
    // Modes that differ only in pixel format or refresh rate are listed once, first come first.
    std::set<std::pair<int, int>> seen;
    std::string text;
    for (int index = 0; index < count; ++index) {
        SDL_DisplayMode mode{};
        // Modes that fail to read are skipped. insert().second is false for a width and height
        // already shown.
        if (SDL_GetDisplayMode(kPrimaryDisplay, index, &mode) != 0 || !seen.insert({mode.w, mode.h}).second)
            continue;
        // Appended piece by piece: a "(" + string chain here makes GCC 12's optimiser warn of an
        // overlapping copy that cannot happen (-Wrestrict) in the player's build.
        text += '(';
        text += std::to_string(mode.w);
        text += 'x';
        text += std::to_string(mode.h);
        text += ") ";
    }
    // Each entry is "(WxH) " with a trailing space. The text is empty when the display reports no
    // modes.
    return text;
}

std::string GetDpiText()
{
    const CScopedSdlVideo video;
    if (!video.IsReady())
        return kUnknownText;
    float horizontal = kDefaultDpi;
    float vertical = kDefaultDpi;
    // On failure both values are set back to the default, so the text shows 96 for each.
    if (SDL_GetDisplayDPI(kPrimaryDisplay, nullptr, &horizontal, &vertical) != 0) {
        horizontal = kDefaultDpi;
        vertical = kDefaultDpi;
    }
    return (boost::format("Horizontal: %1%. Vertical: %2%") % horizontal % vertical).str();
}

} // namespace ZAV::System
