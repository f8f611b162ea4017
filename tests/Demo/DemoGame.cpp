/*
 * Helpers behind the demo tests that run the real program: pixel checks on window captures (mean
 * colours, counts of matching, changed or covered pixels, regions with holes cut out, the main
 * menu's look) and CDemoProcess, which sets up a private home folder and X display, starts the
 * program, follows its log and drives its window. Start moves the previous log aside and resets
 * the read position, so each start is read from its beginning. WaitForLog consumes lines through
 * waited_, so successive waits find their lines in order. The polling waits end at a deadline or
 * once the program has ended, and Start refuses to run when the constructor recorded a reason in
 * unavailable_.
 */
#include "DemoGame.h"

#include "support/ImageFixtures.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace ZAV::Test {

namespace {

namespace fs = boost::filesystem;
using namespace std::chrono_literals;
using Tools::SWindowPixels;

// Pause between log reads in WaitForLog and the pacing of QuitBy's exit checks.
constexpr auto kPollStep = 20ms;
// Pause between captures in WaitForPicture while the picture still has problems.
constexpr auto kCaptureStep = 200ms;
// Pause between the captures SteadyCapture compares.
constexpr auto kSteadyStep = 300ms;
// How often StartToMenu presses space while it waits for the main menu.
constexpr auto kSkipRepeat = 1s;
// The demo's own lines as the log writes them: "Info:    Script: <text>".
constexpr const char* kMessageBoxOpened = "Opened screen MessageBox";
// Where the rested pointer stands: the window's corner, off every button and picture check.
constexpr int kRestX = 1;
constexpr int kRestY = 1;

// A file that cannot be opened gives an empty string, which LogText takes as a start with no
// standard error output.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Two captures of the same window are alike in the regions (everywhere when none is named).
bool SameIn(const SWindowPixels& a, const SWindowPixels& b, const std::vector<SRegion>& regions)
{
    // An empty first capture or a change of size is never alike, so a window that could not be
    // captured never counts as steady.
    if (a.pixels.empty() || a.width != b.width || a.height != b.height)
        return false;
    if (regions.empty())
        return a.pixels == b.pixels;
    for (const SRegion& region : regions) {
        // Each region is clipped to the capture; a region wholly outside it compares nothing and
        // so passes.
        const int left = std::max(0, region.x);
        const int right = std::min(a.width, region.x + region.width);
        for (int row = std::max(0, region.y); row < std::min(a.height, region.y + region.height); ++row)
            for (int col = left; col < right; ++col)
                if (a.At(col, row) != b.At(col, row))
                    return false;
    }
    return true;
}

bool InTime(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() < deadline;
}

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored.
int Red(uint32_t pixel)
{
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int Green(uint32_t pixel)
{
    return static_cast<int>((pixel >> 8) & 0xFF);
}
int Blue(uint32_t pixel)
{
    return static_cast<int>(pixel & 0xFF);
}

} // namespace

// Integer mean, truncated, over the rectangle as given, with no clipping to the capture; the count
// is at least 1, so an empty area gives 0,0,0 rather than a division by zero.
SMeanColour MeanOf(const SWindowPixels& capture, int x, int y, int width, int height)
{
    long r = 0, g = 0, b = 0;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) {
            const uint32_t pixel = capture.At(col, row);
            r += Red(pixel);
            g += Green(pixel);
            b += Blue(pixel);
        }
    const long count = std::max(1L, static_cast<long>(width) * height);
    return {static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count)};
}

// Splits each region into at most four rectangles around the hole. For region {0,0,100,100} and
// hole {40,30,20,10}: above {0,0,100,30}, below {0,40,100,60}, left {0,30,40,10} and right
// {60,30,40,10}, which together cover 9800 of the 10000 pixels.
std::vector<SRegion> Without(const std::vector<SRegion>& regions, const SRegion& hole)
{
    std::vector<SRegion> parts;
    const auto keep = [&parts](int x, int y, int right, int bottom) {
        // Pieces of zero or negative size are dropped, as happens when the hole reaches past an
        // edge of the region.
        if (right > x && bottom > y)
            parts.push_back({x, y, right - x, bottom - y});
    };
    for (const SRegion& region : regions) {
        const int right = region.x + region.width;
        const int bottom = region.y + region.height;
        const int holeRight = hole.x + hole.width;
        const int holeBottom = hole.y + hole.height;
        // A region the hole does not touch is kept whole.
        if (hole.x >= right || holeRight <= region.x || hole.y >= bottom || holeBottom <= region.y) {
            parts.push_back(region);
            continue;
        }
        // Above and below the hole across the whole width, left and right of it beside it.
        const int top = std::max(region.y, hole.y);
        const int under = std::min(bottom, holeBottom);
        keep(region.x, region.y, right, top);
        keep(region.x, under, right, bottom);
        keep(region.x, top, std::max(region.x, hole.x), under);
        keep(std::min(right, holeRight), top, right, under);
    }
    return parts;
}

