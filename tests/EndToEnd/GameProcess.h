#pragma once

#include "GameProbe.h"
#include "support/TempFolder.h"

#include <boost/filesystem/path.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::Test {

// A game folder of the test's own with the real program in it (the program runs from its own
// folder), a private data folder for its storage, and the program started in it as a child
// process on the test's X display. The game's scripts write what happens to "events.txt" in
// the game folder; the test waits for those lines, never for a fixed time.
class CGameProcess {
public:
    static constexpr const char* kTitle = "Fixture Harbour";
    static constexpr std::chrono::seconds kPatience{60};

    // program: the path of the program to place into the game folder, which gets the fixture
    // game's "config.json", texts and shader list.
    explicit CGameProcess(const boost::filesystem::path& program);
    // A game folder the test lays out itself, with nothing but the program in it; its
    // "config.json" names the storage folder below the data folder ("Studio/Game/PE").
    CGameProcess(const boost::filesystem::path& program, std::string storageBelowData);
    // A program still running is killed.
    ~CGameProcess();
    CGameProcess(const CGameProcess&) = delete;
    CGameProcess& operator=(const CGameProcess&) = delete;

    // A file of the game folder.
    void Write(const std::string& relative, const std::string& bytes);
    void Remove(const std::string& relative);
    // The settings file in the storage folder.
    void WriteSettings(const std::string& json);
    std::string ReadSettings() const;

    // environment: "NAME=value" entries over the test's own environment.
    void Start(const std::vector<std::string>& arguments = {}, const std::vector<std::string>& environment = {});
    // Starts the words of the wrapper (a program and its arguments) with the program's path
    // after them, in the same environment; the wrapper runs the program.
    void StartThrough(const std::vector<std::string>& wrapper, const std::vector<std::string>& environment = {});
    // Sends the signal to the running program (or its wrapper); false when none runs.
    bool Signal(int signal);
    // True once the line is in the events file.
    bool WaitForEvent(const std::string& line, std::chrono::milliseconds patience = kPatience);
    // True once `count` lines of the log (of every start on this storage) contain the text.
    bool WaitForLog(const std::string& text, std::chrono::milliseconds patience = kPatience, size_t count = 1);
    std::vector<std::string> Events() const;
    // The exit code, or none when the program did not end in time (or ended by a signal: -signal).
    std::optional<int> WaitForExit(std::chrono::milliseconds patience = kPatience);

    // The program's window; 0 when it never appeared.
    unsigned long FindWindow();
    // The running program's process id (-1 when none runs), for a probe of another display.
    pid_t Pid() const;
    // Moves the pointer to the virtual-screen point of the (windowed, unscaled) game and clicks.
    bool ClickAt(int x, int y);
    // Moves the pointer there and leaves it at rest.
    bool MovePointerTo(int x, int y);
    // The window's pixels, which are the virtual screen's; empty when there is no window.
    Tools::SWindowPixels Capture();
    bool PressKeys(const std::string& keys);
    bool TypeText(const std::string& text);

    // Presses the engine's screenshot key and returns the numbered screenshot it saves in the
    // game folder, once complete; empty when none came.
    boost::filesystem::path TakeScreenshot(int number);

    boost::filesystem::path GameFolder() const { return root_ / "game"; }
    // What XDG_DATA_HOME names for the program; the storage folder lies below it.
    boost::filesystem::path DataFolder() const { return root_ / "data"; }
    boost::filesystem::path StorageFolder() const;
    std::string LogText() const;
    // What the program wrote to its standard error, and to its standard output.
    std::string ErrorOutput() const;
    std::string Output() const;

private:
    void Launch(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& overrides);

    CTempFolder root_;
    std::string storageBelowData_;
    std::unique_ptr<Tools::CGameProcess> process_;
    Tools::CWindowProbe probe_;
    unsigned long window_ = 0;
};

// The bytes of a file; empty when it cannot be read.
std::string FileText(const boost::filesystem::path& file);

// The colour of one pixel of a PNG file, 0xAARRGGBB; 0 when it cannot be read.
uint32_t PixelOfPng(const boost::filesystem::path& file, int x, int y);

} // namespace ZAV::Test
