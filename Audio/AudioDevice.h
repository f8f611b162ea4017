#pragma once

#include <SFML/Audio/AlResource.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ZAV {

// Holds the audio library's output device open for as long as it lives (the library closes the
// device when its last user goes), and tells whether there is one: "a sound card is present"
// means OpenAL opened the default device.
//
// OpenAL Soft lets a context have 256 sources unless asked for more, and every loaded track
// holds one from its creation; the first holder of a device asks for kSourceCount, so that a
// game with several hundred tracks loads them all. A user's own OpenAL Soft configuration that
// sets "sources" still wins.
// Sends the audio library's error stream to the log; a base of CAudioDevice so that it is in
// place before the library opens the device and reports a failure.
struct SAudioLibraryErrorsToLog {
    SAudioLibraryErrorsToLog();
};

class CAudioDevice : private SAudioLibraryErrorsToLog, private sf::AlResource {
public:
    static constexpr int kSourceCount = 2048;

    CAudioDevice();
    ~CAudioDevice();
    CAudioDevice(const CAudioDevice&) = delete;
    CAudioDevice& operator=(const CAudioDevice&) = delete;

    bool IsPresent() const { return present_; }

    // The device stops mixing, every source where it is, until Resume: its mixer thread no
    // longer wakes the process. False, and nothing done, where the library cannot pause a
    // device (no ALC_SOFT_pause_device). A device still paused is resumed when this goes.
    bool Pause();
    void Resume();
    bool IsPaused() const { return paused_; }

private:
    bool present_ = false;
    bool paused_ = false;
};

// Opens the audio device on a worker while start-up goes on (the library's first context takes
// tens of milliseconds of computing), and holds it open while this lives: the audio manager made
// afterwards finds it open. What the library says meanwhile waits, and reaches the log at
// Finish, where opening the device on the main thread would have written it.
class CEarlyAudioDevice {
public:
    CEarlyAudioDevice();
    ~CEarlyAudioDevice();
    CEarlyAudioDevice(const CEarlyAudioDevice&) = delete;
    CEarlyAudioDevice& operator=(const CEarlyAudioDevice&) = delete;

    // Waits for the device and writes the lines that waited.
    void Finish();

private:
    std::unique_ptr<CAudioDevice> device_;
    std::vector<std::string> held_;
    std::thread worker_;
};

} // namespace ZAV