// Counts the pixels in the rectangle that pass the test, with no clipping to the capture.
int CountPixels(const SWindowPixels& capture, int x, int y, int width, int height, const PixelTest& test)
{
    int count = 0;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) {
            const uint32_t pixel = capture.At(col, row);
            count += test(Red(pixel), Green(pixel), Blue(pixel)) ? 1 : 0;
        }
    return count;
}

int CountPixels(const SWindowPixels& capture, const SRegion& region, const PixelTest& test)
{
    return CountPixels(capture, region.x, region.y, region.width, region.height, test);
}

// A pixel counts as changed when any one channel moves by more than 24: red going from 100 to 130
// counts, but 100 to 120 does not.
int CountChangedPixels(const SWindowPixels& before, const SWindowPixels& after, int x, int y, int width,
                       int height)
{
    constexpr int kNoise = 24;
    int count = 0;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) {
            const uint32_t a = before.At(col, row);
            const uint32_t b = after.At(col, row);
            count += std::abs(Red(a) - Red(b)) > kNoise || std::abs(Green(a) - Green(b)) > kNoise ||
                             std::abs(Blue(a) - Blue(b)) > kNoise
                         ? 1
                         : 0;
        }
    return count;
}

// Counts pixels that now show argb blended over what was there before, and where that blend is
// visibly unlike the old pixel, so pixels that already had the colour are not counted. With alpha
// 128, red 255 over 0 is expected as (255·128 + 127) / 255 = 128.
int CountCoveredPixels(const SWindowPixels& before, const SWindowPixels& after, const SRegion& region,
                       uint32_t argb)
{
    // Rounding and the sky's twinkling stars.
    constexpr int kTolerance = 10;
    // Alpha 255 expects the colour itself; alpha 0 expects the old pixel unchanged, so differs
    // stays false and nothing counts.
    const int alpha = static_cast<int>(argb >> 24);
    const auto over = [alpha](int colour, int under) {
        return (colour * alpha + under * (255 - alpha) + 127) / 255;
    };
    int count = 0;
    for (int row = region.y; row < region.y + region.height; ++row)
        for (int col = region.x; col < region.x + region.width; ++col) {
            const uint32_t was = before.At(col, row);
            const uint32_t now = after.At(col, row);
            const int expected[3] = {over(Red(argb), Red(was)), over(Green(argb), Green(was)),
                                     over(Blue(argb), Blue(was))};
            const int wasRgb[3] = {Red(was), Green(was), Blue(was)};
            const int nowRgb[3] = {Red(now), Green(now), Blue(now)};
            bool shows = true;
            bool differs = false;
            for (int c = 0; c < 3; ++c) {
                shows = shows && std::abs(nowRgb[c] - expected[c]) <= kTolerance;
                differs = differs || std::abs(wasRgb[c] - expected[c]) > kTolerance;
            }
            count += shows && differs ? 1 : 0;
        }
    return count;
}

bool IsGold(int r, int g, int b)
{
    return r > 200 && g > 150 && b < 170;
}

// Takes the mean of a strip 200 wide and 6 tall whose top is 24 pixels above the point; a violet
// face has blue above red above green, with blue over 90.
bool ShowsButtonAt(const SWindowPixels& capture, SPoint button)
{
    const SMeanColour face = MeanOf(capture, button.x - 100, button.y - 24, 200, 6);
    return face.b > face.r && face.r > face.g && face.b > 90;
}

// Returns the problems joined by "; ", and an empty string when the menu looks right. A window of
// the wrong size is reported alone, because every position checked assumes kDemoWidth ×
// kDemoHeight.
std::string MainMenuProblems(const SWindowPixels& capture)
{
    if (capture.width != kDemoWidth || capture.height != kDemoHeight)
        return "the window is " + std::to_string(capture.width) + " x " + std::to_string(capture.height);
    std::ostringstream problems;
    // The night sky of the background: dark, blue above red above green.
    const SMeanColour sky = MeanOf(capture, 200, 20, 60, 30);
    if (!(sky.b > sky.r && sky.r > sky.g && sky.b < 110))
        problems << "sky " << sky.r << "," << sky.g << "," << sky.b << "; ";
    // The title in gold.
    const int gold = CountPixels(capture, kDemoWidth / 2 - 300, 115, 600, 70, IsGold);
    if (gold < 300)
        problems << "title has " << gold << " gold pixels; ";
    // The six buttons: violet faces above their captions.
    for (const int y : {292, 368, 444, 520, 596, 672})
        if (!ShowsButtonAt(capture, {kDemoWidth / 2, y}))
            problems << "no button at " << y << "; ";
    return problems.str();
}

