/*
 * Runs the in-game console. It is a singleton engine object that draws an output panel at the top
 * of the screen, takes typed input while visible, and hands each command line to the script side,
 * adding any answer to the output. The host interface supplies the font, storage folder, input
 * events and publisher-build switch. An installed host replaces the locked default, and installing
 * one also routes execution-timer lines into the console. GetInstance creates the console on first
 * use, which needs the object manager to exist; that manager then owns it, and the destructor
 * clears the instance pointer.
 */
#include "Engine/Console/Console.h"

#include "Engine/Console/ConsoleHost.h"
#include "Engine/Console/ConsoleScriptCalls.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectManager.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Management/Timer/ExecutionTimer.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "core/nreInputEvent.h"
#include "helpers/nreFont.h"
#include "helpers/nrePlatformAccess.h"

#include <algorithm>
#include <stdexcept>

namespace ZAV {

namespace {

constexpr const char* kConsoleModule = ZAV_LOG_MODULE("Engine/Console/Console");
constexpr const char* kConsoleName = "Console";
constexpr float kClosedOpacity = 0.66f;
// Output lines whose top lies this far above the screen are not drawn.
constexpr float kLowestVisibleLineTop = -20.0f;
constexpr int kAlignLeft = ALIGN_LEFT;
constexpr int kTextBlend = 0;
constexpr const char* kInputPrompt = "> ";
constexpr const char* kInputCursor = "#";
constexpr const char* kCommentStart = ";";

// The font's settings that drawing and measuring change, put back when the scope ends: the
// font is the engine's shared built-in one.
class CFontSettingsGuard {
public:
    // Captures colour, blend mode and scale at construction, so the destructor restores them on
    // every way out of the scope.
    explicit CFontSettingsGuard(nreFont& font)
        : font_(font), color_(font.GetColor()), blend_(font.GetBlendMode()), scale_(font.GetScale())
    {
    }
    ~CFontSettingsGuard()
    {
        font_.SetColor(color_);
        font_.SetBlendMode(blend_);
        font_.SetScale(scale_);
    }
    CFontSettingsGuard(const CFontSettingsGuard&) = delete;
    CFontSettingsGuard& operator=(const CFontSettingsGuard&) = delete;

private:
    nreFont& font_;
    uint32_t color_;
    int blend_;
    float scale_;
};

// While this is null, GetConsoleHost falls back to the locked host.
IConsoleHost* installedHost = nullptr;

} // namespace

IConsoleHost& GetConsoleHost()
{
    return installedHost ? *installedHost : GetLockedConsoleHost();
}

IConsoleHost* SetConsoleHost(IConsoleHost* host)
{
    // The previous host is returned so a caller can put it back. A null host also unhooks the
    // timer's line writer, so timer lines stop reaching the console.
    IConsoleHost* previous = installedHost;
    installedHost = host;
    if (host)
        CExecutionTimer::SetConsoleLineWriter(
            [](const std::string& line) { CConsole::GetInstance().AddLine(line); });
    else
        CExecutionTimer::SetConsoleLineWriter(nullptr);
    return previous;
}

CConsole* CConsole::instance_ = nullptr;

CConsole& CConsole::GetInstance()
{
    if (instance_)
        return *instance_;
    // Checked before creating anything, because ManageNewObject hands the console to the object
    // manager.
    if (!GetEngineServices().GetObjectManager())
        throw std::logic_error("The console cannot be created before the engine's object manager.");
    auto console = std::make_unique<CConsole>();
    CConsole* created = console.get();
    created->SetLayer(kConsoleOrder);
    created->SetZ(kConsoleOrder);
    // Ownership passes to the object manager here. Only the raw pointer is kept, and ~CConsole
    // clears it when that manager destroys the object.
    ManageNewObject(std::move(console));
    // Set before publishing and registering commands, so a script that calls back into GetInstance
    // gets this console instead of building a second one.
    instance_ = created;
    // Stopped and hidden again, as the constructor does, so the console starts closed.
    created->Stop();
    created->SetVisible(false);
    PublishConsoleToScripts(created);
    // Scripts register their commands only after the console has been published to them.
    CallRegisterConsoleCommands();
    return *created;
}

void CConsole::ResetAtStart()
{
    // In publisher builds this returns before GetInstance, so the console is not even created.
    if (GetConsoleHost().IsPublisherBuild())
        return;
    // The console is set running but left hidden; Update does nothing until Open makes it visible.
    GetInstance().Go();
}

void CConsole::HandleConsoleKey()
{
    IConsoleHost& host = GetConsoleHost();
    // Acts only when the host reports the console key going down, toggling between open and
    // closed.
    if (host.IsPublisherBuild() || !host.KeyWentDown(kConsoleKey))
        return;
    CConsole& console = GetInstance();
    if (console.IsVisible())
        console.Close();
    else
        console.Open();
}

CConsole::CConsole()
{
    IConsoleHost& host = GetConsoleHost();
    const boost::filesystem::path storage = host.GetStorageFolder();
    // Without a storage folder the history path stays empty.
    if (!storage.empty())
        historyFilePath_ = storage / kHistoryFileName;
    // The font may be null. Render then draws only the panel, and AddLine splits text on newlines
    // alone.
    font_ = host.GetConsoleFont();
    SetName(kConsoleName);
    SetOpacity(kClosedOpacity);
    SetVisible(false);
    Stop();
    LoadHistory();
}

CConsole::~CConsole()
{
    if (instance_ == this)
        instance_ = nullptr;
}

void CConsole::Go()
{
    CObject::Go();
    // Each open starts with an empty input line.
    inputLine_.clear();
}

void CConsole::Open()
{
    // Open and Close pair running with visibility, while Update checks only visibility.
    Go();
    SetVisible(true);
}

void CConsole::Close()
{
    Stop();
    SetVisible(false);
}

void CConsole::Update(float, InputContext&)
{
    // IsVisible also covers the destroyed flag and a hidden parent.
    if (!IsVisible())
        return;
    IConsoleHost& host = GetConsoleHost();
    // Typed characters come only while something on screen asks for them: here the panel.
    WithPlatform([&](NRE& platform) {
        // The requested rectangle is the panel's: the full virtual width, and height_ plus one
        // line high.
        const float lineHeight = font_ ? static_cast<float>(font_->GetHeight()) : 0.0f;
        platform.Input_RequestTextInput(nreRect(0.0f, 0.0f, static_cast<float>(host.GetVirtualWidth()),
                                                lineHeight + static_cast<float>(height_)));
    });
    nreInputEvent event;
    // All queued events are drained each frame, and only key-down events are acted on. A key that
    // HandleKey does not claim is treated as a typed character.
    while (host.NextInputEvent(event)) {
        if (event.eventType != nreEventType::KeyDown)
            continue;
        if (!HandleKey(event))
            HandleCharacter(event);
    }
}

void CConsole::Render()
{
    const float opacity = GetScreenOpacity();
    const int virtualWidth = GetConsoleHost().GetVirtualWidth();
    const float lineHeight = font_ ? static_cast<float>(font_->GetHeight()) : 0.0f;
    // The panel stays at the top of the screen wherever the console itself is placed.
    DrawFilledRect(nreRect(0.0f, 0.0f, static_cast<float>(virtualWidth), lineHeight + static_cast<float>(height_)),
                   ScaleAlpha(backgroundColor_, opacity));
    if (!font_)
        return;

    // The guard restores the shared font's settings when Render returns.
    const CFontSettingsGuard keep(*font_);
    font_->SetScale(textScale_);
    font_->SetBlendMode(kTextBlend);
    font_->SetColor(textColor_);
    const float x = static_cast<float>(marginX_) + GetX();
    const float inputY = static_cast<float>(height_) + GetY();
    // The step between output lines: a 16-pixel font with spacing 1.25 at scale 0.8 gives a
    // 16-pixel step.
    const float lineStep = lineHeight * font_->GetSpacing() * textScale_;
    for (std::size_t t = 0; t < outputLines_.size(); ++t) {
        // The newest line, index 0, sits one step above the input line and older lines climb
        // upward; a line is drawn only while its top is below -20.
        const float y = inputY - lineStep * static_cast<float>(t + 1);
        if (y > kLowestVisibleLineTop)
            font_->Render(x, y, kAlignLeft, outputLines_[t]);
    }
    font_->SetColor(inputColor_);
    font_->SetScale(inputScale_);
    // The input line is drawn last, with its own colour and scale, as "> " plus the text plus "#".
    font_->Render(x, inputY, kAlignLeft, kInputPrompt + inputLine_ + kInputCursor);
}

void CConsole::AddLine(const std::string& text)
{
    // Tabs become two spaces before measuring, so the width split counts them.
    const std::string untabbed = ReplaceAll(text, "\t", "  ");
    std::vector<std::string> lines;
    if (font_) {
        const CFontSettingsGuard keep(*font_);
        font_->SetScale(textScale_);
        // Unsigned as the panel's sizes are: a margin wider than half the screen leaves no limit.
        const uint32_t width = static_cast<uint32_t>(GetConsoleHost().GetVirtualWidth()) - 2 * marginX_;
        // Splitting at the text scale matches the scale Render draws the output with.
        lines = font_->SplitTextToLines(untabbed, static_cast<float>(width));
    } else {
        lines = ExplodeTextBySeparator(untabbed, "\n");
    }
    // Each piece goes to the front in turn, so the text's last piece ends at index 0, drawn just
    // above the input, and the pieces read from top to bottom.
    for (const std::string& line : lines)
        outputLines_.push_front(line);
    // The log gets the text as passed in, before tabs are replaced and before it is split.
    if (outputToLog_)
        CLog::GetInstance().Debug("Console: " + text);
    // The oldest lines are dropped from the back once there are more than maxOutputLines_.
    while (outputLines_.size() > maxOutputLines_)
        outputLines_.pop_back();
}

void CConsole::RegisterCommand(const std::string& name)
{
    // A duplicate name is ignored, so the order of first registration is kept.
    if (std::find(commands_.begin(), commands_.end(), name) == commands_.end())
        commands_.push_back(name);
}

bool CConsole::RunFile(const boost::filesystem::path& filePath)
{
    ZAV_CHECK(kConsoleModule, !filePath.empty());
    std::string text;
    try {
        // A read failure is logged and reported as false, not thrown.
        text = LoadFileToString(filePath);
    } catch (const std::exception& e) {
        CLog::GetInstance().Error(std::string("Console command file not read: ") + e.what());
        return false;
    }
    // An empty file also gives false, even though nothing failed to read.
    if (text.empty())
        return false;
    for (const std::string& line : ExplodeTextBySeparator(text, "\n"))
        if (!line.empty() && !line.starts_with(kCommentStart))
            ProcessCommand(line);
    return true;
}

bool CConsole::ProcessCommand(const std::string& line)
{
    if (line.empty())
        return false;
    // The history is saved after every command, not only when the console closes.
    AddToHistory(line);
    SaveHistory();
    // The script side executes the line; an empty answer adds nothing to the output.
    const std::string answer = CallProcessConsoleCommand(line);
    if (!answer.empty())
        AddLine(answer);
    return true;
}

} // namespace ZAV
