/*
 * Sets up a private game folder and data folder for one test, places the program in the game
 * folder and runs it as a child process, then lets the test watch it through files and drive it
 * through the window probe. The constructors create both folders, place the program and write its
 * settings before any start. Start and StartThrough both go through Launch, which installs a new
 * process and forgets the window found for the previous one. The waits reread the events file or
 * the log every 10 ms until the text shows, the deadline passes or the program has ended. The
 * window actions look the window up by process id once and reuse it until the next launch.
 */
#include "GameProcess.h"

#include "core/Linux/LoadImage/LoadImage.h"

#include <boost/filesystem/operations.hpp>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace ZAV::Test {

namespace {

namespace fs = boost::filesystem;

// The poll interval for events, the log and screenshots; FindWindow polls at 100 ms instead.
constexpr std::chrono::milliseconds kPollStep{10};
// The storage folder the fixture's "config.json" names, below the private data folder.
constexpr const char* kStorageBelowData = "Quayside/Harbour/PE";

// The program must lie in the game folder: it makes its own folder the current one. A hard link
// saves copying it for every test; another file system gets a copy.
void PlaceProgram(const fs::path& program, const fs::path& target)
{
    boost::system::error_code error;
    // The error_code form reports a failure instead of throwing, so any failed link falls through
    // to the copy.
    fs::create_hard_link(program, target, error);
    if (error)
        fs::copy_file(program, target, fs::copy_options::overwrite_existing);
}

} // namespace

// Delegating first creates the folders, places the program and writes the windowed settings before
// the fixture's files are added.
CGameProcess::CGameProcess(const fs::path& program) : CGameProcess(program, kStorageBelowData)
{
    Write("config.json", R"({"studio_folder_name": "Quayside", "application_folder_name": "Harbour"})");
    // The title written here is kTitle, which the log's "Application name" line carries.
    Write("assets/Text/CommonText/text_common.txt", std::string("[ZAV_STRINGS]\nGAME_TITLE=") + kTitle + "\n");
    Write("assets/Text/text_project.txt", "[ZAV_STRINGS]\n");
    Write("assets/Shaders/ShadersConfig.json", R"({"shaders_folder_paths": []})");
}

CGameProcess::CGameProcess(const fs::path& program, std::string storageBelowData)
    : storageBelowData_(std::move(storageBelowData))
{
    // The game folder must exist before PlaceProgram links or copies into it.
    fs::create_directories(GameFolder());
    fs::create_directories(StorageFolder());
    PlaceProgram(program, GameFolder() / "zavgame");
    // Windowed, so the window lies at a known place and its pixels are the virtual screen's.
    WriteSettings(R"({"Layout": {"Fullscreen": 0}, "Configuration": {"LogLevel": 3}})");
}

CGameProcess::~CGameProcess()
{
    if (process_)
        process_->Stop(std::chrono::milliseconds(0));
}

void CGameProcess::Write(const std::string& relative, const std::string& bytes)
{
    root_.Write("game/" + relative, bytes);
}

void CGameProcess::Remove(const std::string& relative)
{
    fs::remove(GameFolder() / relative);
}

fs::path CGameProcess::StorageFolder() const
{
    return root_ / "data" / storageBelowData_;
}

void CGameProcess::WriteSettings(const std::string& json)
{
    root_.Write("data/" + storageBelowData_ + "/config.json", json);
}

std::string CGameProcess::ReadSettings() const
{
    return FileText(StorageFolder() / "config.json");
}

std::string CGameProcess::LogText() const
{
    return FileText(StorageFolder() / "Log.log");
}

std::string CGameProcess::ErrorOutput() const
{
    return FileText(root_ / "stderr.txt");
}

std::string CGameProcess::Output() const
{
    return FileText(root_ / "stdout.txt");
}

void CGameProcess::Start(const std::vector<std::string>& arguments, const std::vector<std::string>& overrides)
{
    Launch((GameFolder() / "zavgame").string(), arguments, overrides);
}

void CGameProcess::StartThrough(const std::vector<std::string>& wrapper, const std::vector<std::string>& overrides)
{
    // The wrapper must not be empty, since front() and begin() + 1 need a first word; {"valgrind",
    // "-q"} runs "valgrind -q <game folder>/zavgame".
    std::vector<std::string> arguments(wrapper.begin() + 1, wrapper.end());
    arguments.push_back((GameFolder() / "zavgame").string());
    Launch(wrapper.front(), arguments, overrides);
}

void CGameProcess::Launch(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& overrides)
{
    // XDG_DATA_HOME points at the private data folder so the program's storage lands under
    // StorageFolder(); the test's overrides go after these defaults.
    std::vector<std::string> environment{"XDG_DATA_HOME=" + DataFolder().string(), "ZAV_NONINTERACTIVE=1",
                                         "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null"};
    environment.insert(environment.end(), overrides.begin(), overrides.end());
    process_ =
        std::make_unique<Tools::CGameProcess>(program, arguments, environment, (root_ / "stderr.txt").string(),
                                              (root_ / "stdout.txt").string());
    // A new launch needs a fresh lookup, or FindWindow would return the earlier process's window.
    window_ = 0;
}

