#pragma once

#include "GameProbe.h"
#include "support/TempFolder.h"

#include <boost/filesystem/path.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::Test {

// The demo's storage folder below the data home: its config.json names the studio and the
// application folders, and the edition is "PE".
constexpr const char* kDemoStorage = "ZAV Engine/ZAV Demo/PE";
// Windowed at the virtual size, and information lines logged: the scripts write theirs.
constexpr const char* kDemoWindowSettings =
    R"({ "Layout": { "Width": 1366, "Height": 768, "Fullscreen": 0 }, "Configuration": { "LogLevel": 3 } })";
// The demo's virtual screen, which the window shows unscaled.
constexpr int kDemoWidth = 1366;
constexpr int kDemoHeight = 768;
// Points of the virtual screen: the main menu's buttons and the Yes and No of the demo's
// message box when it asks a question.
struct SPoint {
    int x;
    int y;
};
constexpr SPoint kMenuPlayers = {kDemoWidth / 2, 368};
constexpr SPoint kMenuOptions = {kDemoWidth / 2, 444};
constexpr SPoint kMenuConsole = {kDemoWidth / 2, 520};
constexpr SPoint kMenuCredits = {kDemoWidth / 2, 596};
constexpr SPoint kMenuQuit = {kDemoWidth / 2, 672};
constexpr SPoint kQuestionYes = {kDemoWidth / 2 - 170, 520};
constexpr SPoint kQuestionNo = {kDemoWidth / 2 + 170, 520};
// A point of the menu's sky, where a click does nothing but give the window the focus (there is
// no window manager to give it): without it the program holds its widgets still and draws no cursor.
constexpr SPoint kMenuSky = {200, 700};
// A rectangle of the virtual screen.
struct SRegion {
    int x;
    int y;
    int width;
    int height;
};

// The environment of the demo started by a test: its homes in the test's folder, no message
// boxes, no sound device, the test's own X display.
inline std::vector<std::string> DemoEnvironment(const boost::filesystem::path& home, const std::string& display)
{
    return {"HOME=" + home.string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_STATE_HOME=" + (home / "state").string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "ZAV_NONINTERACTIVE=1",
            "ALSOFT_DRIVERS=null",
            "SDL_AUDIODRIVER=dummy",
            "SDL_VIDEODRIVER=x11",
            "DISPLAY=" + display};
}

// Pixels of a window capture, counted and averaged in rectangles.
struct SMeanColour {
    int r = 0;
    int g = 0;
    int b = 0;
};
SMeanColour MeanOf(const Tools::SWindowPixels& capture, int x, int y, int width, int height);
// The parts of the regions outside the hole (each region cut into at most four).
std::vector<SRegion> Without(const std::vector<SRegion>& regions, const SRegion& hole);
using PixelTest = std::function<bool(int r, int g, int b)>;
int CountPixels(const Tools::SWindowPixels& capture, int x, int y, int width, int height, const PixelTest& test);
int CountPixels(const Tools::SWindowPixels& capture, const SRegion& region, const PixelTest& test);
// The number of pixels of the rectangle that differ between the two captures by more than a
// little in any channel.
int CountChangedPixels(const Tools::SWindowPixels& before, const Tools::SWindowPixels& after, int x, int y,
                       int width, int height);
// The pixels of the region that show the ARGB colour laid over the earlier picture at its alpha
// (a filled box drawn over what was there), where that differs clearly from the earlier picture.
int CountCoveredPixels(const Tools::SWindowPixels& before, const Tools::SWindowPixels& after,
                       const SRegion& region, uint32_t argb);
bool IsGold(int r, int g, int b);
// The violet face of one of the demo's buttons centred at the point.
bool ShowsButtonAt(const Tools::SWindowPixels& capture, SPoint button);
// What is wrong with the capture for the demo's main menu (the night sky, the gold title, the six
// violet buttons); empty when it shows one.
std::string MainMenuProblems(const Tools::SWindowPixels& capture);

// The demo as a player has it: the program of the build's layout ("game": the pack, "folder": the
// plain assets) with its storage in the test's own home, on an X server of its own, so that no
// other test's window covers it or takes its keys. The test starts it, waits for the scripts'
// log lines and for pictures, clicks at points of the virtual screen, types keys, quits it and
// starts it again on the same storage. Every wait has generous patience and ends early as soon as
// what it waits for comes.
class CDemoProcess {
public:
    // A slow start (the sanitizer build on software OpenGL on a loaded machine) takes tens of
    // seconds; a working one a few.
    static constexpr std::chrono::seconds kStartPatience{75};
    static constexpr std::chrono::seconds kPatience{25};
    // An action that must land on something not yet there is repeated this often.
    static constexpr std::chrono::seconds kRepeat{3};

    // layout: "game", "folder" or "console" (the pack beside the program that allows the
    // developer console); screen: the X server's screen, WIDTHxHEIGHTxDEPTH.
    explicit CDemoProcess(const std::string& layout = "game", const std::string& screen = "1920x1080x24");
    ~CDemoProcess();
    CDemoProcess(const CDemoProcess&) = delete;
    CDemoProcess& operator=(const CDemoProcess&) = delete;

