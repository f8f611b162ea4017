// Report topics about the audio devices and the audio library, through OpenAL.
#include "System/Linux/SystemTraits.h"

#include "Helpers/NeverDestroyed.h"
#include "Helpers/SettledOnce.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::System {

namespace {

constexpr const char* kEnumerateAllExtension = "ALC_ENUMERATE_ALL_EXT";
constexpr ALCenum kAllDevicesSpecifier = 0x1013; // ALC_ALL_DEVICES_SPECIFIER

constexpr const char* kThreadContextExtension = "ALC_EXT_thread_local_context";

// The game's device opens on a worker in the first tenths of a second; a device that hangs longer
// leaves the report to ask the library itself.
constexpr auto kGameAudioPatience = std::chrono::seconds(10);

// Announced by the game before the report starts; settled by its device once open.
std::atomic<bool> gameAudioExpected{false};

CSettledOnce<std::string>& GameAudioLibraryText()
{
    static CNeverDestroyed<CSettledOnce<std::string>> text;
    return *text;
}

// The game's text when it announced its device; none when it announced none, its device did not
// open or did not open in time.
std::optional<std::string> AwaitGameAudioLibraryText()
{
    const auto patience =
        gameAudioExpected ? std::chrono::milliseconds(kGameAudioPatience) : std::chrono::milliseconds(0);
    return GameAudioLibraryText().Await(patience);
}

using SetThreadContextFunction = ALCboolean(ALC_APIENTRY*)(ALCcontext*);

// The report may be gathered on a worker while the game's audio starts: a context current for
// this thread only leaves the game's process-wide one alone.
SetThreadContextFunction ThreadContextSetter()
{
    if (alcIsExtensionPresent(nullptr, kThreadContextExtension) != ALC_TRUE)
        return nullptr;
    return reinterpret_cast<SetThreadContextFunction>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
}

// Opens the default device and makes a context of its own current for the length of a query,
// unless a context is current already; what it opened it closes.
class CScopedAlContext {
public:
    CScopedAlContext() : setThreadContext_(ThreadContextSetter())
    {
        if (setThreadContext_ == nullptr && alcGetCurrentContext() != nullptr)
            return;
        device_ = alcOpenDevice(nullptr);
        if (device_ == nullptr)
            return;
        context_ = alcCreateContext(device_, nullptr);
        if (context_ != nullptr)
            MakeCurrent(context_);
    }
    ~CScopedAlContext()
    {
        if (context_ != nullptr) {
            MakeCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_ != nullptr)
            alcCloseDevice(device_);
    }
    CScopedAlContext(const CScopedAlContext&) = delete;
    CScopedAlContext& operator=(const CScopedAlContext&) = delete;

private:
    void MakeCurrent(ALCcontext* context)
    {
        if (setThreadContext_ != nullptr)
            setThreadContext_(context);
        else
            alcMakeContextCurrent(context);
    }

    SetThreadContextFunction setThreadContext_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

// OpenAL lists devices as strings one after another, ended by an empty one.
std::vector<std::string> PlaybackDeviceNames()
{
    const bool all = alcIsExtensionPresent(nullptr, kEnumerateAllExtension) == ALC_TRUE;
    const ALCchar* list = alcGetString(nullptr, all ? kAllDevicesSpecifier : ALC_DEVICE_SPECIFIER);
    std::vector<std::string> names;
    for (const ALCchar* name = list; name != nullptr && *name != '\0'; name += names.back().size() + 1)
        names.emplace_back(name);
    return names;
}

void AppendAlString(std::string& text, ALenum name, const char* label, const char* ending)
{
    if (const ALchar* value = alGetString(name))
        text += std::string(label) + value + ending;
}

} // namespace

// Linux has no auxiliary audio outputs of the kind the report once listed; that count is unknown.
std::string GetAudioText()
{
    const std::vector<std::string> devices = PlaybackDeviceNames();
    if (devices.empty())
        return "The sound card is disabled or not installed.";
    std::string text = "Wave out device number: " + std::to_string(devices.size()) + ". Names: ";
    for (size_t index = 0; index < devices.size(); ++index)
        text += (index == 0 ? "" : ", ") + devices[index];
    return text + ". Auxiliary out device number: unknown. ";
}

void ExpectGameAudioLibraryText()
{
    gameAudioExpected = true;
}

void ShareGameAudioLibraryText(const std::optional<std::string>& text)
{
    GameAudioLibraryText().Settle(text);
}

std::string AudioLibraryTextOfCurrentContext()
{
    std::string text;
    AppendAlString(text, AL_VERSION, "Version: ", ". ");
    AppendAlString(text, AL_RENDERER, "Renderer: ", ". ");
    AppendAlString(text, AL_VENDOR, "Vendor: ", ".");
    return text;
}

std::string GetAudioLibraryText()
{
    if (std::optional<std::string> game = AwaitGameAudioLibraryText())
        return *game;
    const CScopedAlContext context;
    return AudioLibraryTextOfCurrentContext();
}

bool HasWaveOutDevice()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
        return false;
    alcCloseDevice(device);
    return true;
}

} // namespace ZAV::System