bool CGameProcess::Signal(int signal)
{
    // No process or an ended one gives false without sending anything; otherwise the result is
    // whether kill succeeded.
    return process_ && process_->Running() && ::kill(process_->Pid(), signal) == 0;
}

std::vector<std::string> CGameProcess::Events() const
{
    std::vector<std::string> lines;
    // The whole file is reread on every call; a file not yet written reads as empty and gives no
    // events.
    std::istringstream text(FileText(GameFolder() / "events.txt"));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

bool CGameProcess::WaitForEvent(const std::string& line, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        // A program that ended writes nothing more once its last lines are read.
        const bool ended = !process_ || !process_->Running();
        for (const std::string& event : Events())
            if (event == line)
                return true;
        // A false result comes only after one more read that followed the end, so a last line
        // written just before exit is still found.
        if (ended)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return false;
}

bool CGameProcess::WaitForLog(const std::string& text, std::chrono::milliseconds patience, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        const bool ended = !process_ || !process_->Running();
        const std::string log = LogText();
        size_t found = 0;
        // The search resumes one character past each match, so overlapping matches count: "aa" in
        // "aaa" counts 2. The loop stops at count, so reaching it means at least that many.
        for (size_t at = log.find(text); at != std::string::npos && found < count; at = log.find(text, at + 1))
            ++found;
        if (found == count)
            return true;
        if (ended)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return false;
}

std::optional<int> CGameProcess::WaitForExit(std::chrono::milliseconds patience)
{
    // With no process started, there is nothing to wait for and the result is empty at once.
    return process_ ? process_->WaitForExit(patience) : std::nullopt;
}

pid_t CGameProcess::Pid() const
{
    return process_ ? process_->Pid() : -1;
}

unsigned long CGameProcess::FindWindow()
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // A window already found skips the loop; otherwise it polls until a window appears, kPatience
    // passes or the process stops running.
    while (window_ == 0 && std::chrono::steady_clock::now() < deadline && process_ && process_->Running()) {
        window_ = probe_.FindWindowOf(process_->Pid());
        if (window_ == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return window_;
}

bool CGameProcess::ClickAt(int x, int y)
{
    return probe_.ClickAt(FindWindow(), x, y);
}

bool CGameProcess::MovePointerTo(int x, int y)
{
    const unsigned long window = FindWindow();
    return window != 0 && probe_.RunXdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                                             std::to_string(y)});
}

Tools::SWindowPixels CGameProcess::Capture()
{
    const unsigned long window = FindWindow();
    // Without a window the result is a default SWindowPixels, with nothing to capture.
    return window != 0 ? probe_.CaptureAll(window) : Tools::SWindowPixels{};
}

bool CGameProcess::PressKeys(const std::string& keys)
{
    return probe_.PressKeys(keys);
}

bool CGameProcess::TypeText(const std::string& text)
{
    return probe_.TypeText(text);
}

fs::path CGameProcess::TakeScreenshot(int number)
{
    char name[32];
    // Three digits at least: 7 gives "shot_007.png".
    std::snprintf(name, sizeof name, "shot_%03d.png", number);
    const fs::path path = GameFolder() / name;
    // The engine reads the modifiers as held at the end of the frame in which Insert went down:
    // they stay down until the picture is there.
    if (!probe_.RunXdotool({"keydown", "ctrl+alt+shift"}) || !PressKeys("Insert"))
        return {};
    fs::path taken;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The file is written while the test watches: it is complete once it decodes.
    while (taken.empty() && std::chrono::steady_clock::now() < deadline) {
        boost::system::error_code error;
        // PixelOfPng gives 0 for a file that does not decode yet, so a nonzero top-left pixel
        // marks a complete picture; the error_code form keeps a race with the writer from
        // throwing.
        if (fs::exists(path, error) && PixelOfPng(path, 0, 0) != 0)
            taken = path;
        else
            std::this_thread::sleep_for(kPollStep);
    }
    // The modifiers are released whether or not the picture came in time.
    probe_.RunXdotool({"keyup", "ctrl+alt+shift"});
    return taken;
}

std::string FileText(const fs::path& file)
{
    // Binary mode keeps the PNG bytes unchanged for DecodePNG.
    std::ifstream stream(file.string(), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

uint32_t PixelOfPng(const fs::path& file, int x, int y)
{
    const std::string bytes = FileText(file);
    const ImageData image = DecodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!image.IsUsable() || x < 0 || y < 0 || x >= image.width || y >= image.height)
        return 0;
    // Four bytes per pixel, row by row: x = 2, y = 1 in a 4-wide image starts at (1 * 4 + 2) * 4 =
    // 24.
    const uint8_t* pixel = image.pixels.get() + (static_cast<size_t>(y) * image.width + x) * 4;
    // The bytes are taken as B, G, R, A: 40 A0 20 FF packs into 0xFF20A040.
    return static_cast<uint32_t>(pixel[3]) << 24 | static_cast<uint32_t>(pixel[2]) << 16 |
           static_cast<uint32_t>(pixel[1]) << 8 | pixel[0];
}

} // namespace ZAV::Test
