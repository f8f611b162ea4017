#include "Audio/AudioDevice.h"

#include "Helpers/Log.h"

#include <SFML/System/Err.hpp>

#include <AL/alc.h>
#include <AL/alext.h>

#include <sstream>
#include <string>

namespace ZAV {

namespace {

// The audio library writes its complaints to its own error stream; they belong in the log.
class CLogLineBuffer : public std::stringbuf {
protected:
    int sync() override
    {
        std::string text = str();
        std::size_t start = 0;
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            if (end > start)
                CLog::GetInstance().Warning("Audio library: " + text.substr(start, end - start));
            start = end + 1;
        }
        str(text.substr(start));
        return 0;
    }
};

void SendLibraryErrorsToLog()
{
    static CLogLineBuffer buffer;
    static bool installed = false;
    if (!installed) {
        sf::err().rdbuf(&buffer);
        installed = true;
    }
}

// Asks the device for more sources than the default 256, once per opened device; existing
// sources are kept.
void RaiseSourceLimit(ALCdevice* device)
{
    ALCint sources = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &sources);
    if (sources >= CAudioDevice::kSourceCount)
        return;
    if (!alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
        CLog::GetInstance().Warning("Audio device can't be asked for more sources; 256 tracks at most.");
        return;
    }
    auto reset = reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(device, "alcResetDeviceSOFT"));
    const ALCint attributes[] = {ALC_MONO_SOURCES, CAudioDevice::kSourceCount, ALC_STEREO_SOURCES, 0, 0};
    if (!reset || !reset(device, attributes))
        CLog::GetInstance().Warning("Audio device refused more sources; 256 tracks at most.");
}

} // namespace

CAudioDevice::CAudioDevice()
{
    SendLibraryErrorsToLog();
    ALCcontext* context = alcGetCurrentContext();
    present_ = context != nullptr;
    if (present_)
        RaiseSourceLimit(alcGetContextsDevice(context));
    sf::err().flush();
}

CAudioDevice::~CAudioDevice()
{
    sf::err().flush();
}

} // namespace ZAV
