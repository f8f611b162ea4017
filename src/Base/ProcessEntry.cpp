#include "src/Base/ProcessEntry.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "src/Base/GameApp.h"

#include <cstdlib>
#include <iostream>

namespace ZAV {

namespace {

constexpr const char* kProgramName = "zavgame";
constexpr const char* kErrorCaption = "Error";
constexpr const char* kUnknownException = "Unknown exception in main() function";

// Nobody may ever see a log that was not opened yet: the reason also goes to standard error.
void ReportEnd(const std::string& text, bool shownAsBox)
{
    if (shownAsBox)
        ShowErrorMessageBoxAnsi(text, kErrorCaption, false);
    CLog& log = CLog::GetInstance();
    if (log.IsOpen())
        log.Error(text);
    else if (!IsNonInteractive())
        std::cerr << kProgramName << ": " << text << std::endl;
}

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
    try {
        CGameApp app(switches);
        if (app.CEngine::Start())
            app.Run();
        else
            std::cerr << kProgramName << ": the game could not start; the log says why: "
                      << FS::ToString(CLog::GetInstance().GetPath()) << std::endl;
    } catch (const std::exception& error) {
        ReportEnd(error.what(), true);
        return 1;
    } catch (...) {
        ReportEnd(kUnknownException, true);
        return 1;
    }
    return 0;
}

void EndProcessAfterScriptError()
{
    std::cerr << kProgramName << ": a script error ended the game; the log has its report: "
              << FS::ToString(CLog::GetInstance().GetPath()) << std::endl;
    std::_Exit(1);
}

} // namespace ZAV
