#include "src/Base/ProcessEntry.h"

#include "Engine/QuitSteps.h"
#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "System/Linux/CrashSignalHandler.h"
#include "System/Linux/SystemTraits.h"
#include "core/NRE_Instance.h"
#include "core/Linux/nreStandardErrorCapture.h"
#include "src/Base/CommandLine.h"
#include "System/Linux/StorageFolder.h"
#include "src/Base/GameApp.h"

#include <cstdlib>
#include <iostream>
#include <optional>

namespace ZAV {

namespace {

constexpr const char* kProgramName = "zavgame";
constexpr const char* kErrorCaption = "Error";
constexpr const char* kUnknownException = "Unknown exception in main() function";

// What the player is shown of a fault: no source locations, and while the engine was being
// made (configuration, packs, string tables), the first error of the run before the one that
// ended it. A damaged or foreign pack makes every later read fail; the first failure names the
// pack and its password, the last only a file read from it.
std::string ShownText(const std::string& text, bool constructing)
{
    std::string shown = WithoutSourceLocations(text);
    const std::string first = WithoutSourceLocations(CLog::GetInstance().FirstError());
    if (constructing && !first.empty() && first != shown)
        shown = first + "\n(then: " + shown + ")";
    return shown;
}

// Nobody may ever see a log that was not opened yet: the reason also goes to standard error.
void ReportEnd(const std::string& text, bool constructing)
{
    ShowErrorMessageBoxAnsi(ShownText(text, constructing), kErrorCaption, false);
    CLog& log = CLog::GetInstance();
    if (log.IsOpen())
        log.Error(text);
    else if (!IsNonInteractive())
        std::cerr << kProgramName << ": " << WithoutSourceLocations(text) << std::endl;
}

// --help, --version and a wrong word end here; nothing of the game is touched.
std::optional<int> AnswerCommandLine(const std::string& switches)
{
    const SCommandLineRequest request = ReadCommandLine(switches);
    switch (request.kind) {
    case SCommandLineRequest::EKind::Help: std::cout << UsageText(); return kExitPlayed;
    case SCommandLineRequest::EKind::Version: std::cout << VersionText() << std::endl; return kExitPlayed;
    case SCommandLineRequest::EKind::Wrong:
        std::cerr << kProgramName << ": unknown switch \"" << request.wrongWord << "\"\n\n" << UsageText();
        return kExitWrongCommandLine;
    case SCommandLineRequest::EKind::Play: break;
    }
    return std::nullopt;
}

// The end of what outlives the engine, once the game is over whichever way it ended (its
// errors logged): the platform, with the objects that were never destroyed and still hold it
// named in the log, then the log. Never left to the C library's exit handlers, which would run
// it after what it uses is gone.
class CProgramEnd {
public:
    CProgramEnd() = default;
    CProgramEnd(const CProgramEnd&) = delete;
    CProgramEnd& operator=(const CProgramEnd&) = delete;
    ~CProgramEnd()
    {
        NRE_EndInstance();
        PassQuitStep("end", nullptr);
        CLog::GetInstance().Close();
    }
};

} // namespace

std::string JoinProgramArguments(int argc, const char* const* argv)
{
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        joined += argv[i];
        joined += ' ';
    }
    if (!joined.empty())
        joined.pop_back();
    return joined;
}

int RunGameProcess(const std::string& commandLine)
{
    const std::string switches = ToLowerUtf8(TrimCopy(commandLine));
    if (const std::optional<int> answered = AnswerCommandLine(switches))
        return *answered;
    const CProgramEnd end;
    bool constructing = true;
    try {
        CGameApp app(switches);
        constructing = false;
        if (!app.CEngine::Start()) {
            std::cerr << kProgramName << ": the game could not start; the log says why: "
                      << FS::ToString(CLog::GetInstance().GetPath()) << std::endl;
            return kExitFailed;
        }
        app.Run();
    } catch (const System::CStorageInUse& running) {
        // The log is the other copy's: only the box says it.
        ReportEnd(running.what(), false);
        return kExitAlreadyRunning;
    } catch (const std::exception& error) {
        ReportEnd(error.what(), constructing);
        return kExitFailed;
    } catch (...) {
        ReportEnd(kUnknownException, constructing);
        return kExitFailed;
    }
    return kExitPlayed;
}

void EndProcessAfterScriptError()
{
    // The system report may still be on its way (its graphics driver line waits for the game's
    // device): the log keeps it, and the error lines behind it.
    System::GiveUpGraphicsAdapterInfo();
    AwaitPendingLogLines();
    // Should the report not have come in that time, the lines held back for it stay: an empty
    // block writes them.
    CLog::GetInstance().WriteReservedLines({});
    // A worker may be reading standard error at this moment (the system report tries the video
    // again when the start found no display): the reason goes where the player looks.
    nreRestoreStandardError();
    std::cerr << kProgramName << ": a script error ended the game; the log has its report: "
              << FS::ToString(CLog::GetInstance().GetPath()) << std::endl;
    std::_Exit(kExitFailed);
}

} // namespace ZAV