// Each step that fails records its reason in unavailable_ and stops, and the tests skip with that
// text. The settings are written into the home folder before the display starts.
CDemoProcess::CDemoProcess(const std::string& layout, const std::string& screen)
{
#ifndef ZAV_TEST_DEMO_LAYOUT
    unavailable_ = "zavgame is not built: the demo needs the program (src/Base)";
    return;
#endif
    program_ = fs::path(ZAV_TEST_BINARY_DIR) / ".." / "demo" / layout / "zavgame";
    if (!fs::exists(program_)) {
        unavailable_ = program_.string() + " is missing: the build lays the demo out beside the program";
        return;
    }
    home_.Write(std::string("data/") + kDemoStorage + "/config.json", kDemoWindowSettings);
    display_ = std::make_unique<Tools::CPrivateDisplay>(screen);
    if (display_->Name().empty()) {
        unavailable_ = "Xvfb did not start";
        return;
    }
    probe_ = std::make_unique<Tools::CWindowProbe>(display_->Name());
    if (!probe_->IsOpen())
        unavailable_ = "cannot open the display " + display_->Name();
}

// A process still running at the end of a test is stopped, with up to 5 seconds allowed.
CDemoProcess::~CDemoProcess()
{
    if (process_)
        process_->Stop(5s);
}

fs::path CDemoProcess::Storage() const
{
    return home_ / "data" / kDemoStorage;
}

// The old log's unread lines are read before the file is renamed, so LogText keeps them in
// previousLogs_. The first start's log becomes Log.1.log at the second start, and each start's
// standard error goes to stderr.<n>.txt with n counted from 1, which matches the loop in LogText.
bool CDemoProcess::Start(const std::vector<std::string>& arguments)
{
    if (!unavailable_.empty())
        return false;
    if (process_)
        process_->Stop(5s);
    // Each start writes a log of its own, read from its beginning.
    ReadLog();
    const fs::path log = Storage() / "Log.log";
    if (fs::exists(log)) {
        for (const std::string& line : lines_)
            previousLogs_ += line + "\n";
        fs::rename(log, Storage() / ("Log." + std::to_string(starts_) + ".log"));
    }
    lines_.clear();
    waited_ = 0;
    // A new process has a new window, so Window() searches for it again.
    window_ = 0;
    ++starts_;
    log_ = std::make_unique<Tools::CLogFollower>(log.string());
    // The pointer stays off the buttons, so that none shows its mouse-over look.
    probe_->MovePointer(0, 0);
    process_ =
        std::make_unique<Tools::CGameProcess>(program_.string(), arguments,
                                              DemoEnvironment(home_.Path(), display_->Name()),
                                              (home_ / ("stderr." + std::to_string(starts_) + ".txt")).string());
    // The start succeeds only when the process runs, logs StartApplication within kStartPatience
    // and shows a window.
    if (!process_->Running() || !WaitForLog("Script: StartApplication", kStartPatience))
        return false;
    return Window() != 0;
}

bool CDemoProcess::StartToMenu(const std::vector<std::string>& arguments)
{
    if (!Start(arguments))
        return false;
    // Space skips the intro on its release; it is pressed until the menu opens, as the first may
    // come before the intro is there. (A click skips it too, but xdotool's press and release fall
    // into one frame, where a scripted screen hears only the press.)
    RestPointer();
    if (!WaitForLog(
            "Opened screen MainMenu", kPatience, [this] { PressKeys("space"); }, kSkipRepeat))
        return false;
    // Reaching the menu also requires its picture to pass MainMenuProblems.
    return WaitForMenu().empty();
}

// The pointer is rested first so that no button shows its mouse-over colours, which would fail
// ShowsButtonAt.
std::string CDemoProcess::WaitForMenu()
{
    RestPointer();
    return WaitForPicture(MainMenuProblems);
}

bool CDemoProcess::ClickUntilLogged(SPoint point, const std::string& line)
{
    return WaitForLog(line, kPatience, [this, point] { ClickAt(point.x, point.y); });
}

