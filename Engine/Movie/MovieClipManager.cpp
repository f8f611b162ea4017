#include "Engine/Movie/MovieClipManager.h"

#include "ClipPlayer/Manager.h"
#include "System/Linux/CrashSignalHandler.h"

namespace ZAV {

namespace {

clipplayer::Manager* gManager = nullptr;

} // namespace

std::unique_ptr<clipplayer::Manager> CreateMovieClipManager()
{
    // The decoding workers are threads of the engine: a crash in one must reach the report.
    return std::make_unique<clipplayer::Manager>(clipplayer::Manager::getDefaultWorkerCount(),
                                                 &PrepareThreadForCrashReports);
}

void SetMovieClipManager(clipplayer::Manager* manager)
{
    gManager = manager;
}

clipplayer::Manager* GetMovieClipManager()
{
    return gManager;
}

} // namespace ZAV
