#pragma once

#include <boost/filesystem/path.hpp>

#include <memory>

struct nreInputEvent;

namespace ZAV {

class nreFont;

// What the developer console needs of the engine. The engine installs itself once its resource
// manager, object manager and script state stand, and takes itself out before they go; tests
// install a host of their own. Until one is installed, the console behaves as in a shipped game:
// locked, without a font, input or history file.
class IConsoleHost {
public:
    virtual ~IConsoleHost() = default;

    // The font of all console text (the engine's built-in "systemfont"); null draws no text.
    virtual std::shared_ptr<nreFont> GetConsoleFont() = 0;
    // The folder of "ConsoleHistory.txt"; empty keeps the history in memory only.
    virtual boost::filesystem::path GetStorageFolder() const = 0;
    virtual int GetVirtualWidth() const = 0;
    // While true the console is never reset at start and its key does nothing.
    virtual bool IsPublisherBuild() const = 0;
    // Takes the oldest input event still pending in this frame; false when none is left.
    virtual bool NextInputEvent(nreInputEvent& event) = 0;
    // Whether the key (a virtual-key code) went down in this frame.
    virtual bool KeyWentDown(int key) = 0;
};

// The installed host, or the locked defaults.
IConsoleHost& GetConsoleHost();
// The locked defaults.
IConsoleHost& GetLockedConsoleHost();

// Installs the host (null: back to the defaults) and returns the one installed before. While a
// host is installed the execution timers write their reports to the console as well.
IConsoleHost* SetConsoleHost(IConsoleHost* host);

} // namespace ZAV
