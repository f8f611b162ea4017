#include "Audio/AudioDevice.h"

#include "Helpers/Log.h"
#include "System/Linux/CrashSignalHandler.h"
#include "System/Linux/SystemTraits.h"

#include <SFML/System/Err.hpp>

#include <AL/alc.h>
#include <AL/alext.h>

#include <mutex>
#include <streambuf>
#include <string>
#include <system_error>

namespace ZAV {

namespace {

// Set on the worker of CEarlyAudioDevice: its lines wait there instead of reaching the log.
thread_local std::vector<std::string>* heldLines = nullptr;

void Warn(const std::string& text)
{
    if (heldLines != nullptr)
        heldLines->push_back(text);
    else
        CLog::GetInstance().Warning(text);
}

// The audio library writes its complaints to its own error stream, from the main thread and from
// its streaming threads; they belong in the log, one line each.
class CLogLineBuffer : public std::streambuf {
protected:
    int overflow(int character) override
    {
        if (character != traits_type::eof()) {
            const char text = static_cast<char>(character);
            Append(&text, 1);
        }
        return character;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        Append(text, count);
        return count;
    }

private:
    void Append(const char* text, std::streamsize count)
    {
        std::lock_guard lock(mutex_);
        for (std::streamsize i = 0; i < count; ++i) {
            if (text[i] != '\n') {
                line_ += text[i];
                continue;
            }
            if (!line_.empty())
                Warn("Audio library: " + line_);
            line_.clear();
        }
    }

    std::mutex mutex_;
    std::string line_;
};

// Asks the device for more sources than the default 256, once per opened device; existing
// sources are kept.
void RaiseSourceLimit(ALCdevice* device)
{
    ALCint sources = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &sources);
    if (sources >= CAudioDevice::kSourceCount)
        return;
    if (!alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
        Warn("Audio device can't be asked for more sources; 256 tracks at most.");
        return;
    }
    auto reset = reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(device, "alcResetDeviceSOFT"));
    const ALCint attributes[] = {ALC_MONO_SOURCES, CAudioDevice::kSourceCount, ALC_STEREO_SOURCES, 0, 0};
    if (!reset || !reset(device, attributes))
        Warn("Audio device refused more sources; 256 tracks at most.");
}

ALCdevice* CurrentDevice()
{
    ALCcontext* context = alcGetCurrentContext();
    return context != nullptr ? alcGetContextsDevice(context) : nullptr;
}

// The extension's function of that name, or null where the device lacks the extension.
template <class Function>
Function PauseExtensionFunction(ALCdevice* device, const char* name)
{
    if (device == nullptr || !alcIsExtensionPresent(device, "ALC_SOFT_pause_device"))
        return nullptr;
    return reinterpret_cast<Function>(alcGetProcAddress(device, name));
}

} // namespace

SAudioLibraryErrorsToLog::SAudioLibraryErrorsToLog()
{
    // Never freed: the library may still write while the process ends.
    static CLogLineBuffer* const buffer = new CLogLineBuffer;
    sf::err().rdbuf(buffer);
}

CAudioDevice::CAudioDevice()
{
    ALCdevice* device = CurrentDevice();
    present_ = device != nullptr;
    if (present_)
        RaiseSourceLimit(device);
}

CAudioDevice::~CAudioDevice()
{
    // The library keeps the device open for the other users it may still have.
    Resume();
}

bool CAudioDevice::Pause()
{
    if (!present_ || paused_)
        return paused_;
    ALCdevice* device = CurrentDevice();
    const auto pause = PauseExtensionFunction<LPALCDEVICEPAUSESOFT>(device, "alcDevicePauseSOFT");
    if (pause == nullptr)
        return false;
    pause(device);
    paused_ = true;
    return true;
}

void CAudioDevice::Resume()
{
    if (!paused_)
        return;
    paused_ = false;
    ALCdevice* device = CurrentDevice();
    if (const auto resume = PauseExtensionFunction<LPALCDEVICERESUMESOFT>(device, "alcDeviceResumeSOFT"))
        resume(device);
}

CEarlyAudioDevice::CEarlyAudioDevice()
{
    // The system report, started next, asks this device about the audio library.
    System::ExpectGameAudioLibraryText();
    try {
        worker_ = std::thread([this] {
            PrepareThreadForCrashReports();
            heldLines = &held_;
            device_ = std::make_unique<CAudioDevice>();
            heldLines = nullptr;
            System::ShareGameAudioLibraryText(
                device_->IsPresent() ? std::optional(System::AudioLibraryTextOfCurrentContext()) : std::nullopt);
        });
    } catch (const std::system_error&) {
        // No worker: the audio manager opens the device itself, and the report asks the library.
        System::ShareGameAudioLibraryText(std::nullopt);
    }
}

CEarlyAudioDevice::~CEarlyAudioDevice()
{
    if (worker_.joinable())
        worker_.join();
}

void CEarlyAudioDevice::Finish()
{
    if (worker_.joinable())
        worker_.join();
    for (const std::string& line : held_)
        CLog::GetInstance().Warning(line);
    held_.clear();
}

} // namespace ZAV
