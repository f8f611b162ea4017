#include "GameProcess.h"

#include "core/Linux/LoadImage/LoadImage.h"

#include <boost/filesystem/operations.hpp>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ZAV::Test {

namespace {

namespace fs = boost::filesystem;

constexpr std::chrono::milliseconds kPollStep{10};
constexpr int kToolAttempts = 5;
// The storage folder the fixture's "config.json" names, below the private data folder.
constexpr const char* kStorageBelowData = "Quayside/Harbour/PE";

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The program must lie in the game folder: it makes its own folder the current one. A hard link
// saves copying it for every test; another file system gets a copy.
void PlaceProgram(const fs::path& program, const fs::path& target)
{
    boost::system::error_code error;
    fs::create_hard_link(program, target, error);
    if (error)
        fs::copy_file(program, target, fs::copy_options::overwrite_existing);
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

CGameProcess::CGameProcess(const fs::path& program)
{
    fs::create_directories(GameFolder());
    fs::create_directories(StorageFolder());
    PlaceProgram(program, GameFolder() / "zavgame");
    Write("config.json", R"({"studio_folder_name": "Quayside", "application_folder_name": "Harbour"})");
    Write("assets/Text/CommonText/text_common.txt", std::string("[ZAV_STRINGS]\nGAME_TITLE=") + kTitle + "\n");
    Write("assets/Text/text_project.txt", "[ZAV_STRINGS]\n");
    Write("assets/Shaders/ShadersConfig.json", R"({"shaders_folder_paths": []})");
    // Windowed, so the window lies at a known place and its pixels are the virtual screen's.
    WriteSettings(R"({"Layout": {"Fullscreen": 0}, "Configuration": {"LogLevel": 3}})");
}

CGameProcess::~CGameProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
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
    return root_ / "data" / kStorageBelowData;
}

void CGameProcess::WriteSettings(const std::string& json)
{
    root_.Write(std::string("data/") + kStorageBelowData + "/config.json", json);
}

std::string CGameProcess::ReadSettings() const
{
    return ReadFile(StorageFolder() / "config.json");
}

std::string CGameProcess::LogText() const
{
    return ReadFile(StorageFolder() / "Log.log");
}

std::string CGameProcess::ErrorOutput() const
{
    return ReadFile(root_ / "stderr.txt");
}

void CGameProcess::Start(const std::vector<std::string>& arguments, const std::vector<std::string>& overrides)
{
    std::vector<std::string> argv{(GameFolder() / "zavgame").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    for (const char* setting : {"XDG_DATA_HOME=", "ZAV_NONINTERACTIVE=", "SDL_VIDEODRIVER=", "ALSOFT_DRIVERS="})
        std::erase_if(environment, [setting](const std::string& entry) { return entry.starts_with(setting); });
    environment.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
    environment.emplace_back("ZAV_NONINTERACTIVE=1");
    environment.emplace_back("SDL_VIDEODRIVER=x11");
    environment.emplace_back("ALSOFT_DRIVERS=null");
    for (const std::string& entry : overrides) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(environment, [&name](const std::string& existing) { return existing.starts_with(name); });
        environment.push_back(entry);
    }
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> environmentPointers = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root_ / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int failed = ::posix_spawn(&pid_, argvPointers[0], &actions, nullptr, argvPointers.data(),
                                     environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        pid_ = -1;
}

std::vector<std::string> CGameProcess::Events() const
{
    std::vector<std::string> lines;
    std::istringstream text(ReadFile(GameFolder() / "events.txt"));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

bool CGameProcess::WaitForEvent(const std::string& line, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& event : Events())
            if (event == line)
                return true;
        // A program that ended writes nothing more.
        if (pid_ <= 0)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return false;
}

std::optional<int> CGameProcess::WaitForExit(std::chrono::milliseconds patience)
{
    if (pid_ <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            return -WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

std::optional<std::string> CGameProcess::RunTool(const std::vector<std::string>& arguments)
{
    // A busy X server may refuse a connection now and then.
    for (int attempt = 0; attempt < kToolAttempts; ++attempt) {
        int output[2];
        if (::pipe(output) != 0)
            return std::nullopt;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<std::string> argv = arguments;
        std::vector<char*> pointers = Pointers(argv);
        pid_t pid = -1;
        const int failed = ::posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t got; failed == 0 && (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(got));
        ::close(output[0]);
        if (failed != 0)
            return std::nullopt;
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> CGameProcess::FindWindow()
{
    if (window_)
        return window_;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline && pid_ > 0) {
        if (const std::optional<std::string> info = RunTool({"xwininfo", "-name", kTitle})) {
            int x = 0;
            int y = 0;
            const size_t xAt = info->find("Absolute upper-left X:");
            const size_t yAt = info->find("Absolute upper-left Y:");
            if (xAt != std::string::npos && yAt != std::string::npos &&
                std::sscanf(info->c_str() + xAt, "Absolute upper-left X: %d", &x) == 1 &&
                std::sscanf(info->c_str() + yAt, "Absolute upper-left Y: %d", &y) == 1) {
                window_ = std::make_pair(x, y);
                return window_;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

bool CGameProcess::ClickAt(int x, int y)
{
    const std::optional<std::pair<int, int>> window = FindWindow();
    if (!window)
        return false;
    const std::string screenX = std::to_string(window->first + x);
    const std::string screenY = std::to_string(window->second + y);
    return RunTool({"xdotool", "mousemove", "--sync", screenX, screenY}) &&
           RunTool({"xdotool", "click", "1"});
}

bool CGameProcess::PressKeys(const std::string& keys)
{
    return RunTool({"xdotool", "key", keys}).has_value();
}

bool CGameProcess::TypeText(const std::string& text)
{
    return RunTool({"xdotool", "type", "--delay", "30", text}).has_value();
}

fs::path CGameProcess::TakeScreenshot(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "shot_%03d.png", number);
    const fs::path path = GameFolder() / name;
    // The engine reads the modifiers as held at the end of the frame in which Insert went down:
    // they stay down until the picture is there.
    if (!RunTool({"xdotool", "keydown", "ctrl+alt+shift"}) || !PressKeys("Insert"))
        return {};
    fs::path taken;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The file is written while the test watches: it is complete once it decodes.
    while (taken.empty() && std::chrono::steady_clock::now() < deadline) {
        boost::system::error_code error;
        if (fs::exists(path, error) && PixelOfPng(path, 0, 0) != 0)
            taken = path;
        else
            std::this_thread::sleep_for(kPollStep);
    }
    RunTool({"xdotool", "keyup", "ctrl+alt+shift"});
    return taken;
}

uint32_t PixelOfPng(const fs::path& file, int x, int y)
{
    const std::string bytes = ReadFile(file);
    const ImageData image = DecodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!image.IsUsable() || x < 0 || y < 0 || x >= image.width || y >= image.height)
        return 0;
    const uint8_t* pixel = image.pixels.get() + (static_cast<size_t>(y) * image.width + x) * 4;
    return static_cast<uint32_t>(pixel[3]) << 24 | static_cast<uint32_t>(pixel[2]) << 16 |
           static_cast<uint32_t>(pixel[1]) << 8 | pixel[0];
}

} // namespace ZAV::Test