    // Why the demo cannot run here (no program in the build, no X server); empty when it can.
    const std::string& Unavailable() const { return unavailable_; }

    // Starts the program on the storage (the settings file is written before the first start).
    // True once the scripts have started ("StartApplication") and the window is there.
    bool Start(const std::vector<std::string>& arguments = {});
    // Starts, skips the intro and waits for the main menu's picture; true when it is on screen.
    bool StartToMenu(const std::vector<std::string>& arguments = {});
    // Waits until the main menu is on screen with the pointer off its buttons; what is wrong
    // with the picture, empty when it is there.
    std::string WaitForMenu();
    // Clicks the point until the line comes: a click that came while the screen under it was
    // still fading in or out, or not yet current, lands on nothing. For what opens a screen, not
    // for what switches something.
    bool ClickUntilLogged(SPoint point, const std::string& line);
    bool Running();

    // Waits until a line of this start's log after the line the last wait found holds the text;
    // false when the program ended or the patience ran out. The action, when given, is done at
    // once and again every `repeat` until the line comes (a click that came before its target
    // was there).
    bool WaitForLog(const std::string& text, std::chrono::milliseconds patience = kPatience,
                    const std::function<void()>& action = {}, std::chrono::milliseconds repeat = kRepeat);
    // True when a line of this start's log read so far holds the text.
    bool HasLogged(const std::string& text) const;
    // The text of every log of the demo's starts so far, for failure messages.
    std::string LogText();

    // Clicks, keys and the pointer, at points of the virtual screen.
    bool ClickAt(int x, int y);
    // Moves the pointer to the point without a click (a tooltip, a carried item).
    bool PointAt(SPoint point);
    // Takes the keyboard focus away from the window (to the screen's root) or gives it back, as
    // the player does by switching to another window and back.
    void LoseFocus();
    void RegainFocus();
    bool PressKeys(const std::string& keys);
    bool TypeText(const std::string& text);
    // The pointer to the window's top-left corner, where nothing of the demo takes the mouse and
    // no picture check looks, so that no button shows its mouse-over look.
    void RestPointer();

    // The window's whole picture; empty when there is no window.
    Tools::SWindowPixels Capture();
    // The window's picture once the watched regions (none: the whole window) have held still
    // over several captures, so that no fade is caught halfway, also when a loaded machine draws
    // only a few frames a second. What moves for ever (a looping movie, particles) is left out of
    // the watched regions, or the wait would last its whole patience.
    Tools::SWindowPixels SteadyCapture(const std::vector<SRegion>& watched = {},
                                       std::chrono::milliseconds patience = kPatience);
    // Keeps the picture as a PNG file of that name in the test's folder, and copies it to
    // ZAV_DEMO_SCREENSHOT_DIR when that is set; what went wrong, empty when nothing.
    std::string KeepScreenshot(const Tools::SWindowPixels& capture, const std::string& name);
    // Captures until the check finds nothing wrong (it returns what is wrong, empty when
    // nothing); what was wrong with the last capture, empty on success.
    std::string WaitForPicture(const std::function<std::string(const Tools::SWindowPixels&)>& problems,
                               std::chrono::milliseconds patience = kPatience);

    // The exit code once the program ended by itself; none when it still runs after the patience.
    std::optional<int> WaitForExit(std::chrono::milliseconds patience = kPatience);
    // Quits as a player does, by the window's close keys (Alt+F4), confirming the demo's question
    // if it asks one; the exit code, none when it did not end.
    std::optional<int> Quit();
    // Does what asks the demo to quit (a click, keys), then waits for its end; the demo's
    // question, when it asks one, is answered Yes. The exit code, none when it did not end.
    std::optional<int> QuitBy(const std::function<void()>& ask);
    // Quits and starts again on the same storage, to the main menu.
    bool RestartToMenu();

    boost::filesystem::path Storage() const;
    boost::filesystem::path PlayersFolder() const { return Storage() / "Players"; }
    std::string ReadSettings() const;
    // The names of the files in the players folder (profiles "<name>.save"), sorted.
    std::vector<std::string> PlayerFiles() const;
    std::string ReadPlayerFile(const std::string& name) const;

private:
    unsigned long Window();
    void ReadLog();

    std::string unavailable_;
    boost::filesystem::path program_;
    CTempFolder home_;
    std::unique_ptr<Tools::CPrivateDisplay> display_;
    std::unique_ptr<Tools::CWindowProbe> probe_;
    std::unique_ptr<Tools::CGameProcess> process_;
    std::unique_ptr<Tools::CLogFollower> log_;
    unsigned long window_ = 0;
    int starts_ = 0;
    std::vector<std::string> lines_; // this start's log lines read so far
    size_t waited_ = 0;              // the first line WaitForLog has not looked at
    std::string previousLogs_;       // the logs of the earlier starts
};

} // namespace ZAV::Test