bool CDemoProcess::Running()
{
    return process_ && process_->Running();
}

void CDemoProcess::ReadLog()
{
    if (!log_)
        return;
    for (std::string& line : log_->NewLines())
        lines_.push_back(std::move(line));
}

// Scans only lines from waited_ on. The action runs at once and then at most once per repeat.
// Returns false at the deadline, or once the program has ended and its last lines do not contain
// the text.
bool CDemoProcess::WaitForLog(const std::string& text, std::chrono::milliseconds patience,
                              const std::function<void()>& action, std::chrono::milliseconds repeat)
{
    auto nextAction = std::chrono::steady_clock::now();
    for (const auto deadline = std::chrono::steady_clock::now() + patience; InTime(deadline);) {
        // The lines of a program that has ended are read once more: its last ones count.
        const bool ended = !Running();
        ReadLog();
        for (; waited_ < lines_.size(); ++waited_)
            if (lines_[waited_].find(text) != std::string::npos) {
                // Moves past the matched line, so the next wait starts after it and two waits for
                // the same text need two lines.
                ++waited_;
                return true;
            }
        if (ended)
            return false;
        if (action && std::chrono::steady_clock::now() >= nextAction) {
            action();
            nextAction = std::chrono::steady_clock::now() + repeat;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return false;
}

// Searches every line read so far, whatever waited_ says, without reading new ones; it sees the
// log only up to the last ReadLog.
bool CDemoProcess::HasLogged(const std::string& text) const
{
    return std::any_of(lines_.begin(), lines_.end(),
                       [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Earlier starts' logs come first, then the current lines, then each start's standard error when
// it is not empty.
std::string CDemoProcess::LogText()
{
    ReadLog();
    std::string text = previousLogs_;
    for (const std::string& line : lines_)
        text += line + "\n";
    for (int start = 1; start <= starts_; ++start) {
        const std::string errors = ReadFile(home_ / ("stderr." + std::to_string(start) + ".txt"));
        if (!errors.empty())
            text += "standard error of start " + std::to_string(start) + ":\n" + errors;
    }
    return text;
}

// The window id is cached once found. It is searched for by the process id every 100 ms for up to
// kPatience; 0 is returned, and not cached, when the program has ended or no window appeared.
unsigned long CDemoProcess::Window()
{
    for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
         window_ == 0 && Running() && InTime(deadline);) {
        window_ = probe_->FindWindowOf(process_->Pid());
        if (window_ == 0)
            std::this_thread::sleep_for(100ms);
    }
    return window_;
}

// Window() may wait up to kPatience for the window before the click.
bool CDemoProcess::ClickAt(int x, int y)
{
    return probe_ && probe_->ClickAt(Window(), x, y);
}

bool CDemoProcess::PointAt(SPoint point)
{
    return probe_ && Window() != 0 &&
           probe_->RunXdotool({"mousemove", "--window", std::to_string(Window()), std::to_string(point.x),
                               std::to_string(point.y)});
}

void CDemoProcess::LoseFocus()
{
    if (probe_)
        probe_->SetFocus(0);
}

void CDemoProcess::RegainFocus()
{
    if (probe_ && Window() != 0)
        probe_->SetFocus(Window());
}

bool CDemoProcess::PressKeys(const std::string& keys)
{
    return probe_ && probe_->PressKeys(keys);
}

bool CDemoProcess::TypeText(const std::string& text)
{
    return probe_ && probe_->TypeText(text);
}

void CDemoProcess::RestPointer()
{
    if (probe_ && Window() != 0)
        probe_->RunXdotool(
            {"mousemove", "--window", std::to_string(Window()), std::to_string(kRestX), std::to_string(kRestY)});
}

// An empty capture when there is no window; WaitForPicture treats empty pixels as no picture.
SWindowPixels CDemoProcess::Capture()
{
    return probe_ && Window() != 0 ? probe_->CaptureAll(Window()) : SWindowPixels{};
}

// Returns once four captures in a row are alike in the watched regions, which takes at least three
// pauses of 300 ms. At the deadline, or when the program ends, the last capture is returned even
// if it never settled.
SWindowPixels CDemoProcess::SteadyCapture(const std::vector<SRegion>& watched, std::chrono::milliseconds patience)
{
    constexpr int kSameCaptures = 4;
    SWindowPixels last = Capture();
    int same = 1;
    for (const auto deadline = std::chrono::steady_clock::now() + patience;
         same < kSameCaptures && InTime(deadline) && Running();) {
        std::this_thread::sleep_for(kSteadyStep);
        SWindowPixels next = Capture();
        same = SameIn(last, next, watched) ? same + 1 : 1;
        last = std::move(next);
    }
    return last;
}

// Always writes the PNG under the home folder, and copies it to ZAV_DEMO_SCREENSHOT_DIR when that
// is set and not empty. Returns the copy's error, or an empty string.
std::string CDemoProcess::KeepScreenshot(const SWindowPixels& capture, const std::string& name)
{
    const std::string png =
        ImageFixtures::AsString(ImageFixtures::EncodeArgbPNG(capture.width, capture.height, capture.pixels));
    const fs::path kept = home_.Write("screenshots/" + name, png);
    const char* folder = std::getenv("ZAV_DEMO_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0')
        return "";
    boost::system::error_code error;
    fs::create_directories(folder, error);
    if (!error)
        fs::copy_file(kept, fs::path(folder) / name, fs::copy_options::overwrite_existing, error);
    return error ? "cannot copy " + name + " to " + folder + ": " + error.message() : "";
}

std::string CDemoProcess::WaitForPicture(const std::function<std::string(const SWindowPixels&)>& problems,
                                         std::chrono::milliseconds patience)
{
    // Returned as it is when the loop never runs, because the program is not running.
    std::string found = "no window";
    for (const auto deadline = std::chrono::steady_clock::now() + patience;
         !found.empty() && InTime(deadline) && Running();) {
        const SWindowPixels capture = Capture();
        found = capture.pixels.empty() ? "no picture" : problems(capture);
        if (!found.empty())
            std::this_thread::sleep_for(kCaptureStep);
    }
    if (!found.empty() && !Running())
        found += " (the demo has ended)";
    return found;
}

// The log is read after the exit, so the program's last lines count for HasLogged.
std::optional<int> CDemoProcess::WaitForExit(std::chrono::milliseconds patience)
{
    if (!process_)
        return std::nullopt;
    const std::optional<int> code = process_->WaitForExit(patience);
    ReadLog();
    return code;
}

std::optional<int> CDemoProcess::Quit()
{
    // The pointer is rested before alt+F4 so that it is off the buttons.
    return QuitBy([this] {
        RestPointer();
        PressKeys("alt+F4");
    });
}

std::optional<int> CDemoProcess::QuitBy(const std::function<void()>& ask)
{
    // A program that has already ended gives its exit code at once.
    if (!Running())
        return WaitForExit(0ms);
    ReadLog();
    const size_t before = lines_.size();
    // Asked again while the demo neither ends nor asks back (the first may have come while the
    // screen under it was not yet taking input). The demo may ask whether to quit in its message
    // box: Yes is clicked once the box is there, and again while the demo still runs (a click
    // during the box's fade-in is lost).
    auto nextAction = std::chrono::steady_clock::now();
    bool asked = false;
    for (const auto deadline = std::chrono::steady_clock::now() + kPatience; InTime(deadline);) {
        // Only lines logged after the quit began count, so a message box from earlier is not taken
        // as the question.
        if (!asked && std::any_of(lines_.begin() + static_cast<std::ptrdiff_t>(before), lines_.end(),
                                  [](const std::string& line) {
                                      return line.find(kMessageBoxOpened) != std::string::npos;
                                  })) {
            asked = true;
            nextAction = std::chrono::steady_clock::now();
        }
        if (std::chrono::steady_clock::now() >= nextAction) {
            if (asked)
                ClickAt(kQuestionYes.x, kQuestionYes.y);
            else
                ask();
            nextAction = std::chrono::steady_clock::now() + kRepeat;
        }
        // The short wait for an exit also paces the loop.
        if (const std::optional<int> code = WaitForExit(kPollStep))
            return code;
    }
    return std::nullopt;
}

// Starts again only after a clean exit with code 0.
bool CDemoProcess::RestartToMenu()
{
    const std::optional<int> code = Quit();
    return code && *code == 0 && StartToMenu();
}

std::string CDemoProcess::ReadSettings() const
{
    return ReadFile(Storage() / "config.json");
}

std::vector<std::string> CDemoProcess::PlayerFiles() const
{
    std::vector<std::string> names;
    boost::system::error_code error;
    // An error, such as a missing folder, ends the listing, leaving the names read so far,
    // possibly none; the names are sorted so tests can compare them as a list.
    for (fs::directory_iterator entry(PlayersFolder(), error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string CDemoProcess::ReadPlayerFile(const std::string& name) const
{
    return ReadFile(PlayersFolder() / name);
}

} // namespace ZAV::Test
